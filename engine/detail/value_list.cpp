#include "engine/detail/value_list.h"

#include <algorithm>
#include <bit>

#include "engine/detail/swar.h"
#include "engine/detail/wrap.h"
#include "engine/text_ops.h"

namespace varnholt::detail {

namespace {

// The pieces by their place in RemovedPieces.
enum Piece : std::size_t { kTab, kOptionValue, kVersion, kPrefix1, kPrefix2, kClose, kPieces };

constexpr std::string_view kOpen = "{0, \"";
constexpr std::size_t kNowhere = std::string_view::npos;

std::string_view sectionKey(std::string_view stripped) {
  const std::size_t underscore = stripped.find('_');
  if (underscore != std::string_view::npos) return stripped.substr(0, underscore);
  return stripped.substr(0, lastCharacterStart(stripped));
}

std::string_view entryText(std::string_view stripped) {
  const std::size_t quote = stripped.find('"');
  return quote == std::string_view::npos ? stripped : stripped.substr(quote + 1);
}

// Whether `part` stands in `text` at `at` (no further than its end); a loop
// of its own, eight bytes at a time, since the parts are short and most
// tries fail early.
bool begins(std::string_view text, std::size_t at, std::string_view part) {
  if (part.size() > text.size() - at) return false;
  std::size_t j = 0;
  for (; part.size() - j >= 8; j += 8) {
    if (wordAt(text.data() + at + j) != wordAt(part.data() + j)) return false;
  }
  for (; j < part.size(); ++j) {
    if (text[at + j] != part[j]) return false;
  }
  return true;
}

// The first `byte` in text[from, to), or `to`.
std::size_t findByte(std::string_view text, std::size_t from, std::size_t to, char byte) {
  std::size_t at = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; to - at >= 8; at += 8) {
      const std::uint64_t marks =
          bytesEqual(wordAt(text.data() + at), static_cast<unsigned char>(byte));
      if (marks != 0) {
        return at + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
      }
    }
  }
  for (; at < to; ++at) {
    if (text[at] == byte) return at;
  }
  return to;
}

// Whether `a` and `b` agree as far as the shorter goes.
bool agree(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  return a.substr(0, n) == b.substr(0, n);
}

using Places = std::array<std::size_t, kPieces>;
constexpr Places kAnywhere = {0, 0, 0, 0, 0, 0};
constexpr Places kNoPlace = {kNowhere, kNowhere, kNowhere, kNowhere, kNowhere, kNowhere};

// Where a piece may stand in `text`, other than at its place, counting only
// from where its removal starts to look.
ValueListReader::FixedPart fixedPart(std::string text, const RemovedPieces& pieces,
                                     const Places& from, const Places& place) {
  ValueListReader::FixedPart part;
  part.text = std::move(text);
  const std::string_view fixed = part.text;
  for (std::size_t at = 0; at < fixed.size(); ++at) {
    for (std::size_t k = 0; k < kPieces; ++k) {
      const std::string_view piece = pieces.pieces[k];
      if (piece.empty() || at < from[k] || at == place[k] || !agree(fixed.substr(at), piece)) {
        continue;
      }
      if (piece.size() <= fixed.size() - at) {
        part.clash = true;
      } else {
        part.maybe.emplace_back(at, k);
      }
    }
  }
  return part;
}

Places placing(std::size_t piece, std::size_t at) {
  Places place = kNoPlace;
  place[piece] = at;
  return place;
}

}  // namespace

ValueListReader::ValueListReader(const ConversionPlan& plan) : pieces_(plan.removed()) {
  const std::string_view* const pieces = pieces_.pieces;
  const std::size_t versionFrom = pieces[kOptionValue].size();
  const std::size_t nameFrom = versionFrom + pieces[kVersion].size();
  // The removals of the version name and later pieces see the line only
  // from the name on, once the head before it is gone.
  head_ = fixedPart(std::string(pieces[kOptionValue]) + plan.versionName(), pieces_,
                    {0, 0, versionFrom, nameFrom, nameFrom, nameFrom},
                    {kNowhere, 0, versionFrom, kNowhere, kNowhere, kNowhere});
  for (std::size_t at = 0; at < nameFrom; ++at) {
    if (agree(std::string_view(head_.text).substr(at), kOpen)) usable_ = false;
  }
  const std::string open(kOpen);
  openings_[0] =
      fixedPart(open + plan.section().prefix, pieces_, kAnywhere, placing(kPrefix1, kOpen.size()));
  openings_[1] =
      fixedPart(open + plan.item().prefix, pieces_, kAnywhere, placing(kPrefix2, kOpen.size()));
  openings_[2] = fixedPart(open, pieces_, kAnywhere, kNoPlace);
  close_ = fixedPart(std::string(pieces[kClose]), pieces_, kAnywhere, placing(kClose, 0));

  for (std::size_t k = 0; k < kPieces; ++k) {
    const std::string_view piece = pieces[k];
    if (piece.empty()) continue;
    const auto first = static_cast<unsigned char>(piece[0]);
    if (starts_[first] == 0) firstBytes_[firstByteCount_++] = first;
    starts_[first] |= static_cast<std::uint8_t>(1u << k);
  }
}

// Marks with its top bit each byte of `word` that starts some piece.
std::uint64_t ValueListReader::mayStartPiece(std::uint64_t word) const {
  std::uint64_t marks = 0;
  for (std::size_t b = 0; b < firstByteCount_; ++b) marks |= bytesEqual(word, firstBytes_[b]);
  return marks;
}

// Whether any piece starts in line[from, to); it may run on past `to`.
bool ValueListReader::piecesIn(std::string_view line, std::size_t from, std::size_t to) const {
  const auto pieceAt = [&](std::size_t at) {
    for (unsigned mask = starts_[static_cast<unsigned char>(line[at])]; mask != 0;
         mask &= mask - 1) {
      if (begins(line, at, pieces_.pieces[std::countr_zero(mask)])) return true;
    }
    return false;
  };
  std::size_t at = from;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time, looking closer only where one may start a piece.
    for (; to - at >= 8; at += 8) {
      for (std::uint64_t marks = mayStartPiece(wordAt(line.data() + at)); marks != 0;
           marks &= marks - 1) {
        if (pieceAt(at + static_cast<std::size_t>(std::countr_zero(marks)) / 8)) return true;
      }
    }
  }
  for (; at < to; ++at) {
    if (pieceAt(at)) return true;
  }
  return false;
}

// Whether a piece stands out of its place in `part`, which stands in `line`
// at `at`.
bool ValueListReader::clashes(const FixedPart& part, std::string_view line, std::size_t at) const {
  if (part.clash) return true;
  for (const auto& [offset, k] : part.maybe) {
    if (begins(line, at + offset, pieces_.pieces[k])) return true;
  }
  return false;
}

ReadLine ValueListReader::read(std::string_view line) {
  ReadLine out;
  if (readIntact(line, out)) return out;
  return readByRemovals(line);
}

// The usual line is the head, the name, the opening with its prefix, the
// text and the close. It loses exactly its written pieces when each piece
// stands nowhere else in what its removal sees (the head and the opening,
// being the same in each line, were looked at once), and the removal of the
// prefix brings no later piece together across the gap it leaves.
bool ValueListReader::readIntact(std::string_view line, ReadLine& out) const {
  const std::string_view* const pieces = pieces_.pieces;
  const std::size_t nameFrom = head_.text.size();
  const std::string_view close = close_.text;
  if (!usable_ || close_.clash || !begins(line, 0, head_.text)) return false;
  // The name runs to the first double quote, which must end the opening's
  // "{0, \"", and holds the "_" that ends the key.
  const std::size_t quote = findByte(line, nameFrom, line.size(), '"');
  if (quote == line.size() || quote - nameFrom < kOpen.size() - 1 ||
      !begins(line, quote + 1 - kOpen.size(), kOpen)) {
    return false;
  }
  const std::size_t underscore = findByte(line, nameFrom, quote, '_');
  if (underscore == quote) return false;
  const std::size_t open = quote + 1 - kOpen.size();
  const std::size_t textFrom0 = quote + 1;
  if (line.size() - textFrom0 < close.size() || !begins(line, line.size() - close.size(), close)) {
    return false;
  }
  const std::size_t end = line.size() - close.size();
  std::size_t prefix = kPieces;
  for (const std::size_t k : {kPrefix1, kPrefix2}) {
    if (!pieces[k].empty() && pieces[k].size() <= end - textFrom0 &&
        begins(line, textFrom0, pieces[k])) {
      prefix = k;
      break;
    }
  }
  const FixedPart& opening = openings_[prefix == kPieces ? 2 : prefix - kPrefix1];
  const std::size_t textFrom = open + opening.text.size();
  if (clashes(head_, line, 0) || clashes(opening, line, open) || piecesIn(line, nameFrom, open) ||
      piecesIn(line, textFrom, end)) {
    return false;
  }

  // A later piece across the gap the prefix leaves: the opening's last bytes
  // followed by the text's first.
  if (prefix != kPieces) {
    for (std::size_t k = prefix + 1; k < kPieces; ++k) {
      const std::string_view piece = pieces[k];
      for (std::size_t lead = 1; lead < piece.size() && lead <= textFrom0 - nameFrom; ++lead) {
        if (begins(line, textFrom0 - lead, piece.substr(0, lead)) &&
            begins(line, textFrom, piece.substr(lead))) {
          return false;
        }
      }
    }
  }

  out.key = line.substr(nameFrom, underscore - nameFrom);
  out.text = line.substr(textFrom, end - textFrom);
  out.intact = true;
  return true;
}

ReadLine ValueListReader::readByRemovals(std::string_view line) {
  bool copied = false;
  for (std::string_view piece : pieces_.pieces) {
    if (piece.empty()) continue;
    if (!copied) {
      copied = removeAllIfPresent(line, piece, buffer_);
    } else {
      removeAllInPlace(buffer_, piece);
    }
  }
  const std::string_view stripped = copied ? std::string_view(buffer_) : line;
  return {sectionKey(stripped), entryText(stripped), false};
}

std::string_view textGoingBack(std::string_view text, bool asTyped, std::string& buffer) {
  if (!asTyped) return text;
  buffer = unescapeAsTyped(text);
  return buffer;
}

std::string_view continuedText(std::string_view text, bool asTyped, std::string& buffer) {
  text = textGoingBack(text, asTyped, buffer);
  if (text.starts_with(kContinuationIndent)) text.remove_prefix(kContinuationIndent.size());
  return text;
}

}  // namespace varnholt::detail
