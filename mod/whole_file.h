// A file written whole or not at all: the text goes to a temporary file in
// the same folder, which replaces the target only when commit() succeeds. On
// any failure, or without a commit, the temporary file is removed and a file
// that was there keeps its old content and permissions.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace varnholt::mod {

class AtomicFile {
 public:
  // Creates the temporary file beside `path`; on failure `error()` says why
  // and stream() is not to be used.
  explicit AtomicFile(std::string path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  std::ostream& stream() { return stream_; }

  // Flushes and closes the temporary file and renames it over the target,
  // which then has the target's old permissions (or the usual ones for a new
  // file). Returns false, with error() set, when any of that fails.
  bool commit();

 private:
  void fail(const std::string& what);
  bool replaceTarget();  // renames the temporary file over the target

  std::string path_;
  std::string temporary_;
  std::ofstream stream_;
  std::string error_;
  bool committed_ = false;
};

// Writes `text` to `path` through an AtomicFile: an empty string, or why the
// file keeps what it held ("cannot ...: reason").
std::string writeWholeFile(const std::string& path, std::string_view text);

}  // namespace varnholt::mod
