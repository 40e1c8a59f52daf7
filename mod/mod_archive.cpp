/*
 * Makes the changelog's MENUDEF, CVARINFO and KEYCONF files and writes them into a mod folder,
 * into a mod pk3, or into a pk3 of their own. Every written file starts with `kOwnMark`, which is
 * how a later run tells its own files from the mod's. `intoPk3` and `intoFolder` both scan the mod
 * and refuse to replace an unmarked file of ours unless forced. They collect the mod's own MENUDEF
 * and CVARINFO lumps and let `checkModLumps` report clashes before writing. `putFiles` writes into
 * any open archive, on disk or in memory, and `Archive` discards its changes unless the archive is
 * closed.
 */
#include "mod/mod_archive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "engine/changelog_to_menu.h"
#include "engine/mod_files.h"
#include "engine/text_ops.h"
#include "mod/utf8_path.h"
#include "mod/whole_file.h"

namespace varnholt::mod {

namespace {

namespace fs = std::filesystem;

// 2000-01-01 00:00 in MS-DOS form, the time of every entry we write, so that
// writing twice gives the same bytes.
constexpr zip_uint16_t kDosDate = (20 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;

std::string lower(std::string_view text) { return varnholt::lowerAscii(text); }

// The lump a file of the mod is read as: its name up to the first dot, for a
// file at the root or in a filter folder; empty for other files.
std::string lumpOf(std::string_view path) {
  // Examples: "MENUDEF.txt" and "filter/doom/Menudef.z" both give "menudef".
  // "filter/doom/sub/menudef" and "zscript/menudef" give an empty lump, since only the folder
  // right below filter/ is read.
  std::string_view name = path;
  if (const std::size_t slash = path.rfind('/'); slash != std::string_view::npos) {
    const std::string folder = lower(path.substr(0, slash));
    if (!folder.starts_with("filter/") || folder.find('/', 7) != std::string::npos) return {};
    name = path.substr(slash + 1);
  }
  return lower(name.substr(0, name.find('.')));
}

bool isOurName(std::string_view path, std::span<const ChangelogFile> files) {
  // The whole path is lowercased and compared with each file's name, so only a file at the root
  // matches, in any case.
  return std::any_of(files.begin(), files.end(),
                     [&](const ChangelogFile& f) { return lower(path) == f.name; });
}

// The words of a MENUDEF or CVARINFO text, without its comments and strings
// kept whole (quotes removed).
std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // Clears the word after moving it out, since a moved-from string need not be empty.
  const auto flush = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A line comment ends at its LF, and the loop's increment then steps over that LF.
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      flush();
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      flush();
      const std::size_t end = text.find("*/", i + 2);
      // An unclosed block comment runs to the end; otherwise `i` lands on the closing slash and
      // the increment moves past it.
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '"') {
      flush();
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      words.emplace_back(text.substr(i + 1, std::min(end, text.size()) - i - 1));
      i = end;
    } else if (c == '#' || c == '{' || c == '}' || c == ',' || c == ';' || c == '=') {
      flush();
      words.emplace_back(1, c);
    } else if (static_cast<unsigned char>(c) <= ' ') {
      flush();
    } else {
      word.push_back(c);
    }
  }
  flush();
  return words;
}

// The names our MENUDEF defines: the menu and every value list.
std::set<std::string> namesDefinedBy(std::string_view menudef) {
  std::set<std::string> names;
  const auto words = wordsOf(menudef);
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string keyword = lower(words[i]);
    // The word after "optionmenu" or "optionvalue" is the defined name, lowercased so the checks
    // ignore case.
    if (keyword == "optionmenu" || keyword == "optionvalue") names.insert(lower(words[i + 1]));
  }
  return names;
}

std::string withoutMark(std::string_view text) {
  return std::string(text.starts_with(kOwnMark) ? text.substr(kOwnMark.size()) : text);
}

// An outcome with this error and no problems; callers treat an empty error as success.
Outcome failed(std::string error) { return {std::move(error), {}}; }

std::string zipError(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// A zip archive open for changing, discarded unless closed.
struct Archive {
  zip_t* zip = nullptr;
  // `zip` is set to null only after zip_close succeeds. On every other way out the destructor
  // discards the changes, so the file on disk stays as it was.
  ~Archive() {
    if (zip != nullptr) zip_discard(zip);
  }
};

std::optional<std::string> readEntry(zip_t* zip, zip_uint64_t index, std::string& error) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The size is needed to allocate the text before reading.
  if (zip_stat_index(zip, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
    error = zipError(zip);
    return std::nullopt;
  }
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(zip, index, 0),
                                                         zip_fclose);
  if (!file) {
    error = zipError(zip);
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(stat.size), '\0');
  const zip_int64_t read = zip_fread(file.get(), text.data(), stat.size);
  // A short read fails too, so a returned text is the whole entry.
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
    error = zip_error_strerror(zip_file_get_error(file.get()));
    return std::nullopt;
  }
  return text;
}

// Puts `files` into the open archive: replaced where they are, added at the
// end otherwise, each deflated and dated alike.
std::string putFiles(zip_t* zip, std::span<const ChangelogFile> files) {
  for (const ChangelogFile& file : files) {
    // With freep 0, libzip does not free the text and reads it only when the archive is closed, so
    // `files` must outlive zip_close.
    zip_source_t* source = zip_source_buffer(zip, file.text.data(), file.text.size(), 0);
    if (source == nullptr) return zipError(zip);
    const std::string name(file.name);
    // ZIP_FL_NOCASE also finds an entry under another case, which is then replaced and keeps its
    // old name.
    zip_int64_t index = zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
    if (index >= 0) {
      if (zip_file_replace(zip, static_cast<zip_uint64_t>(index), source, 0) != 0) {
        // When a replace or add fails, the source is still ours and is freed here.
        zip_source_free(source);
        return zipError(zip);
      }
    } else {
      index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
      if (index < 0) {
        zip_source_free(source);
        return zipError(zip);
      }
    }
    const auto at = static_cast<zip_uint64_t>(index);
    // Level-9 deflate and the fixed DOS time make each entry's bytes depend only on its text.
    if (zip_set_file_compression(zip, at, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_dostime(zip, at, kDosTime, kDosDate, 0) != 0) {
      return zipError(zip);
    }
  }
  return {};
}

std::string refusedForeign(const std::string& path, std::string_view name) {
  return path + " already holds a " + std::string(name) +
         " that varnholt-convert did not write (its first line is not ours): it is left as it "
         "is. Remove it, or give --force to replace it";
}

Outcome intoPk3(const std::string& path, std::span<const ChangelogFile> files,
                const ConversionSettings& settings, bool force) {
  std::error_code status;
  // writeIntoMod has already sent folders to intoFolder, so anything here that is not a regular
  // file, such as a missing path, fails.
  if (!fs::is_regular_file(utf8Path(path), status)) {
    return failed("cannot read " + path + ": " +
                  (status ? status.message() : std::string("not a file or a folder")));
  }
  // Renaming over a write-protected pk3 would succeed; honour the protection.
  if ((fs::status(utf8Path(path), status).permissions() & fs::perms::owner_write) ==
      fs::perms::none) {
    return failed("cannot write " + path + ": it is read-only");
  }
  int code = 0;
  // ZIP_CHECKCONS makes libzip check consistency on open, so a damaged pk3 fails here with
  // ZIP_ER_INCONS instead of being rewritten.
  Archive archive{zip_open(path.c_str(), ZIP_CHECKCONS, &code)};
  if (archive.zip == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    if (code == ZIP_ER_NOZIP) {
      // A zip's first entry is there, but its directory cannot be found.
      std::ifstream in(utf8Path(path), std::ios::binary);
      char signature[4] = {};
      in.read(signature, 4);
      // A local-file-header signature at the start tells a damaged zip from a file that is no zip
      // at all.
      why = std::string_view(signature, 4) == std::string_view("PK\x03\x04", 4)
                ? "the zip archive is damaged (its central directory cannot be read)"
                : "it is not a zip archive";
    }
    if (code == ZIP_ER_INCONS) why = "the zip archive is damaged (" + why + ")";
    return failed("cannot read " + path + ": " + why);
  }
  std::vector<ModLump> lumps;
  const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    // ZIP_FL_ENC_RAW gives the stored name bytes unconverted.
    const char* entry = zip_get_name(archive.zip, index, ZIP_FL_ENC_RAW);
    if (entry == nullptr) return failed("cannot read " + path + ": " + zipError(archive.zip));
    const std::string name = entry;
    const std::string lump = lumpOf(name);
    const bool ours = isOurName(name, files);
    if (!ours && lump != "menudef" && lump != "cvarinfo") continue;
    std::string error;
    auto text = readEntry(archive.zip, index, error);
    if (!text) return failed("cannot read " + name + " in " + path + ": " + error);
    // A file of ours never goes into `lumps`. If it is marked, it is about to be replaced; if not,
    // it stops the write unless `force` is given.
    if (ours) {
      if (!force && !text->starts_with(kOwnMark)) return failed(refusedForeign(path, name));
      continue;
    }
    lumps.push_back({name, std::move(*text)});
  }
  // The mod is checked before anything is written. The problems come back with a successful write
  // and do not stop it.
  Outcome outcome{{}, checkModLumps(lumps, files, settings)};
  if (std::string error = putFiles(archive.zip, files); !error.empty()) {
    return failed("cannot write " + path + ": " + error);
  }
  if (zip_close(archive.zip) != 0)
    return failed("cannot write " + path + ": " + zipError(archive.zip));
  archive.zip = nullptr;
  return outcome;
}

Outcome intoFolder(const std::string& path, std::span<const ChangelogFile> files,
                   const ConversionSettings& settings, bool force) {
  std::vector<ModLump> lumps;
  std::error_code status;
  std::vector<fs::path> candidates;
  // Only the root and each filter/<game>/ folder are listed, the places where lumpOf finds a lump.
  for (const auto& entry : fs::directory_iterator(utf8Path(path), status)) {
    candidates.push_back(entry.path());
  }
  if (status) return failed("cannot read " + path + ": " + status.message());
  const fs::path root = utf8Path(path);
  const fs::path filters = root / "filter";
  if (fs::is_directory(filters, status)) {
    for (const auto& game : fs::directory_iterator(filters, status)) {
      if (!game.is_directory()) continue;
      for (const auto& entry : fs::directory_iterator(game.path(), status)) {
        candidates.push_back(entry.path());
      }
    }
  }
  for (const fs::path& file : candidates) {
    // Anything but a regular file, including a folder, is skipped.
    if (!fs::is_regular_file(file, status)) continue;
    // Its name in the mod as the engine reads the folder: through a linked
    // folder too, and without asking the system for real paths.
    const std::string name = utf8Name(file.lexically_relative(root));
    const bool ours = isOurName(name, files);
    const std::string lump = lumpOf(name);
    if (!ours && lump != "menudef" && lump != "cvarinfo") continue;
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reading to the end sets eof together with fail, which is no error; only a failure before the
    // end is.
    if (!in && !in.eof())
      return failed("cannot read " + utf8Name(file) + ": " + std::strerror(errno));
    if (ours) {
      if (!force && !text.starts_with(kOwnMark)) return failed(refusedForeign(path, name));
      continue;
    }
    lumps.push_back({name, std::move(text)});
  }
  Outcome outcome{{}, checkModLumps(lumps, files, settings)};
  for (const ChangelogFile& file : files) {
    // A file of ours under another case is replaced under its own name.
    fs::path target = root / std::string(file.name);
    // The last root file whose lowercased name equals ours becomes the target, so no second copy
    // under another case is made.
    for (const fs::path& existing : candidates) {
      if (existing.parent_path() == root && lower(utf8Name(existing.filename())) == file.name) {
        target = existing;
      }
    }
    // A failure ends the loop with that error; files written before it stay written.
    if (std::string error = writeWholeFile(utf8Name(target), file.text); !error.empty()) {
      return failed(error);
    }
  }
  return outcome;
}

}  // namespace

ChangelogFiles changelogFiles(const ConversionSettings& settings,
                              std::span<const std::string_view> content_list) {
  ChangelogFiles result;
  // Refusals come first, so a refused setting gives an error and no files.
  if (auto refusal = cvarinfoRefusal(settings)) {
    result.error = std::move(*refusal);
    return result;
  }
  const std::string label = defaultKeyLabel(settings);
  if (auto refusal = keyconfRefusal(settings, label)) {
    result.error = std::move(*refusal);
    return result;
  }
  std::string menudef(kOwnMark);
  menudef += changelogToMenu(settings, content_list);
  if (enginesWithoutMenuLink(settings).empty()) {
    // Exactly one empty line separates the menu from the link: one LF is added when the menu
    // already ends with one, two otherwise.
    menudef += menudef.ends_with('\n') ? "\n" : "\n\n";
    menudef += menuLink(settings, kDefaultLinkMenu);
  }
  result.files.push_back({kMenudefName, std::move(menudef)});
  result.files.push_back({kCvarinfoName, std::string(kOwnMark) + cvarinfoDefinition(settings)});
  result.files.push_back(
      {kKeyconfName, std::string(kOwnMark) + keyconfDefinition(settings, label)});
  return result;
}

std::vector<MenuProblem> checkModLumps(std::span<const ModLump> lumps,
                                       std::span<const ChangelogFile> files,
                                       const ConversionSettings& settings) {
  std::set<std::string> ours;
  for (const ChangelogFile& file : files) {
    // Our MENUDEF is read without the mark, so the mark's text cannot be taken for a keyword or
    // name.
    if (file.name == kMenudefName) ours = namesDefinedBy(withoutMark(file.text));
  }
  const std::string cvar = lower(settings.cvar);
  std::vector<MenuProblem> problems;
  for (const ModLump& lump : lumps) {
    const std::string kind = lumpOf(lump.name);
    const auto words = wordsOf(lump.text);
    if (kind == "cvarinfo") {
      for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        // A cvar name, in any case, followed by "=" or ";" is a definition; one report per lump,
        // after which the scan of that lump stops.
        if (lower(words[i]) == cvar && (words[i + 1] == "=" || words[i + 1] == ";")) {
          problems.push_back(
              {0, ProblemKind::ModConflict,
               "the mod's " + lump.name + " already defines the console variable \"" +
                   settings.cvar + "\", as " + std::string(kCvarinfoName) +
                   " does: the engine stops at start (\"cvar already exists\"). Remove it "
                   "from " +
                   lump.name + ", or give the changelog another console variable."});
          break;
        }
      }
      continue;
    }
    // Each of our names is reported once per lump, even when the lump defines it twice.
    std::set<std::string> reported;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      const std::string word = lower(words[i]);
      // wordsOf gives "#include" as "#" then "include"; every occurrence is reported.
      if (word == "#" && lower(words[i + 1]) == "include") {
        problems.push_back(
            {0, ProblemKind::ModConflict,
             "the mod's " + lump.name +
                 " holds an #include, which MENUDEF does not know: "
                 "every engine stops at start (\"Unknown keyword '#'\"). Remove that line: the "
                 "engines read " +
                 std::string(kMenudefName) + " by themselves."});
        continue;
      }
      // Case is ignored on both sides, and the message quotes the name as the mod writes it.
      if ((word == "optionmenu" || word == "optionvalue") && ours.contains(lower(words[i + 1])) &&
          reported.insert(lower(words[i + 1])).second) {
        problems.push_back(
            {0, ProblemKind::ModConflict,
             "the mod's " + lump.name + " defines " +
                 (word == "optionmenu" ? "the menu \"" : "the value list \"") + words[i + 1] +
                 "\", as the changelog does: the one read last replaces the other in the "
                 "game. Give the changelog another version name, or rename it in " +
                 lump.name + "."});
      }
    }
  }
  return problems;
}

Outcome writeIntoMod(const std::string& path, std::span<const ChangelogFile> files,
                     const ConversionSettings& settings, bool force) {
  std::error_code status;
  // Anything but a folder goes to intoPk3, which reports a missing path as unreadable.
  if (fs::is_directory(utf8Path(path), status)) return intoFolder(path, files, settings, force);
  return intoPk3(path, files, settings, force);
}

ChangelogPk3 changelogPk3(std::span<const ChangelogFile> files) {
  ChangelogPk3 pk3;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // ZIP_TRUNCATE starts an empty archive in the empty memory buffer.
  zip_t* zip = buffer == nullptr ? nullptr : zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (zip == nullptr) {
    pk3.error = zip_error_strerror(&error);
    zip_error_fini(&error);
    // The buffer is freed here only because no archive owns it yet.
    if (buffer != nullptr) zip_source_free(buffer);
    return pk3;
  }
  zip_error_fini(&error);
  // The archive's bytes stay in the buffer after it is closed.
  zip_source_keep(buffer);
  Archive archive{zip};
  pk3.error = putFiles(archive.zip, files);
  if (pk3.error.empty() && zip_close(archive.zip) != 0) pk3.error = zipError(archive.zip);
  if (pk3.error.empty()) {
    archive.zip = nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size comes from the stat, and the buffer is reopened for reading; a short read clears
    // `bytes`, so a failure never returns a partial archive.
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) {
      pk3.error = zip_error_strerror(zip_source_error(buffer));
    } else {
      pk3.bytes.resize(static_cast<std::size_t>(stat.size));
      const zip_int64_t read = zip_source_read(buffer, pk3.bytes.data(), stat.size);
      if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
        pk3.error = zip_error_strerror(zip_source_error(buffer));
        pk3.bytes.clear();
      }
      zip_source_close(buffer);
    }
  }
  zip_source_free(buffer);
  return pk3;
}

Outcome writeChangelogPk3(const std::string& path, std::span<const ChangelogFile> files) {
  std::error_code status;
  if (fs::is_directory(utf8Path(path), status)) {
    return failed("cannot write " + path + ": it is a folder");
  }
  const ChangelogPk3 pk3 = changelogPk3(files);
  // A pk3 that cannot be built stops before the path is touched. Otherwise an empty error from
  // writeWholeFile becomes an outcome with no error and no problems.
  if (!pk3.error.empty()) return failed("cannot write " + path + ": " + pk3.error);
  // Whole or not at all, through a temporary file of its own beside it.
  return failed(writeWholeFile(path, pk3.bytes));
}

}  // namespace varnholt::mod
