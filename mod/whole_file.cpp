#include "mod/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "mod/utf8_path.h"

namespace varnholt::mod {

#ifndef _WIN32
namespace {

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The mode a new file gets: read and write for all, less the umask.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace
#endif

void AtomicFile::fail(const std::string& what) {
  if (error_.empty()) error_ = what + ": " + (errno != 0 ? std::strerror(errno) : "write failed");
}

#ifdef _WIN32
// Windows: the names are UTF-8, a file's permissions are its own, and a
// rename replaces the target through the filesystem library.
AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  temporary_ = path_ + ".varnholt-new";
  stream_.open(utf8Path(temporary_), std::ios::binary | std::ios::trunc);
  if (!stream_) fail("cannot create a temporary file beside " + path_);
}

AtomicFile::~AtomicFile() {
  std::error_code ignored;
  if (!committed_ && !temporary_.empty()) std::filesystem::remove(utf8Path(temporary_), ignored);
}

bool AtomicFile::replaceTarget() {
  std::error_code status;
  std::filesystem::rename(utf8Path(temporary_), utf8Path(path_), status);
  if (status) error_ = "cannot replace " + path_ + ": " + status.message();
  return !status;
}
#else
AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  std::string pattern = folderOf(path_) + ".varnholt-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    fail("cannot create a temporary file beside " + path_);
    return;
  }
  temporary_ = name.data();
  struct stat existing {};
  const mode_t mode =
      stat(path_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
  const bool moded = fchmod(fd, mode) == 0;
  close(fd);
  if (!moded) {
    fail("cannot set the permissions of " + temporary_);
    return;
  }
  stream_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!stream_) fail("cannot open " + temporary_);
}

AtomicFile::~AtomicFile() {
  if (!committed_ && !temporary_.empty()) std::remove(temporary_.c_str());
}

bool AtomicFile::replaceTarget() {
  if (std::rename(temporary_.c_str(), path_.c_str()) == 0) return true;
  fail("cannot replace " + path_);
  return false;
}
#endif

bool AtomicFile::commit() {
  if (!ok()) return false;
  errno = 0;
  stream_.flush();
  stream_.close();
  if (!stream_) {
    fail("cannot write " + path_);
    return false;
  }
  if (!replaceTarget()) return false;
  committed_ = true;
  return true;
}

std::string writeWholeFile(const std::string& path, std::string_view text) {
  AtomicFile file(path);
  if (file.ok()) {
    file.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    file.commit();
  }
  return file.error();
}

}  // namespace varnholt::mod
