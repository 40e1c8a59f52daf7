#include "engine/engine_profile.h"

#include <algorithm>
#include <vector>

#include "engine/text_ops.h"

namespace varnholt {

namespace {

// Each field as the engine's own source has it: the MENUDEF reader and its
// string decoding (strbin1), the string table lookup of option texts, the
// font of option values and the option menu's layout, the colour table, and
// what the CVARINFO and MENUDEF parsers accept.
// The glyphs zdoom.pk3 and zandronum.pk3 add to the small font, at their
// Latin-1 places.
constexpr std::u32string_view kEnginePk3Glyphs = U"¿ÁÄÅÉÍÑÓÖÚÜß";
// The glyphs LZDoom 3.88's game_support.pk3 adds: the accented capitals of
// Latin-1, the sharp s, and the capitals of Russian.
constexpr std::u32string_view kGameSupportGlyphs =
    U"ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝß"
    U"ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";

constexpr EngineProfile kProfiles[] = {
    {Engine::GZDoom, "gzdoom", "GZDoom", "uzdoom,vkdoom",
     /*looksUpDollar=*/true, /*octalDropsNext=*/false,
     /*drawsUtf8=*/true, /*lastColourLetter=*/'z', /*knowsLateNamedColours=*/true,
     ValueFont::NewSmallFont, /*ownGlyphs=*/U"", /*pipeLostInTheMove=*/false, /*valueStart=*/14,
     MenuScale::HeldWidth,
     /*hasAddOptionMenu=*/true, /*cvarinfoNosave=*/true},
    {Engine::LZDoom388, "lzdoom", "LZDoom 3.88", "",
     /*looksUpDollar=*/true, /*octalDropsNext=*/false,
     /*drawsUtf8=*/true, /*lastColourLetter=*/'z', /*knowsLateNamedColours=*/true,
     ValueFont::IwadSmallFont, kGameSupportGlyphs, /*pipeLostInTheMove=*/false,
     /*valueStart=*/-142, MenuScale::CleanFactors,
     /*hasAddOptionMenu=*/true, /*cvarinfoNosave=*/true},
    {Engine::Zandronum, "zandronum", "Zandronum", "",
     /*looksUpDollar=*/false, /*octalDropsNext=*/true,
     /*drawsUtf8=*/false, /*lastColourLetter=*/'v', /*knowsLateNamedColours=*/false,
     ValueFont::IwadSmallFont, kEnginePk3Glyphs, /*pipeLostInTheMove=*/true,
     /*valueStart=*/-142, MenuScale::CleanFactors,
     /*hasAddOptionMenu=*/false, /*cvarinfoNosave=*/false},
    {Engine::ZDoom, "zdoom", "ZDoom", "",
     /*looksUpDollar=*/false, /*octalDropsNext=*/true,
     /*drawsUtf8=*/false, /*lastColourLetter=*/'v', /*knowsLateNamedColours=*/false,
     ValueFont::IwadSmallFont, kEnginePk3Glyphs, /*pipeLostInTheMove=*/true,
     /*valueStart=*/-142, MenuScale::CleanFactors,
     /*hasAddOptionMenu=*/false, /*cvarinfoNosave=*/false},
};
static_assert(std::size(kProfiles) == kEngineCount);

std::vector<std::string_view> splitAtCommas(std::string_view list) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t comma = list.find(',');
    parts.push_back(list.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

std::span<const EngineProfile> engineProfiles() { return kProfiles; }

const EngineProfile& profileOf(Engine engine) {
  return kProfiles[static_cast<std::size_t>(engine)];
}

std::vector<std::string_view> namesOf(const EngineProfile& profile) {
  std::vector<std::string_view> names{profile.key};
  if (!profile.aliases.empty()) {
    const std::vector<std::string_view> aliases = splitAtCommas(profile.aliases);
    names.insert(names.end(), aliases.begin(), aliases.end());
  }
  return names;
}

std::optional<EngineSet> parseEngineList(std::string_view list) {
  EngineSet set;
  for (const std::string_view part : splitAtCommas(list)) {
    const std::string name = lowerAscii(part);
    if (name == "all") {
      set = set | EngineSet::all();
      continue;
    }
    bool known = false;
    for (const EngineProfile& profile : kProfiles) {
      const std::vector<std::string_view> names = namesOf(profile);
      if (std::find(names.begin(), names.end(), name) != names.end()) {
        set.add(profile.engine);
        known = true;
      }
    }
    if (!known) return std::nullopt;
  }
  if (set.empty()) return std::nullopt;
  return set;
}

std::string engineNames() {
  std::string names;
  for (const EngineProfile& profile : kProfiles) {
    if (!names.empty()) names += ", ";
    const std::vector<std::string_view> all = namesOf(profile);
    names += all.front();
    for (std::size_t i = 1; i < all.size(); ++i) {
      names += i == 1 ? " (" : ", ";
      names += all[i];
    }
    if (all.size() > 1) names += ")";
  }
  return names + ", all";
}

std::string describeEngines(EngineSet set) {
  std::vector<std::string_view> names;
  for (const EngineProfile& profile : kProfiles) {
    if (set.has(profile.engine)) names.push_back(profile.name);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace varnholt
