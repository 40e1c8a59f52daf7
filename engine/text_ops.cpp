/*
 * Text helpers that work on UTF-8 as bytes: dropping every occurrence of a pattern (into a buffer
 * or in place), ASCII lower-casing, finding the last character's start, and decoding or encoding
 * one code point at a time. removeAllInto builds on removeAllIfPresent and copies the text when
 * nothing matched; the functions share no state.
 */
#include "engine/text_ops.h"

#include <cstring>

namespace varnholt {

namespace {

bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool removeAllIfPresent(std::string_view text, std::string_view pattern, std::string& out) {
  if (pattern.empty()) return false;
  std::size_t hit = text.find(pattern);
  if (hit == std::string_view::npos) return false;
  // Cleared only after a hit is known, so a false return leaves `out` as it was.
  out.clear();
  std::size_t from = 0;
  do {
    out.append(text.substr(from, hit - from));
    // Searching resumes past the match, so "====" less "==" hits at 0 and 2 only.
    from = hit + pattern.size();
    hit = text.find(pattern, from);
  } while (hit != std::string_view::npos);
  out.append(text.substr(from));
  return true;
}

void removeAllInto(std::string_view text, std::string_view pattern, std::string& out) {
  if (!removeAllIfPresent(text, pattern, out)) out.assign(text);
}

void removeAllInPlace(std::string& text, std::string_view pattern) {
  if (pattern.empty()) return;
  std::size_t hit = text.find(pattern);
  if (hit == std::string::npos) return;
  char* const data = text.data();
  std::size_t write = 0;
  std::size_t read = 0;
  // The search always runs ahead of the writing, on text not yet touched.
  for (; hit != std::string::npos; hit = text.find(pattern, read)) {
    // memmove, since the ranges may overlap; `write` never passes `read`.
    std::memmove(data + write, data + read, hit - read);
    write += hit - read;
    read = hit + pattern.size();
  }
  std::memmove(data + write, data + read, text.size() - read);
  // "aXbXc" less "X": kept "a", "b" give write 2, read 4, then "c" moves to 2; size 3.
  text.resize(write + (text.size() - read));
}

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::size_t lastCharacterStart(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t start = text.size() - 1;
  // A character has at most three continuation bytes, and start never goes below 0.
  for (int steps = 0;
       steps < 3 && start > 0 && isContinuationByte(static_cast<unsigned char>(text[start]));
       ++steps) {
    --start;
  }
  return start;
}

char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // Lead bytes 0x80 to 0xC1 get length 0: continuation bytes, or leads of overlong two-byte forms.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || length > text.size() - at || lead > 0xF4) {
    ++at;
    return 0xFFFD;
  }
  // The mask keeps the lead's payload: length 2 gives 0x1F, 3 gives 0x0F, 4 gives 0x07.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!isContinuationByte(byte)) {
      // One byte is consumed, so decoding resumes at the next byte.
      ++at;
      return 0xFFFD;
    }
    value = (value << 6) | (byte & 0x3F);
  }
  at += length;
  return value;
}

void appendCodePoint(char32_t c, std::string& out) {
  const auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    // U+00E9: 0xE9 >> 6 is 3, giving 0xC3, then 0x80 | 0x29 gives 0xA9.
    byte(0xC0 | c >> 6);
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | c >> 18);
    byte(0x80 | (c >> 12 & 0x3F));
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

}  // namespace varnholt
