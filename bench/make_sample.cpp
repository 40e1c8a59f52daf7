// Writes the benchmark's changelog (or, with --value-lists, its value lists)
// of N lines to standard output, for timing varnholt-convert as a process.
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "bench/sample_changelog.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: varnholt-make-sample LINES [--value-lists]\n";
    return 2;
  }
  const auto lines = static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10));
  const bool valueLists = argc > 2 && std::string_view(argv[2]) == "--value-lists";
  std::cout << (valueLists ? varnholt::bench::sampleValueLists(lines)
                           : varnholt::bench::sampleChangelog(lines));
  return 0;
}
