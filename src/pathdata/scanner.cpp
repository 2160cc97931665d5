#include "pathdata/scanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/errors.h"
#include "runtime/large_buffer.h"
#include "runtime/upper_case.h"

namespace pathinc {

// ---------------------------------------------------------------------------------------------
// Tokenising
//
// The normalisation is defined as a chain of whole-text rewrites: upper-case; isolate "M", then
// "F0" and "F1", then L H V C Q S T A Z, each as " X "; tabs and commas to blanks; two passes of
// "  " -> " "; strip blanks at both ends; split at every blank. Its result can be read off in one
// pass over the bytes:
//
// - Upper-casing touches only a-z here, and none of the rewrites can create or break an
//   occurrence of a later pattern (they only insert blanks, and F0/F1 are adjacent bytes), so
//   every "F" directly followed by "0" or "1" in the upper-cased text is an F0/F1 pair, and
//   every other command letter stands alone.
// - Between two non-blank items the text holds a run of n blanks: one per blank, tab or comma,
//   plus one for each isolated command on either side. The two halving passes leave ceil(n/4)
//   blanks, that is ceil(n/4) - 1 empty tokens between the two items.
// - The runs before the first and after the last item are stripped; a text with no item at all
//   is the single empty token.
//
// Tokens are spans of the list's own upper-cased copy of the text: a token of ordinary bytes is
// contiguous in the original text, because nothing was inserted inside it.

namespace {

enum ByteClass : std::uint8_t {
  kOrdinary = 0,
  kBlank = 1,    // blank, tab, comma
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
  static void Build(std::string_view path_data, TokenList& tokens, const TokenListLimits& limits);
  static void MakeEmpty(TokenList& tokens);
  static bool Overlaps(std::string_view text, const TokenList& tokens);

 private:
  static void ReserveSpans(std::vector<TokenList::Span>& spans, std::size_t n,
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
    AdviseLargeBuffer(spans.data(), spans.capacity() * sizeof(TokenList::Span));
  } catch (const std::exception&) {
    // Grow as needed.
  }
}

bool TokenListBuilder::Overlaps(std::string_view text, const TokenList& tokens) {
  if (text.empty() || tokens.text_.empty()) return false;
  const auto address = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p); };
  const std::uintptr_t own_begin = address(tokens.text_.data());
  const std::uintptr_t own_end = own_begin + tokens.text_.size();
  return address(text.data()) < own_end && address(text.data()) + text.size() > own_begin;
}

void TokenListBuilder::MakeEmpty(TokenList& tokens) {
  std::string().swap(tokens.text_);
  std::vector<TokenList::Span>().swap(tokens.spans_);
  tokens.spans_.push_back(TokenList::Span{0, 0});
}

void TokenListBuilder::Build(std::string_view path_data, TokenList& tokens,
                             const TokenListLimits& limits) {
  using Span = TokenList::Span;
  std::string& text = tokens.text_;
  std::vector<Span>& spans = tokens.spans_;
  text.clear();
  spans.clear();

  const std::size_t n = path_data.size();
  const std::uint64_t max_tokens =
      limits.max_tokens < 0 ? 0 : static_cast<std::uint64_t>(limits.max_tokens);
  // Upper-casing changes bytes only inside tokens; blanks, tabs and commas stay as they are.
  text.reserve(n);
  AdviseLargeBuffer(text.data(), text.capacity());
  text.assign(path_data);
  ReserveSpans(spans, n, max_tokens);
  const auto* src = reinterpret_cast<const unsigned char*>(path_data.data());
  char* dst = text.data();
  const UpperTable& upper = Tables().upper;
  const std::array<ByteClass, 256>& byte_class = Tables().byte_class;

  auto push = [&](std::size_t begin, std::size_t length) {
    if (spans.size() >= max_tokens) throw TooManyTokens{};
    spans.push_back(Span{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(length)});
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
  auto is_pair_digit = [&](std::size_t at) { return at < n && (src[at] == '0' || src[at] == '1'); };

  std::size_t i = 0;
  while (i < n) {
    unsigned char c = src[i];
    ByteClass cls = byte_class[c];
    if (cls == kBlank) {
      ++run;
      ++i;
      continue;
    }
    std::size_t command_length = 0;
    if (cls == kCommand) {
      command_length = 1;
    } else if (cls == kLetterF && is_pair_digit(i + 1)) {
      command_length = 2;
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
    const std::size_t begin = i;
    for (;;) {
      dst[i] = static_cast<char>(upper[c]);
      if (++i == n) break;
      c = src[i];
      cls = byte_class[c];
      if (cls != kOrdinary && (cls != kLetterF || is_pair_digit(i + 1))) break;
    }
    push(begin, i - begin);
    run = 0;
  }
  if (!seen_item) push(0, 0);
}

void GetPathTokensWithin(std::string_view path_data, TokenList& tokens, std::int32_t& count,
                         const TokenListLimits& limits) {
  NameTag tag("SVG_GETP");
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
  if (failed) {
    // Give the memory back before the report, then leave the single empty token.
    TokenListBuilder::MakeEmpty(tokens);
    count = tokens.count();
    RaiseRuntimeError(kOutOfMemory);
  }
  count = tokens.count();
}

void SVG_GetPathTokens(std::string_view path_data, TokenList& tokens, std::int32_t& count) {
  NameTag tag("SVG_GETP");
  GetPathTokensWithin(path_data, tokens, count, TokenListLimits{});
}

// ---------------------------------------------------------------------------------------------
// Token numbers

namespace {

constexpr long double kOverflowValue = 0x1p127L;  // 1.7014118346046923E+38
constexpr int kExponentCap = 9999;
constexpr int kKeptDigits = 18;
// Decimal exponents of the thresholds: values from 10^kTooLarge up, and non-zero values below
// 10^kTooSmall.
constexpr std::int64_t kTooLarge = 4932;
constexpr std::int64_t kTooSmall = -4933;
// The largest power of ten that one division may use without leaving the range.
constexpr std::int64_t kLargestDivisor = 4931;

constexpr long double kSmallPowers[8] = {1.0L,     10.0L,     100.0L,     1000.0L,
                                         10000.0L, 100000.0L, 1000000.0L, 10000000.0L};
// 10^(8 * 2^k), correctly rounded.
constexpr long double kLargePowers[10] = {1e8L,   1e16L,  1e32L,   1e64L,   1e128L,
                                          1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L};

// 10^p for 0 <= p < 8192: the exact 10^(p mod 8) times the large powers that the other bits of
// p name, smallest first, so that every power up to 10^27 is exact.
long double PowerOfTen(std::int64_t p) {
  long double result = kSmallPowers[p & 7];
  for (int k = 0; k < 10; ++k) {
    if ((p >> (k + 3)) & 1) result *= kLargePowers[k];
  }
  return result;
}

// 10^0 to 10^27: the powers of ten whose odd part 5^k fits a 64-bit significand, so that
// each is exact (and so is every product on the way to it).
constexpr std::int64_t kLargestExactPower = 27;
struct ExactPowers {
  long double power[kLargestExactPower + 1];
  constexpr long double operator[](std::int64_t k) const { return power[k]; }
};
constexpr ExactPowers MakeExactPowers() {
  ExactPowers table{};
  long double p = 1.0L;
  for (std::int64_t k = 0; k <= kLargestExactPower; ++k, p *= 10.0L) table.power[k] = p;
  return table;
}
constexpr ExactPowers kExactPowers = MakeExactPowers();
static_assert(kExactPowers[27] == 1e27L && kExactPowers[19] == 1e19L);

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// "&B101", "&O17", "&17" and their suffixes; `rest` is what follows the "&".
long double BasedNumber(std::string_view rest) {
  std::size_t i = 0;
  int bits = 3;
  unsigned max_digit = 7;
  if (!rest.empty() && rest[0] == 'B') {
    bits = 1;
    max_digit = 1;
    i = 1;
  } else if (!rest.empty() && rest[0] == 'O') {
    i = 1;
  }
  const std::size_t first = i;
  std::uint64_t u = 0;
  bool too_wide = false;
  while (i < rest.size()) {
    const unsigned digit = static_cast<unsigned char>(rest[i]) - unsigned{'0'};
    if (digit > max_digit) break;
    if ((u >> (64 - bits)) != 0) too_wide = true;
    u = (u << bits) | digit;
    ++i;
  }
  if (i == first || too_wide) return 0.0L;

  const std::string_view suffix = rest.substr(i);
  const auto as_signed = [](std::uint64_t v) {
    return static_cast<long double>(static_cast<std::int64_t>(v));
  };
  constexpr std::uint64_t k2p15 = std::uint64_t{1} << 15;
  constexpr std::uint64_t k2p16 = std::uint64_t{1} << 16;
  constexpr std::uint64_t k2p31 = std::uint64_t{1} << 31;
  constexpr std::uint64_t k2p32 = std::uint64_t{1} << 32;
  constexpr std::uint64_t k2p63 = std::uint64_t{1} << 63;
  if (suffix.starts_with('?')) return u < k2p63 ? static_cast<long double>(u) : 0.0L;
  if (rest[first] == '0' || u >= k2p32) return as_signed(u);
  if (suffix.starts_with("&&")) return static_cast<long double>(u);
  if (u >= k2p31) return static_cast<long double>(u) - static_cast<long double>(k2p32);
  if (u < k2p16 && suffix.starts_with('&')) return static_cast<long double>(u);
  if (u >= k2p15 && u < k2p16) return static_cast<long double>(u) - static_cast<long double>(k2p16);
  return static_cast<long double>(u);
}

int DecimalDigits(std::uint64_t v) {
  int digits = 1;
  while (v >= 10) {
    v /= 10;
    ++digits;
  }
  return digits;
}

// The mantissa of a token long enough to hold more digits than are kept (see TokenNumber).
void ParseLongMantissa(const unsigned char*& p, const unsigned char* end, std::uint64_t& whole,
                       std::int64_t& shift, bool& any_digit) {
  int kept = 0;
  // Takes one more digit into the whole number; false once the kept digits are full. Leading
  // zeros are not significant and are not counted.
  auto take = [&](unsigned char c) {
    any_digit = true;
    if (kept >= kKeptDigits) return false;
    const unsigned digit = c - unsigned{'0'};
    if (whole != 0 || digit != 0) {
      whole = whole * 10 + digit;
      ++kept;
    }
    return true;
  };
  for (; p != end && IsDigit(*p); ++p) {
    if (!take(*p)) ++shift;  // a dropped digit before the point still moves it
  }
  if (p != end && *p == '.') {
    for (++p; p != end && IsDigit(*p); ++p) {
      if (take(*p)) --shift;
    }
  }
}

}  // namespace

long double TokenNumber(std::string_view token) {
  const auto* p = reinterpret_cast<const unsigned char*>(token.data());
  const auto* const end = p + token.size();
  while (p != end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  if (p == end) return 0.0L;
  if (*p == '&') {
    ++p;
    return BasedNumber(
        std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)));
  }

  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }

  // The mantissa: the first 18 significant digits exactly, the point position counted in
  // `shift` (later digits are dropped but still move the point). Leading zeros are not
  // significant; a second point ends the mantissa.
  std::uint64_t whole = 0;
  std::int64_t shift = 0;
  bool any_digit = false;
  if (end - p <= kKeptDigits) {
    // Too short to hold more digits than are kept: every digit counts (leading zeros add
    // nothing to the whole number), and each one after the point moves it.
    const unsigned char* const first = p;
    for (; p != end && IsDigit(*p); ++p) whole = whole * 10 + (*p - unsigned{'0'});
    any_digit = p != first;
    if (p != end && *p == '.') {
      const unsigned char* const point = ++p;
      for (; p != end && IsDigit(*p); ++p) whole = whole * 10 + (*p - unsigned{'0'});
      shift = point - p;
      any_digit = any_digit || p != point;
    }
  } else {
    ParseLongMantissa(p, end, whole, shift, any_digit);
  }
  const long double zero = negative ? -0.0L : 0.0L;
  if (!any_digit || whole == 0) return zero;

  // The exponent: E or D in either case, an optional sign, digits (magnitude capped).
  std::int64_t exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
    ++p;
    bool exponent_negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
      exponent_negative = *p == '-';
      ++p;
    }
    for (; p != end && IsDigit(*p); ++p) {
      exponent = exponent * 10 + (*p - '0');
      if (exponent > kExponentCap) exponent = kExponentCap;
    }
    if (exponent_negative) exponent = -exponent;
  }

  // whole * 10^power, with whole in [10^(digits-1), 10^digits): the thresholds follow from
  // the decimal magnitude alone. With at most 18 digits they lie far beyond the exact powers,
  // which are also what PowerOfTen gives for them.
  const std::int64_t power = shift + exponent;
  long double value;
  if (power >= -kLargestExactPower && power <= kLargestExactPower) {
    const long double factor = kExactPowers[power < 0 ? -power : power];
    value = power >= 0 ? static_cast<long double>(whole) * factor
                       : static_cast<long double>(whole) / factor;
    return negative ? -value : value;
  }
  const int digits = DecimalDigits(whole);
  if (digits - 1 + power >= kTooLarge) {
    value = kOverflowValue;
  } else if (digits + power <= kTooSmall) {
    value = 0.0L;
  } else if (power >= 0) {
    value = static_cast<long double>(whole) * PowerOfTen(power);
  } else if (-power <= kLargestDivisor) {
    value = static_cast<long double>(whole) / PowerOfTen(-power);
  } else {
    // 10^-power itself is beyond the range: divide in two steps.
    value = static_cast<long double>(whole) / PowerOfTen(kLargestDivisor) /
            PowerOfTen(-power - kLargestDivisor);
  }
  return negative ? -value : value;
}

// ---------------------------------------------------------------------------------------------
// Readers

namespace {

// Advances the index and gives (number of its token + offset) * scale in extended precision.
// Past the end of the list: run-time error 9, then the empty token.
long double ReadScaled(std::int32_t& index, const TokenList& tokens, float offset, float scale) {
  index = static_cast<std::int32_t>(static_cast<std::uint32_t>(index) + 1u);
  std::string_view token;
  if (index < 0 || index > tokens.count() - 1) {
    RaiseRuntimeError(kSubscriptOutOfRange);
  } else {
    token = tokens[index];
  }
  const long double sum = TokenNumber(token) + static_cast<long double>(offset);
  return sum * static_cast<long double>(scale);
}

// `x` rounded to a whole number in the current rounding mode (ties to even by default), as
// nearbyint does, without its saving and restoring of the floating-point environment: below
// 2^63 in magnitude, adding 2^63 of the same sign leaves no fraction bits in the 64-bit
// significand, so the sum is rounded by the addition itself, and taking 2^63 off again is exact
// (the compiler may not fold the two, as floating-point addition does not associate).
// Larger values, infinities and NaN are already whole (or not numbers) and stay as they are.
long double NearestWhole(long double x) {
  if (!(std::fabs(x) < 0x1p63L)) return x;
  const long double bias = x < 0 ? -0x1p63L : 0x1p63L;
  return (x + bias) - bias;
}

}  // namespace

void SVG_GetSingle(std::int32_t& index, const TokenList& tokens, float offset, float scale,
                   float& value) {
  NameTag tag("SVG_GETS");
  value = static_cast<float>(ReadScaled(index, tokens, offset, scale));
}

void SVG_GetLong(std::int32_t& index, const TokenList& tokens, float offset, float scale,
                 std::int32_t& value) {
  NameTag tag("SVG_GETL");
  const long double product = ReadScaled(index, tokens, offset, scale);
  const long double whole = NearestWhole(product);
  std::int64_t result = 0;
  if (whole >= -0x1p63L && whole < 0x1p63L) result = static_cast<std::int64_t>(whole);
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(result)));
}

void SVG_GetPoint(std::int32_t& index, const TokenList& tokens, float offset_x, float offset_y,
                  float scale, D2D1_POINT_2F& point) {
  NameTag tag("SVG_GETP");
  SVG_GetSingle(index, tokens, offset_x, scale, point.x);
  SVG_GetSingle(index, tokens, offset_y, scale, point.y);
}

void SVG_GetX(std::int32_t& index, const TokenList& tokens, float offset_x, float offset_y,
              float scale, D2D1_POINT_2F& point, const D2D1_POINT_2F& current) {
  NameTag tag("SVG_GETX");
  static_cast<void>(offset_y);
  SVG_GetSingle(index, tokens, offset_x, scale, point.x);
  point.y = current.y;  // read after the store: `current` may be `point` itself
}

void SVG_GetY(std::int32_t& index, const TokenList& tokens, float offset_x, float offset_y,
              float scale, D2D1_POINT_2F& point, const D2D1_POINT_2F& current) {
  NameTag tag("SVG_GETY");
  static_cast<void>(offset_x);
  point.x = current.x;
  SVG_GetSingle(index, tokens, offset_y, scale, point.y);
}

// The copies below run in the documented order, each taking both coordinates of its source as
// they stand at that step, so callers that pass one variable twice see the same sequence.

void SVG_NoPrior(const D2D1_POINT_2F& point, std::int32_t& figure_open, D2D1_POINT_2F& prior,
                 D2D1_POINT_2F& current) {
  NameTag tag("SVG_NOPR");
  const D2D1_POINT_2F new_current = point;
  current = new_current;
  figure_open = 1;
  const D2D1_POINT_2F new_prior = current;
  prior = new_prior;
}

void SVG_Prior(const D2D1_POINT_2F& end_point, const D2D1_POINT_2F& control_point,
               std::int32_t& figure_open, D2D1_POINT_2F& prior, D2D1_POINT_2F& current) {
  NameTag tag("SVG_PRIO");
  figure_open = 1;
  const D2D1_POINT_2F new_current = end_point;
  current = new_current;
  const D2D1_POINT_2F new_prior = control_point;
  prior = new_prior;
}

}  // namespace pathinc
