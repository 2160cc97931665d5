// Fuzz target: the path-data scanner and the token number conversion on arbitrary bytes.
//
// Properties checked on every input:
// - the token list is the one that the step-by-step reference rendering of the normalisation
//   gives, token for token;
// - the number conversion never reads outside its token: every token, every prefix of a short
//   token and the raw input are converted from a heap block of exactly their size, so that
//   AddressSanitizer sees a read of one byte too many; the result does not depend on where the
//   bytes live, and it is always finite;
// - a plain decimal token whose value takes one exact scaling (at most 18 significant digits,
//   a power of ten up to 27) converts to the correctly rounded value, as strtold reads it;
// - the readers advance the index by one per number and read (number + offset) * scale; past
//   the last token each read raises exactly one report and reads the number 0.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "pathdata/path_reader.h"
#include "pathdata/scanner.h"
#include "support/path_tokens.h"
#include "support/reference_scanner.h"

namespace pathinc::fuzz {
namespace {

bool SameValue(long double a, long double b) {
  return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

bool SameFloat(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

std::string Show(long double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.21Lg", v);
  return buffer;
}

// The conversion of `bytes` from a heap block that holds exactly them and nothing after.
long double ConvertIsolated(std::string_view bytes) {
  std::unique_ptr<char[]> block(new char[bytes.size()]);
  if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
  return TokenNumber(std::string_view(block.get(), bytes.size()));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of a token of the plain decimal form [sign] digits [. digits] [E|D [sign] digits]
// whose significant digits form an exact whole number scaled by one exact power of ten: then
// the conversion rounds once, and strtold gives the same value. Anything else: nullopt.
std::optional<long double> ExactlyScaledDecimal(std::string_view token) {
  std::size_t i = 0;
  const std::size_t n = token.size();
  std::string text;
  if (i < n && (token[i] == '+' || token[i] == '-')) text += token[i++];
  std::string digits;
  int after_point = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (token[i] == '.' && !point) {
      point = true;
    } else if (IsDigit(token[i])) {
      digits += token[i];
      if (point) ++after_point;
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  int exponent = 0;
  if (i < n && (token[i] == 'E' || token[i] == 'D')) {
    ++i;
    bool negative = false;
    if (i < n && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    const std::size_t first = i;
    while (i < n && IsDigit(token[i]) && i - first < 4)
      exponent = exponent * 10 + (token[i++] - '0');
    if (i == first) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;
  const std::size_t significant = digits.find_first_not_of('0');
  if (significant != std::string::npos && digits.size() - significant > 18) return std::nullopt;
  const int power = exponent - after_point;
  if (power < -27 || power > 27) return std::nullopt;
  text += digits;
  text += "E";
  text += std::to_string(power);
  return std::strtold(text.c_str(), nullptr);
}

void CheckConversion(std::string_view token, std::string_view input) {
  const long double value = TokenNumber(token);
  const long double isolated = ConvertIsolated(token);
  FUZZ_CHECK(SameValue(value, isolated), input,
             "token \"" + Printable(token) + "\": " + Show(value) + " vs " + Show(isolated));
  FUZZ_CHECK(std::isfinite(value), input, "token \"" + Printable(token) + "\": " + Show(value));
  if (const auto expected = ExactlyScaledDecimal(token)) {
    FUZZ_CHECK(SameValue(value, *expected), input,
               "token \"" + Printable(token) + "\": " + Show(value) + ", correctly rounded " +
                   Show(*expected));
  }
  if (token.size() <= 64) {
    for (std::size_t k = 0; k < token.size(); ++k) ConvertIsolated(token.substr(0, k));
  }
}

void CheckTokens(std::string_view text, const TokenList& tokens, std::int32_t count) {
  FUZZ_CHECK(count == tokens.count() && count >= 1, text);
  const std::vector<std::string> reference = testing::ReferencePathTokens(text);
  FUZZ_CHECK(static_cast<std::size_t>(count) == reference.size(), text,
             "count " + std::to_string(count) + ", reference " + std::to_string(reference.size()));
  for (std::int32_t k = 0; k < count; ++k) {
    FUZZ_CHECK(tokens[k] == reference[static_cast<std::size_t>(k)], text,
               "token " + std::to_string(k) + " \"" + Printable(tokens[k]) + "\", reference \"" +
                   Printable(reference[static_cast<std::size_t>(k)]) + "\"");
  }
}

// (number + offset) * scale in extended precision, rounded once to a float.
float Scaled(long double number, float offset, float scale) {
  return static_cast<float>((number + static_cast<long double>(offset)) *
                            static_cast<long double>(scale));
}

void CheckReaders(std::string_view text, const TokenList& tokens, std::int32_t count,
                  testing::ScriptedReporter& reporter) {
  const float offset = -5.0f, scale = 0.1f;
  // Each token in turn.
  Reports raised;
  {
    PathReader r(tokens, Normalisation{scale, offset, offset}, raised);
    for (std::int32_t k = 0; k < count; ++k) {
      const float value = r.Single(offset, scale);
      FUZZ_CHECK(r.index() == k, text);
      FUZZ_CHECK(SameFloat(value, Scaled(TokenNumber(tokens[k]), offset, scale)), text,
                 "token " + std::to_string(k));
    }
  }
  ShowReports(raised);
  FUZZ_CHECK(reporter.shown == 0, text);

  // From the last token on: a point takes the last number and one past the end, or two past
  // the end; H and V read one, the arc flag one more. Every read past the end reports once and
  // reads 0.
  PathReader r(tokens, Normalisation{0.5f, 2.0f, 3.0f}, raised);
  for (std::int32_t k = 0; k < count - 1; ++k) r.NextToken();
  r.NoPrior(D2D1_POINT_2F{7.0f, 9.0f});
  D2D1_POINT_2F p = r.Point();
  ShowReports(raised);
  FUZZ_CHECK(r.index() == count && reporter.shown == 1, text);
  FUZZ_CHECK(SameFloat(p.x, Scaled(TokenNumber(tokens[count - 1]), 2.0f, 0.5f)), text);
  FUZZ_CHECK(p.y == 1.5f, text);
  p = r.Point();
  ShowReports(raised);
  FUZZ_CHECK(r.index() == count + 2 && reporter.shown == 3 && p.x == 1.0f && p.y == 1.5f, text);
  p = r.X();
  ShowReports(raised);
  FUZZ_CHECK(r.index() == count + 3 && reporter.shown == 4 && p.x == 1.0f && p.y == 9.0f, text);
  p = r.Y();
  ShowReports(raised);
  FUZZ_CHECK(r.index() == count + 4 && reporter.shown == 5 && p.x == 7.0f && p.y == 1.5f, text);
  const bool flag = r.Flag();
  ShowReports(raised);
  FUZZ_CHECK(r.index() == count + 5 && reporter.shown == 6 && !flag, text);
}

}  // namespace
}  // namespace pathinc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pathinc;
  using namespace pathinc::fuzz;
  if (size > kMaxInputBytes) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  testing::ScriptedReporter reporter;
  ScopedReporter scope(reporter);

  TokenList tokens;
  std::int32_t count = -1;
  SVG_GetPathTokens(text, tokens, count);
  FUZZ_CHECK(reporter.shown == 0, text);
  CheckTokens(text, tokens, count);
  for (std::int32_t k = 0; k < count; ++k) CheckConversion(tokens[k], text);
  CheckConversion(text, text);  // raw bytes, lower case and blanks included
  CheckReaders(text, tokens, count, reporter);

  // A list that is filled again gives the same tokens as a new one.
  TokenList again;
  std::int32_t count_again = -1;
  SVG_GetPathTokens("M 1 2", again, count_again);
  SVG_GetPathTokens(text, again, count_again);
  CheckTokens(text, again, count_again);

  return 0;
}
