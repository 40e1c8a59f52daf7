// The changelog written straight into a mod: three files at the root of a
// pk3 (a zip) or of a mod folder, which every engine of the family reads as
// lumps of their own beside the mod's MENUDEF, CVARINFO and KEYCONF:
// menudef.changelog, cvarinfo.changelog and keyconf.changelog. Nothing else
// of the mod changes: a pk3's other entries keep their bytes (copied, not
// recompressed), order, names, times and comments, and in a folder no other
// file is touched. A pk3 is written to a temporary file beside it and renamed
// over it only when all went well.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/menu_check.h"
#include "engine/text_model.h"

namespace varnholt::mod {

// The first line of each file we write: a comment in all three languages,
// by which we know the file as ours.
inline constexpr std::string_view kOwnMark =
    "// Written by varnholt-convert from the mod's changelog; it replaces this file each run.\n";

inline constexpr std::string_view kMenudefName = "menudef.changelog";
inline constexpr std::string_view kCvarinfoName = "cvarinfo.changelog";
inline constexpr std::string_view kKeyconfName = "keyconf.changelog";

struct ChangelogFile {
  std::string_view name;
  std::string text;
};

// The three files for `content_list`, each opening with kOwnMark: the
// MENUDEF (with the link into the options menu where every chosen engine has
// AddOptionMenu), the CVARINFO line and the KEYCONF key. Empty, with
// `error` set, when the settings give no CVARINFO line or KEYCONF key.
struct ChangelogFiles {
  std::vector<ChangelogFile> files;
  std::string error;
};
ChangelogFiles changelogFiles(const ConversionSettings& settings,
                              std::span<const std::string_view> content_list);

// What writing into a mod came to: `error` says why nothing was written
// (empty when all was written); `problems` what the mod's own lumps would do
// with ours, each as a settings-level problem.
struct Outcome {
  std::string error;
  std::vector<MenuProblem> problems;
};

// Writes `files` into the mod at `path`, a pk3 or a folder. A file of ours
// already there is replaced; one of those names that does not open with
// kOwnMark is left alone and the write refused, unless `force`. A pk3 that
// is not a zip, is damaged or read-only, or cannot be written whole keeps
// its old bytes.
Outcome writeIntoMod(const std::string& path, std::span<const ChangelogFile> files,
                     const ConversionSettings& settings, bool force);

// The bytes of a pk3 holding only `files` (the same for the same files: every
// entry has one fixed time), or why it cannot be made.
struct ChangelogPk3 {
  std::string bytes;
  std::string error;
};
ChangelogPk3 changelogPk3(std::span<const ChangelogFile> files);

// Writes a new pk3 at `path` holding only `files`, replacing one there whole
// or not at all, through a temporary file of its own.
Outcome writeChangelogPk3(const std::string& path, std::span<const ChangelogFile> files);

// The problems the mod's own lumps (`lumps`, each a name relative to the
// mod's root and its text) would cause with ours: a CVARINFO that already
// defines the console variable, a MENUDEF that defines a menu or value list
// of our names, a MENUDEF that #includes ours.
struct ModLump {
  std::string name;
  std::string text;
};
std::vector<MenuProblem> checkModLumps(std::span<const ModLump> lumps,
                                       std::span<const ChangelogFile> files,
                                       const ConversionSettings& settings);

}  // namespace varnholt::mod
