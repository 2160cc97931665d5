#include "codegen/emitters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "runtime/errors.h"
#include "runtime/number_text.h"

namespace pathinc {
namespace {

using std::string_view_literals::operator""sv;

// Appends one piece at the end of the text. When the text cannot grow, the piece is left out
// after the report (error 99).
void Append(std::string& text, std::string_view piece) {
  try {
    text.append(piece);
  } catch (const std::bad_alloc&) {
    RaiseRuntimeError(kObjectError);
  } catch (const std::length_error&) {
    RaiseRuntimeError(kObjectError);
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

// A number in a line, written by SingleToText.
struct Number {
  float value;
};

inline std::size_t MostSize(std::string_view piece) {
  return piece.size();
}
inline std::size_t MostSize(Number) {
  return kMaxNumberText;
}

inline char* Put(char* to, std::string_view piece) {
  CopyPiece(to, piece.data(), piece.size());
  return to + piece.size();
}
inline char* Put(char* to, Number number) {
  return to + std::min(SingleToChars(number.value, to), kMaxNumberText);
}

inline void AppendPiece(std::string& text, std::string_view piece) {
  Append(text, piece);
}
inline void AppendPiece(std::string& text, Number number) {
  char digits[kMaxNumberText];
  Append(text, std::string_view(digits, static_cast<std::size_t>(Put(digits, number) - digits)));
}

// Appends the pieces of one line. When the text already has room for all of them, nothing can
// fail: the text is lengthened in place and the pieces are written straight to its end (not put
// together on the stack first: reading a line back right after writing it in small pieces
// stalls the processor on every line), then cut to the length written. Otherwise piece by
// piece, so that a piece the text cannot take is the only one left out.
template <class... Pieces>
void AppendPieces(std::string& text, Pieces... pieces) {
  static_assert(
      ((std::is_same_v<Pieces, std::string_view> || std::is_same_v<Pieces, Number>)&&...));
  const std::size_t most = (MostSize(pieces) + ...);
  const std::size_t old_size = text.size();
  if (most <= text.capacity() - old_size) {
    text.resize(old_size + most);
    char* end = text.data() + old_size;
    ((end = Put(end, pieces)), ...);
    text.resize(static_cast<std::size_t>(end - text.data()));
    return;
  }
  (AppendPiece(text, pieces), ...);
}

constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t";

void AppendTabs(std::string& text, std::int32_t count) {
  while (count > 0) {
    std::int32_t n = count < static_cast<std::int32_t>(kTabs.size())
                         ? count
                         : static_cast<std::int32_t>(kTabs.size());
    Append(text, kTabs.substr(0, static_cast<std::size_t>(n)));
    count -= n;
  }
}

void AppendCoordinate(std::string& text, std::string_view name, std::string_view member,
                      float value, std::string_view factor) {
  AppendPieces(text, "\t"sv, name, member, Number{value}, factor);
}

}  // namespace

void SVG_AddLine(std::string& text, std::string_view line, const std::int32_t& indent) {
  NameTag tag("SVG_ADDL");
  if (indent >= 0 && indent <= static_cast<std::int32_t>(kTabs.size())) {
    AppendPieces(text, kTabs.substr(0, static_cast<std::size_t>(indent)), line, "\r\n"sv);
    return;
  }
  AppendTabs(text, indent);
  Append(text, line);
  Append(text, "\r\n");
}

void SVG_AddLine(std::string& text, std::string_view line) {
  NameTag tag("SVG_ADDL");
  AppendPieces(text, "\t"sv, line, "\r\n"sv);
}

void SVG_AddText(std::string& text, std::string_view made) {
  Append(text, made);
}

void SVG_AddPoint(std::string& text, const D2D1_POINT_2F& point, std::string_view name) {
  NameTag tag("SVG_ADDP");
  if (name.empty()) name = "pa";
  AppendCoordinate(text, name, ".x = center.x + ", point.x, " * fSize.width\r\n");
  AppendCoordinate(text, name, ".y = center.y + ", point.y, " * fSize.height\r\n");
}

void SVG_AddValue(std::string& text, float value, std::string_view name) {
  NameTag tag("SVG_ADDV");
  AppendPieces(text, "\t"sv, name, " ="sv, Number{value}, "\r\n"sv);
}

void SVG_AddValue(std::string& text, float value, std::string_view name, std::string_view factor) {
  NameTag tag("SVG_ADDV");
  AppendPieces(text, "\t"sv, name, " ="sv, Number{value}, " * "sv);
  AppendPieces(text, factor, "\r\n"sv);
}

}  // namespace pathinc
