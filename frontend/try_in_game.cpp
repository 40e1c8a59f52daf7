#include "frontend/try_in_game.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace varnholt::gui {

namespace fs = std::filesystem;

std::vector<std::string> enginePrograms(EngineSet engines) {
  std::vector<std::string> programs;
  for (const EngineProfile& profile : engineProfiles()) {
    if (!engines.has(profile.engine)) continue;
    for (const std::string_view name : namesOf(profile)) programs.emplace_back(name);
  }
  return programs;
}

std::optional<std::string> findProgram(const std::vector<std::string>& programs,
                                       std::string_view searchPath) {
  std::vector<std::string_view> folders;
  for (std::string_view rest = searchPath;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty()) folders.push_back(folder);  // an empty entry means nothing to us
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  for (const std::string& program : programs) {
    for (const std::string_view folder : folders) {
      const fs::path candidate = fs::path(std::string(folder)) / program;
      std::error_code status;
      if (!fs::is_regular_file(candidate, status) || access(candidate.c_str(), X_OK) != 0) continue;
      return candidate.string();
    }
  }
  return std::nullopt;
}

std::optional<std::string> makeTryFolder(std::string& error) {
  std::error_code status;
  const fs::path base = fs::temp_directory_path(status);
  if (status) {
    error = "cannot find the temporary folder: " + status.message();
    return std::nullopt;
  }
  std::string pattern = (base / "varnholt-try-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error =
        "cannot make a folder in " + base.string() + ": " + std::generic_category().message(errno);
    return std::nullopt;
  }
  return pattern;
}

void removeTryFolder(const std::string& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

std::vector<std::string> gameArguments(const std::string& mod, const std::string& pk3,
                                       const std::string& versionName) {
  std::vector<std::string> arguments{"-file"};
  if (!mod.empty()) arguments.push_back(mod);
  arguments.push_back(pk3);
  arguments.emplace_back("+openmenu");
  arguments.push_back(versionName + "Changelog");
  return arguments;
}

std::optional<std::string> scriptError(std::string_view output, std::string_view folder) {
  const std::size_t at = output.find("Script error");
  if (at == std::string_view::npos) return std::nullopt;
  // The line that says where, and the one after it that says what.
  const std::size_t lineStart =
      output.rfind('\n', at) == std::string_view::npos ? 0 : output.rfind('\n', at) + 1;
  std::string text;
  std::size_t from = lineStart;
  for (int lines = 0; lines < 2 && from < output.size();) {
    std::size_t end = output.find('\n', from);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(from, end - from);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty()) {
      if (!text.empty()) text += ' ';
      text += line;
      ++lines;
    }
    from = end + 1;
  }
  // The pk3's place in our folder says nothing to the author.
  if (!folder.empty()) {
    std::string prefix(folder);
    if (prefix.back() != '/') prefix += '/';
    for (std::size_t found; (found = text.find(prefix)) != std::string::npos;) {
      text.erase(found, prefix.size());
    }
  }
  return text;
}

}  // namespace varnholt::gui
