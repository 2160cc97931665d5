#include "codegen/emitters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "runtime/errors.h"
#include "codegen/number_text.h"

namespace pathinc {
namespace {

using std::string_view_literals::operator""sv;

// Appends one piece at the end of the text. When the text cannot grow, the piece is left out
// after the report (error 99).
void Append(Reports& reports, std::string& text, std::string_view piece) {
  try {
    text.append(piece);
  } catch (const std::bad_alloc&) {
    reports.Raise(kObjectError);
  } catch (const std::length_error&) {
    reports.Raise(kObjectError);
  }
}

// Copies a piece of a line. Most are a few bytes long: two overlapping word copies take them
// without a call.
inline void CopyPiece(char* to, const char* from, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
}

// Appends the pieces of one line. When the text already has room for all of them, nothing can
// fail, and they go in as one append; otherwise piece by piece, so that a piece the text cannot
// take is the only one left out.
template <class... Pieces>
void AppendPieces(Reports& reports, std::string& text, Pieces... pieces) {
  static_assert((std::is_same_v<Pieces, std::string_view> && ...));
  const std::size_t total = (pieces.size() + ...);
  constexpr std::size_t kLineRoom = 256;
  if (total <= kLineRoom && total <= text.capacity() - text.size()) {
    char line[kLineRoom];
    char* end = line;
    ((CopyPiece(end, pieces.data(), pieces.size()), end += pieces.size()), ...);
    text.append(line, total);
    return;
  }
  (Append(reports, text, pieces), ...);
}

// The number text of `value` in `digits`. (The length is never above kMaxNumberText; saying
// so lets the compiler see that CopyPiece takes it in word copies.)
std::string_view NumberText(float value, char (&digits)[kMaxNumberText]) {
  return std::string_view(digits, std::min(SingleToChars(value, digits), kMaxNumberText));
}

constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t";

void AppendTabs(Reports& reports, std::string& text, std::int32_t count) {
  while (count > 0) {
    std::int32_t n = count < static_cast<std::int32_t>(kTabs.size())
                         ? count
                         : static_cast<std::int32_t>(kTabs.size());
    Append(reports, text, kTabs.substr(0, static_cast<std::size_t>(n)));
    count -= n;
  }
}

}  // namespace

void SVG_AddLine(Reports& reports, std::string& text, std::string_view line,
                 const std::int32_t& indent) {
  NameTag tag(reports, "SVG_ADDL");
  if (indent >= 0 && indent <= static_cast<std::int32_t>(kTabs.size())) {
    AppendPieces(reports, text, kTabs.substr(0, static_cast<std::size_t>(indent)), line, "\r\n"sv);
    return;
  }
  AppendTabs(reports, text, indent);
  Append(reports, text, line);
  Append(reports, text, "\r\n");
}

void SVG_AddLine(Reports& reports, std::string& text, std::string_view line) {
  NameTag tag(reports, "SVG_ADDL");
  AppendPieces(reports, text, "\t"sv, line, "\r\n"sv);
}

void SVG_AddText(Reports& reports, std::string& text, std::string_view made) {
  Append(reports, text, made);
}

void SVG_AddPoint(Reports& reports, std::string& text, const D2D1_POINT_2F& point,
                  std::string_view name) {
  NameTag tag(reports, "SVG_ADDP");
  if (name.empty()) name = "pa";
  constexpr std::string_view kX = ".x = center.x + ";
  constexpr std::string_view kWidth = " * fSize.width\r\n";
  constexpr std::string_view kY = ".y = center.y + ";
  constexpr std::string_view kHeight = " * fSize.height\r\n";
  constexpr std::size_t kMostName = 32;
  constexpr std::size_t kRoom =
      2 * (1 + kMostName + kMaxNumberText) + kX.size() + kWidth.size() + kY.size() + kHeight.size();
  if (name.size() <= kMostName && kRoom <= text.capacity() - text.size()) {
    // Both lines in one append, the numbers written in place: copying a number in words right
    // after it was written byte by byte stalls until those bytes are stored. The text has room
    // for the longest such lines, so nothing can fail.
    char lines[kRoom];
    char* end = lines;
    const auto line = [&](std::string_view member, float value, std::string_view factor) {
      *end++ = '\t';
      CopyPiece(end, name.data(), name.size());
      end += name.size();
      std::memcpy(end, member.data(), member.size());
      end += member.size();
      end += std::min(SingleToChars(value, end), kMaxNumberText);
      std::memcpy(end, factor.data(), factor.size());
      end += factor.size();
    };
    line(kX, point.x, kWidth);
    line(kY, point.y, kHeight);
    text.append(lines, static_cast<std::size_t>(end - lines));
    return;
  }
  char digits[kMaxNumberText];
  AppendPieces(reports, text, "\t"sv, name, kX, NumberText(point.x, digits), kWidth);
  AppendPieces(reports, text, "\t"sv, name, kY, NumberText(point.y, digits), kHeight);
}

void SVG_AddValue(Reports& reports, std::string& text, float value, std::string_view name) {
  NameTag tag(reports, "SVG_ADDV");
  char digits[kMaxNumberText];
  const std::string_view number = NumberText(value, digits);
  AppendPieces(reports, text, "\t"sv, name, " ="sv, number, "\r\n"sv);
}

void SVG_AddValue(Reports& reports, std::string& text, float value, std::string_view name,
                  std::string_view factor) {
  NameTag tag(reports, "SVG_ADDV");
  char digits[kMaxNumberText];
  const std::string_view number = NumberText(value, digits);
  AppendPieces(reports, text, "\t"sv, name, " ="sv, number, " * "sv);
  AppendPieces(reports, text, factor, "\r\n"sv);
}

}  // namespace pathinc
