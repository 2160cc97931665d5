#include "pathdata/scanner.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/errors.h"
#include "runtime/upper_case.h"

namespace pathinc {

// Tokenising
//
// The token list is what a chain of whole-text rewrites leaves: upper-case; isolate "M", then
// "F0" and "F1", then L H V C Q S T A Z, each as " X "; tabs, line feeds and commas to blanks;
// two passes of "  " -> " "; strip blanks at both ends; split at every blank. Its result can be
// read off in one pass over the bytes:
//
// - Upper-casing touches only a-z here, and none of the rewrites can create or break an
//   occurrence of a later pattern (they only insert blanks, and F0/F1 are adjacent bytes), so
//   every "F" directly followed by "0" or "1" in the upper-cased text is an F0/F1 pair, and
//   every other command letter stands alone.
// - Between two non-blank items the text holds a run of n blanks: one per blank, tab, line feed
//   or comma, plus one for each isolated command on either side. The two halving passes leave
//   ceil(n/4) blanks, that is ceil(n/4) - 1 empty tokens between the two items.
// - The runs before the first and after the last item are stripped; a text with no item at all
//   is the single empty token.
//
// Tokens are spans of the list's own upper-cased copy of the text: a token of ordinary bytes is
// contiguous in the original text, because nothing was inserted inside it.

namespace {

enum ByteClass : std::uint8_t {
  kOrdinary = 0,
  kBlank = 1,    // blank, tab, line feed, comma
  kCommand = 2,  // M L H V C Q S T A Z, either case
  kLetterF = 3,  // F or f: a command when "0" or "1" follows
};

// Byte classes follow the host's upper-casing, so that a byte whose upper-case form is a
// command letter is a command.
std::array<ByteClass, 256> MakeClassTable(const UpperTable& upper) {
  std::array<ByteClass, 256> table{};
  for (int c = 0; c < 256; ++c) {
    switch (upper[c]) {
      case ' ':
      case '\t':
      case '\n':
      case ',':
        table[c] = kBlank;
        break;
      case 'M':
      case 'L':
      case 'H':
      case 'V':
      case 'C':
      case 'Q':
      case 'S':
      case 'T':
      case 'A':
      case 'Z':
        table[c] = kCommand;
        break;
      case 'F':
        table[c] = kLetterF;
        break;
      default:
        table[c] = kOrdinary;
        break;
    }
  }
  return table;
}

struct ScanTables {
  const UpperTable& upper;
  std::array<ByteClass, 256> byte_class;
};

const ScanTables& Tables() {
  static const ScanTables tables{AnsiUpperTable(), MakeClassTable(AnsiUpperTable())};
  return tables;
}

struct TooManyTokens {};

}  // namespace

class TokenListBuilder {
 public:
  // Scans `path_data` into `tokens`.
  static void Build(std::string_view path_data, TokenList& tokens, const TokenListLimits& limits);
  static void MakeEmpty(TokenList& tokens);
  static bool Overlaps(std::string_view text, const TokenList& tokens);
  static void MarkScan(TokenList& tokens, bool failed) { tokens.scan_failed_ = failed; }

 private:
  using Span = TokenList::Span;
  static void ReserveSpans(std::vector<Span>& spans, std::size_t n, std::uint64_t max_tokens);
  static bool Scan(std::string_view path_data, char* dst, std::vector<Span>& spans,
                   std::uint64_t max_tokens);
};

// Every token but the empty ones takes at least one byte of the text, and every empty one at
// least one blank of its own, so n bytes give at most n tokens (one when n is 0). Room for them
// all keeps the list from being copied as it grows; it is only address space until it is
// written. Only a hint: without it the list grows as needed.
void TokenListBuilder::ReserveSpans(std::vector<TokenList::Span>& spans, std::size_t n,
                                    std::uint64_t max_tokens) {
  const std::uint64_t bound = std::min<std::uint64_t>(std::uint64_t{n} + 1, max_tokens);
  if (bound > spans.max_size()) return;
  try {
    spans.reserve(static_cast<std::size_t>(bound));
  } catch (const std::exception&) {
    // Grow as needed.
  }
}

TokenList::TokenList(const TokenList& other)
    : text_(new char[other.text_size_ == 0 ? 1 : other.text_size_]),
      text_size_(other.text_size_),
      text_room_(other.text_size_),
      spans_(other.spans_),
      scan_failed_(other.scan_failed_),
      numbers_(other.numbers_) {
  std::copy_n(other.text_.get(), other.text_size_, text_.get());
}

void TokenList::ReadNumbers() {
  const auto n = static_cast<std::size_t>(count());
  try {
    numbers_.resize(n);
  } catch (const std::exception&) {
    std::vector<long double>().swap(numbers_);
    return;
  }
  for (std::size_t i = 0; i < n; ++i)
    numbers_[i] = TokenNumber((*this)[static_cast<std::int32_t>(i)]);
}

TokenList& TokenList::operator=(const TokenList& other) {
  if (this != &other) *this = TokenList(other);
  return *this;
}

bool TokenListBuilder::Overlaps(std::string_view text, const TokenList& tokens) {
  if (text.empty() || tokens.text_size_ == 0) return false;
  const auto address = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p); };
  const std::uintptr_t own_begin = address(tokens.text_.get());
  const std::uintptr_t own_end = own_begin + tokens.text_size_;
  return address(text.data()) < own_end && address(text.data()) + text.size() > own_begin;
}

void TokenListBuilder::MakeEmpty(TokenList& tokens) {
  tokens.text_.reset();
  tokens.text_size_ = 0;
  tokens.text_room_ = 0;
  std::vector<TokenList::Span>().swap(tokens.spans_);
  std::vector<long double>().swap(tokens.numbers_);
  tokens.spans_.push_back(TokenList::Span{0, 0});
}

// Scans `path_data` into `spans`, copying it upper-cased into `dst`; returns whether it holds
// an item (a text of blanks alone gives no span).
bool TokenListBuilder::Scan(std::string_view path_data, char* dst, std::vector<Span>& spans,
                            std::uint64_t max_tokens) {
  const auto* src = reinterpret_cast<const unsigned char*>(path_data.data());
  const UpperTable& upper = Tables().upper;
  const std::array<ByteClass, 256>& byte_class = Tables().byte_class;
  const std::size_t end = path_data.size();

  auto push = [&](std::size_t at, std::size_t length) {
    if (spans.size() >= max_tokens) throw TooManyTokens{};
    spans.push_back(Span{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length)});
  };
  // Blanks in the run since the last item (inserted ones included).
  std::uint64_t run = 0;
  bool seen_item = false;
  // Opens a non-blank item at `at`: the run before it leaves ceil(run/4) - 1 empty tokens,
  // unless it is the leading run.
  auto open_item = [&](std::size_t at) {
    if (seen_item) {
      const std::uint64_t empties = (run + 3) / 4 - 1;
      if (empties > 0) {
        if (empties > max_tokens - spans.size()) throw TooManyTokens{};
        spans.resize(spans.size() + static_cast<std::size_t>(empties),
                     Span{static_cast<std::uint32_t>(at), 0});
      }
    }
    seen_item = true;
  };
  auto is_pair_digit = [&](std::size_t at) {
    return at < end && (src[at] == '0' || src[at] == '1');
  };

  std::size_t i = 0;
  while (i < end) {
    unsigned char c = src[i];
    ByteClass cls = byte_class[c];
    if (cls == kBlank) {
      dst[i] = static_cast<char>(c);  // blanks stay as they are
      ++run;
      ++i;
      continue;
    }
    std::size_t command_length = 0;
    if (cls == kCommand) {
      command_length = 1;
    } else if (cls == kLetterF && is_pair_digit(i + 1)) {
      command_length = 2;
      dst[i + 1] = static_cast<char>(src[i + 1]);
    }
    if (command_length != 0) {
      ++run;  // the blank inserted before the command
      open_item(i);
      push(i, command_length);
      dst[i] = static_cast<char>(upper[c]);
      i += command_length;
      run = 1;  // the blank inserted after it
      continue;
    }
    // A token of ordinary bytes (an "F" without its digit is ordinary).
    open_item(i);
    const std::size_t token_begin = i;
    for (;;) {
      dst[i] = static_cast<char>(upper[c]);
      if (++i == end) break;
      c = src[i];
      cls = byte_class[c];
      if (cls != kOrdinary && (cls != kLetterF || is_pair_digit(i + 1))) break;
    }
    push(token_begin, i - token_begin);
    run = 0;
  }
  return seen_item;
}

void TokenListBuilder::Build(std::string_view path_data, TokenList& tokens,
                             const TokenListLimits& limits) {
  std::vector<Span>& spans = tokens.spans_;
  spans.clear();
  tokens.numbers_.clear();

  const std::size_t n = path_data.size();
  const std::uint64_t max_tokens =
      limits.max_tokens < 0 ? 0 : static_cast<std::uint64_t>(limits.max_tokens);
  // Room for the copy; every byte of it is written by the scan.
  if (tokens.text_room_ < n || !tokens.text_) {
    tokens.text_.reset();
    tokens.text_room_ = 0;
    tokens.text_.reset(new char[n == 0 ? 1 : n]);
    tokens.text_room_ = n;
  }
  tokens.text_size_ = n;
  char* dst = tokens.text_.get();

  ReserveSpans(spans, n, max_tokens);
  if (!Scan(path_data, dst, spans, max_tokens)) spans.push_back(Span{0, 0});
}

bool ScanPathTokens(std::string_view path_data, TokenList& tokens, const TokenListLimits& limits) {
  bool failed = false;
  if (path_data.size() > limits.max_text_bytes || path_data.size() > 0xFFFFFFFFu) {
    failed = true;
  } else {
    try {
      // The text is ours to read while the list is rebuilt: a view into the list's own copy
      // (a token passed back in) is copied first.
      std::string own_copy;
      if (TokenListBuilder::Overlaps(path_data, tokens)) {
        own_copy.assign(path_data);
        path_data = own_copy;
      }
      TokenListBuilder::Build(path_data, tokens, limits);
    } catch (const std::bad_alloc&) {
      failed = true;
    } catch (const TooManyTokens&) {
      failed = true;
    }
  }
  // A failed scan gives the memory back at once and leaves the single empty token.
  if (failed) TokenListBuilder::MakeEmpty(tokens);
  TokenListBuilder::MarkScan(tokens, failed);
  return !failed;
}

void ReportFailedScan(const TokenList& tokens, Reports& reports) {
  NameTag tag(reports, "SVG_GETP");
  if (tokens.scan_failed()) reports.Raise(kOutOfMemory);
}

}  // namespace pathinc
