// Cuts a fuzzer's bytes into the pieces a target needs: short texts for the
// settings or arguments, and the rest as the content.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <utf8.h>

#include "engine/text_model.h"

namespace varnholt::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // A text of at most 15 bytes: one byte gives the length, then the bytes.
  std::string shortText() {
    if (rest_.empty()) return {};
    const std::size_t length =
        std::min<std::size_t>(static_cast<unsigned char>(rest_[0]) % 16, rest_.size() - 1);
    std::string text(rest_.substr(1, length));
    rest_.remove_prefix(1 + length);
    return text;
  }

  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(rest_[0]);
    rest_.remove_prefix(1);
    return value;
  }

  std::string_view rest() const { return rest_; }

  ConversionSettings settings() {
    ConversionSettings settings;
    settings.versionName = shortText();
    settings.cvar = shortText();
    settings.prefix1 = shortText();
    settings.prefix2 = shortText();
    const std::uint8_t options = byte();
    settings.safeIdentifiers = (options & 1) != 0;
    settings.asTyped = (options & 2) != 0;
    // Wrapping on half the time, rows of 3 to 65 characters.
    if ((options & 4) != 0) settings.wrapRoom = 8 * (3 + 2 * (options >> 3));
    // The engines (never none), colour codes off with texts as typed, and
    // rows fitted to the screens.
    const std::uint8_t targets = byte();
    settings.engines = EngineSet();
    for (const EngineProfile& engine : engineProfiles()) {
      if ((targets >> static_cast<unsigned>(engine.engine) & 1) != 0)
        settings.engines.add(engine.engine);
    }
    if (settings.engines.empty()) settings.engines = EngineSet(Engine::GZDoom);
    settings.noColourCodes = settings.asTyped && (targets & 0x10) != 0;
    settings.wrapToScreens = (targets & 0x20) != 0 && settings.wrapRoom == 0;
    return settings;
  }

 private:
  std::string_view rest_;
};

inline bool isUtf8(std::string_view text) { return utf8::is_valid(text.begin(), text.end()); }

inline bool allUtf8(const ConversionSettings& s) {
  return isUtf8(s.versionName) && isUtf8(s.cvar) && isUtf8(s.prefix1) && isUtf8(s.prefix2);
}

// A property every input must have; aborting lets the fuzzer keep the input.
inline void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
  }
}

}  // namespace varnholt::fuzz
