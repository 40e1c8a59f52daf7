#include "mod/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "mod/utf8_path.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Whether Node.js runs on Windows, where a backslash also parts a name's
// folders and a drive's "C:" may start it.
// clang-format off
EM_JS(int, nodeOnWindows, (), {
  return typeof process !== 'undefined' && process.platform === 'win32';
});
// clang-format on
#endif

namespace varnholt::mod {

namespace {

// The folder part of `path`, with its final separator; empty for a bare name.
std::string folderOf(const std::string& path) {
#if defined(_WIN32)
  const std::size_t slash = path.find_last_of("/\\:");
#elif defined(__EMSCRIPTEN__)
  const std::size_t slash = path.find_last_of(nodeOnWindows() ? "/\\:" : "/");
#else
  const std::size_t slash = path.rfind('/');
#endif
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

#ifndef _WIN32
// The mode a new file gets: read and write for all, less the umask.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}
#endif

}  // namespace

void AtomicFile::fail(const std::string& what) {
  if (error_.empty()) error_ = what + ": " + (errno != 0 ? std::strerror(errno) : "write failed");
}

#ifdef _WIN32
// Windows: the names are UTF-8, a file's permissions are its own, and a
// rename replaces the target through the filesystem library. The temporary
// file gets a name no file beside it has, as mkstemp gives on other
// systems: it is created only where no file of that name is, and only a file
// created so is ever removed.
AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    const std::string name = folderOf(path_) + ".varnholt-" + suffix;
    int fd = -1;
    const errno_t opened =
        _wsopen_s(&fd, utf8Path(name).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (opened == EEXIST) continue;  // someone else's: another name
    if (opened != 0) {
      errno = opened;
      fail("cannot create a temporary file beside " + path_);
      return;
    }
    temporary_ = name;  // ours from here on, to remove unless committed
    // The stream opens the file while the handle made it still holds it.
    stream_.open(utf8Path(temporary_), std::ios::binary | std::ios::trunc);
    _close(fd);
    if (!stream_) fail("cannot open " + temporary_);
    return;
  }
  errno = EEXIST;
  fail("cannot create a temporary file beside " + path_);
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
