/*
 * Supports testing a changelog in a game engine. enginePrograms lists the program names of the
 * chosen engines, findProgram takes the first executable one along a PATH-style list, and
 * engineOfProgram maps a found path back to its engine. makeTryFolder and removeTryFolder bracket
 * the temporary folder for the test pk3, and gameArguments builds the command line. After the run,
 * stoppedAtStart turns a GameEnd into a problem row, using scriptError or lastLine for the
 * engine's own words and withoutFolder to drop the temporary folder from paths.
 */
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
    // Names of engines outside `engines` are skipped, and the rest keep the order of
    // engineProfiles, which sets the search order.
    if (!engines.has(profile.engine)) continue;
    for (const std::string_view name : namesOf(profile)) programs.emplace_back(name);
  }
  return programs;
}

std::optional<std::string> findProgram(const std::vector<std::string>& programs,
                                       std::string_view searchPath) {
  std::vector<std::string_view> folders;
  // Splits at each colon: "/usr/bin::/bin:" gives "/usr/bin" and "/bin", with the empty middle and
  // trailing pieces dropped.
  for (std::string_view rest = searchPath;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty()) folders.push_back(folder);  // an empty entry means nothing to us
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  // Programs form the outer loop, so their order wins over folder order: a program listed earlier
  // in the last folder beats a later one in the first folder.
  for (const std::string& program : programs) {
    for (const std::string_view folder : folders) {
      const fs::path candidate = fs::path(std::string(folder)) / program;
      std::error_code status;
      // The error_code overload keeps is_regular_file from throwing, so an unreadable candidate is
      // skipped. access with X_OK then requires execute permission.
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
  // mkdtemp replaces the six trailing X's in place, so `pattern` must be writable and ends up
  // naming the new folder.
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
  // Any failure is ignored, including a folder that is already gone.
  fs::remove_all(folder, ignored);
}

std::optional<Engine> engineOfProgram(std::string_view program) {
  // Only the file name is compared, exactly and case-sensitively, so "/usr/games/zdoom" matches
  // "zdoom".
  const std::string name = fs::path(std::string(program)).filename().string();
  for (const EngineProfile& profile : engineProfiles()) {
    for (const std::string_view known : namesOf(profile)) {
      if (name == known) return profile.engine;
    }
  }
  return std::nullopt;
}

bool takesSizeForOneRun(Engine engine) {
  return engine == Engine::Zandronum || engine == Engine::ZDoom;
}

std::vector<std::string> gameArguments(const std::string& mod, const std::string& pk3,
                                       const std::string& versionName,
                                       const std::optional<GameScreen>& screen) {
  // With mod "m.pk3", pk3 "t.pk3", versionName "V1" and no screen: -file m.pk3 t.pk3 +openmenu
  // V1Changelog.
  std::vector<std::string> arguments{"-file"};
  if (!mod.empty()) arguments.push_back(mod);
  arguments.push_back(pk3);
  if (screen) {
    arguments.insert(arguments.end(), {"-width", std::to_string(screen->width), "-height",
                                       std::to_string(screen->height)});
  }
  arguments.emplace_back("+openmenu");
  arguments.push_back(versionName + "Changelog");
  return arguments;
}

namespace {

// `text` without the try's folder in the paths it names: the pk3's place
// there says nothing to the author.
std::string withoutFolder(std::string text, std::string_view folder) {
  if (folder.empty()) return text;
  std::string prefix(folder);
  // The added slash means only whole folder names followed by a path are cut, leaving the names
  // inside it.
  if (prefix.back() != '/') prefix += '/';
  // Each pass searches from the start again, so an occurrence formed by joining the text around an
  // erase is removed too.
  for (std::size_t found; (found = text.find(prefix)) != std::string::npos;) {
    text.erase(found, prefix.size());
  }
  return text;
}

}  // namespace

std::optional<std::string> scriptError(std::string_view output, std::string_view folder) {
  const std::size_t at = output.find("Script error");
  if (at == std::string_view::npos) return std::nullopt;
  // The line that says where, and the one after it that says what.
  const std::size_t lineStart =
      output.rfind('\n', at) == std::string_view::npos ? 0 : output.rfind('\n', at) + 1;
  std::string text;
  std::size_t from = lineStart;
  // Blank lines are skipped without counting, so the text is the first two non-blank lines from
  // the one holding "Script error", trimmed and joined by a space.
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
    // Past the last line, `from` exceeds the size and the loop stops with fewer than two lines.
    from = end + 1;
  }
  return withoutFolder(std::move(text), folder);
}

namespace {

// The last line of `text` that holds more than blanks, trimmed.
std::string lastLine(std::string_view text) {
  for (std::size_t end = text.size(); end > 0;) {
    // Searching from end - 1 finds the line feed before the current line, not the one that ends
    // it.
    const std::size_t start = text.rfind('\n', end - 1);
    const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
    std::string_view line = text.substr(from, end - from);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos) {
      line.remove_prefix(first);
      line.remove_suffix(line.size() - 1 - line.find_last_not_of(" \t\r"));
      return std::string(line);
    }
    if (start == std::string_view::npos) break;
    end = start;
  }
  return {};
}

}  // namespace

std::optional<ProblemRow> stoppedAtStart(const GameEnd& end, std::string_view folder,
                                         const std::optional<ProblemRow>& known) {
  constexpr int kFatalStatus = 255;  // the engines' -1 from main on a fatal error
  if (end.status == 0) return std::nullopt;
  // A failure after kStartSeconds counts as a normal end unless it is 255: status 1 at 30 seconds
  // gives none, status 255 at 30 seconds gives a row.
  if (end.seconds > kStartSeconds && end.status != kFatalStatus) return std::nullopt;
  std::string said = std::string(kGameStopped) + " (status " + std::to_string(end.status) + "): ";
  if (const auto error = scriptError(end.output, folder)) return ProblemRow{0, said + *error, {}};
  if (std::string words = lastLine(end.errors); !words.empty()) {
    return ProblemRow{0, said + withoutFolder(std::move(words), folder), {}};
  }
  said +=
      "the engine said nothing of why here (GZDoom and UZDoom show it in a window of their own)";
  // The known problem's line and action are carried over, so the row points where the checker's
  // row did.
  if (known)
    return ProblemRow{known->line, said + "; the likely cause: " + known->text, known->action};
  return ProblemRow{0, said + ".", {}};
}

}  // namespace varnholt::gui
