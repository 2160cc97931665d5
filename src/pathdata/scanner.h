// The path-data scanner: the token list of a path data text. The number a token stands for
// is token_number.h's; reading the values of commands is the walk's (path_reader.h).
//
//   ScanPathTokens("m10,20L30 40z")  -> "M" "10" "20" "L" "30" "40" "Z"
//   ScanPathTokens("10    L")        -> "10" "" "L"   (runs of 5 to 8 blanks leave one "")
//   ScanPathTokens("")               -> ""            (count is never below 1)
//   TokenNumber("1.2E3.4") -> 1200    TokenNumber("10-5") -> 10    TokenNumber("&O17") -> 15
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pathdata/token_number.h"
#include "runtime/errors.h"

namespace pathinc {

// The tokens of one path data text: upper-cased, split at blanks, tabs, line feeds and commas,
// with every command letter (M L H V C Q S T A Z) and the pairs F0 F1 standing alone. Tokens are
// views into the list's own copy of the text.
class TokenList {
 public:
  TokenList() = default;
  TokenList(const TokenList& other);
  TokenList& operator=(const TokenList& other);
  TokenList(TokenList&&) noexcept = default;
  TokenList& operator=(TokenList&&) noexcept = default;

  std::int32_t count() const { return static_cast<std::int32_t>(spans_.size()); }
  // The token at `index`, 0 <= index < count().
  std::string_view operator[](std::int32_t index) const {
    const Span& s = spans_[static_cast<std::size_t>(index)];
    return std::string_view(text_.get() + s.begin, s.length);
  }
  // Where the token at `index` begins in the scanned text, in bytes (an empty token stands
  // where the next token begins).
  std::uint32_t Offset(std::int32_t index) const {
    return spans_[static_cast<std::size_t>(index)].begin;
  }
  // True when the last scan ran out of memory (the list is then the single empty token).
  bool scan_failed() const { return scan_failed_; }

  // The number the token at `index` stands for (TokenNumber of it), 0 <= index < count().
  long double Number(std::int32_t index) const {
    return numbers_.empty() ? TokenNumber((*this)[index])
                            : numbers_[static_cast<std::size_t>(index)];
  }
  // Reads the number of every token once, for a list that is walked more than once; Number then
  // only looks it up. A list that cannot get the room for them reads each number when asked. A
  // new scan forgets them.
  void ReadNumbers();

 private:
  friend class TokenListBuilder;
  struct Span {
    std::uint32_t begin;
    std::uint32_t length;
  };
  // The list's own upper-cased copy of the text, `text_size_` bytes in `text_room_`.
  std::unique_ptr<char[]> text_;
  std::size_t text_size_ = 0;
  std::size_t text_room_ = 0;
  // The tokens, in their order.
  std::vector<Span> spans_;
  bool scan_failed_ = false;
  // The tokens' numbers in their order once ReadNumbers has run; else empty.
  std::vector<long double> numbers_;
};

// The bounds of one token list; a text longer than max_text_bytes, or one that would give more
// than max_tokens tokens, is a failed scan (run-time error 7, see ReportFailedScan).
struct TokenListLimits {
  std::uint64_t max_text_bytes = 0xFFFFFFFFu;  // spans hold 32-bit offsets
  std::int64_t max_tokens = 0x7FFFFFFF - 16;
};

// Splits `path_data` into `tokens` (at least one), without reporting: false when memory ran
// out or a bound was passed (error 7 is then due, see ReportFailedScan) and the list is the
// single empty token.
bool ScanPathTokens(std::string_view path_data, TokenList& tokens,
                    const TokenListLimits& limits = TokenListLimits{});

// Raises run-time error 7 (tag "SVG_GETP") on `reports` when the scan that made `tokens` failed.
void ReportFailedScan(const TokenList& tokens, Reports& reports);

}  // namespace pathinc
