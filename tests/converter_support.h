// The converter as the form's tests hold the form to it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "tests/test_support.h"

namespace varnholt::test {

// What varnholt-convert --pk3 writes for `changelog` with `options`.
inline std::string converterPk3(const std::string& changelog,
                                std::vector<std::string> options = {}) {
  const std::string path =
      testing::TempDir() + "varnholt-converter-" + std::to_string(getpid()) + ".pk3";
  options.insert(options.end(), {"--pk3", path});
  std::istringstream in(changelog);
  std::ostringstream out, err;
  EXPECT_EQ(cli::run(options, in, out, err), 0) << err.str();
  std::string bytes = fileBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace varnholt::test
