// The engines of the family that read our MENUDEF, as one table: each row
// says how that engine reads and draws what we write. Every rule that
// differs between engines reads a field here, so a new engine is a new row.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

enum class Engine : std::uint8_t { GZDoom, LZDoom388, Zandronum, ZDoom };
inline constexpr std::size_t kEngineCount = 4;

// The font an option's value is drawn in.
enum class ValueFont : std::uint8_t {
  NewSmallFont,   // the engine's own Unifont-derived font, drawn as UTF-8
  IwadSmallFont,  // the IWAD's STCFN patches, capitals only, drawn byte by byte
};

// How the engine scales its menus to the screen.
enum class MenuScale : std::uint8_t {
  HeldWidth,     // 1 below 1360 pixels of width held to 17:10, 2 below 1920, then 0.7 of width/640
  CleanFactors,  // the 320x200 design size fitted to the screen's ratio class, less one
};

struct EngineProfile {
  Engine engine;
  std::string_view key;      // the --engine name
  std::string_view name;     // as messages name it
  std::string_view aliases;  // further --engine names, comma-separated
  // The MENUDEF reader.
  bool looksUpDollar;   // a text that starts with "$" is looked up in the string table
  bool octalDropsNext;  // a decoded \NNN escape takes the character after it with it
  // Drawing.
  bool drawsUtf8;              // false: every byte of a text is a glyph of its own
  char lastColourLetter;       // \ca up to this letter give colours
  bool knowsLateNamedColours;  // \c[Ice], [Fire], [Sapphire] and [Teal]
  ValueFont font;
  // The small-font glyphs the engine's own pk3 adds to the IWAD's, by
  // character (code point), each 8 units wide.
  std::u32string_view ownGlyphs;
  // Doom's STCFN121 is a "|" misnamed as "y": moved to its place, it is
  // lost again when the engine clears that place for STCFN124, so "|" has
  // no glyph at all.
  bool pipeLostInTheMove;
  int valueStart;  // where a value starts, in menu units from the screen's centre line
  MenuScale scale;
  // What the engine's other lumps take.
  bool hasAddOptionMenu;
  bool cvarinfoNosave;
};

// Every engine, in the order of `Engine`.
std::span<const EngineProfile> engineProfiles();
const EngineProfile& profileOf(Engine engine);
// The profile's --engine names: its key, then its aliases.
std::vector<std::string_view> namesOf(const EngineProfile& profile);

// A set of engines, the chosen ones of a conversion.
class EngineSet {
 public:
  constexpr EngineSet() = default;
  constexpr explicit EngineSet(Engine engine) : bits_(bit(engine)) {}
  static constexpr EngineSet all() {
    EngineSet set;
    set.bits_ = (1u << kEngineCount) - 1;
    return set;
  }

  constexpr bool has(Engine engine) const { return (bits_ & bit(engine)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr std::size_t size() const { return static_cast<std::size_t>(std::popcount(bits_)); }
  constexpr void add(Engine engine) { bits_ |= bit(engine); }
  constexpr EngineSet operator&(EngineSet other) const { return fromBits(bits_ & other.bits_); }
  constexpr EngineSet operator|(EngineSet other) const { return fromBits(bits_ | other.bits_); }
  constexpr bool operator==(const EngineSet&) const = default;

  // The engines of the set whose profile satisfies `test`.
  template <typename Test>
  EngineSet where(Test test) const {
    EngineSet chosen;
    for (const EngineProfile& profile : engineProfiles()) {
      if (has(profile.engine) && test(profile)) chosen.add(profile.engine);
    }
    return chosen;
  }

 private:
  static constexpr std::uint8_t bit(Engine engine) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(engine));
  }
  static constexpr EngineSet fromBits(std::uint8_t bits) {
    EngineSet set;
    set.bits_ = bits;
    return set;
  }
  std::uint8_t bits_ = 0;
};

// The set named by a comma-separated list of --engine names ("gzdoom",
// "uzdoom", "zandronum,zdoom", "all"), compared without regard to ASCII case;
// no value when a name is unknown or the list names none.
std::optional<EngineSet> parseEngineList(std::string_view list);

// The --engine names, for help texts: "gzdoom (uzdoom, vkdoom), lzdoom, ...".
std::string engineNames();

// The engines of `set` as a message names them: "GZDoom", "Zandronum and
// ZDoom", "GZDoom, Zandronum and ZDoom".
std::string describeEngines(EngineSet set);

}  // namespace varnholt
