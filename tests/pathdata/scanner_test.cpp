/*
 * Checks the splitting of path texts into tokens and the conversion of a token into a long double.
 * The first half drives SVG_GetPathTokens and GetPathTokensWithin, compares the lists with tables,
 * and looks at what a TokenList owns and what a new or failed scan leaves in it. The second half
 * calls TokenNumber and TokenNumberExtent directly, against a shared table, against strtold, and
 * against a second spelling of the same number. Expected numbers are long double literals, because
 * a double would lose digits that the tests compare.
 */
#include "pathdata/scanner.h"
#include "support/path_tokens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/errors.h"
#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

using testing::RecordingScope;

// `head`, `count` copies of `c`, then `tail`. Built by appending: GCC 12's -Wrestrict misreads
// a literal prepended to a temporary string at -O3.
std::string Repeated(std::string_view head, std::size_t count, char c, std::string_view tail = {}) {
  std::string text(head);
  text.append(count, c).append(tail);
  return text;
}

// Copies the tokens, which are views into the list: Tokenise returns the result after its own list
// is gone.
std::vector<std::string> ToVector(const TokenList& tokens) {
  std::vector<std::string> result;
  for (std::int32_t i = 0; i < tokens.count(); ++i) result.emplace_back(tokens[i]);
  return result;
}

// Tokenises `text` and checks that the count it returns matches the list.
std::vector<std::string> Tokenise(std::string_view text) {
  TokenList tokens;
  // Starts at a value no list can have as its size, so a count left unwritten fails the
  // comparison.
  std::int32_t count = -7;
  SVG_GetPathTokens(text, tokens, count);
  EXPECT_EQ(count, tokens.count());
  return ToVector(tokens);
}

// ---------------------------------------------------------------------------------------------
// Tokenising

struct TokeniseCase {
  const char* name;
  // A std::string, so that the text may hold a NUL. In that case the literal is broken after "\0",
  // because "\02" would be read as one octal escape.
  std::string input;
  std::vector<std::string> expected;
};

// GoogleTest finds this overload through the namespace of the type and shows the case name in its
// messages.
void PrintTo(const TokeniseCase& c, std::ostream* os) {
  *os << c.name;
}

class ScannerTokens : public ::testing::TestWithParam<TokeniseCase> {};

TEST_P(ScannerTokens, SplitsAsTheNormalisationDoes) {
  const TokeniseCase& c = GetParam();
  EXPECT_EQ(Tokenise(c.input), c.expected);
}

using namespace std::string_literals;

// A command adds a blank on each side of itself. A run of n blanks inside the text then shrinks to
// n / 4, rounded up, and each blank after the first leaves an empty token. Five blanks between
// numbers shrink to 2 and leave one empty token; nine shrink to 3 and leave two. Between "10" and
// "L" four blanks become five and leave one, while three become four and leave none. Runs at
// either end vanish, and a text of blanks alone gives a single empty token.
INSTANTIATE_TEST_SUITE_P(
    ScannerEdgeCases, ScannerTokens,
    ::testing::Values(
        TokeniseCase{
            "LowerCaseCommands", "m 10 20 l 30 40 z", {"M", "10", "20", "L", "30", "40", "Z"}},
        TokeniseCase{"CommasAndLetters", "M10,20L30,40", {"M", "10", "20", "L", "30", "40"}},
        TokeniseCase{
            "EveryCommandLetter", "mlhvcqstaz", {"M", "L", "H", "V", "C", "Q", "S", "T", "A", "Z"}},
        TokeniseCase{"MinusDoesNotSeparate", "M10-20", {"M", "10-20"}},
        TokeniseCase{"SignsAndExponentsStayInside", "1E+5D-3 +2e", {"1E+5D-3", "+2E"}},
        TokeniseCase{"FillRuleFirst", "F1M0,0", {"F1", "M", "0", "0"}},
        TokeniseCase{"FillRuleLowerCase", "f0m1", {"F0", "M", "1"}},
        TokeniseCase{"FillRuleInsideNumbers", "0F01F1", {"0", "F0", "1", "F1"}},
        TokeniseCase{"FWithoutItsDigitIsOrdinary", "F2 FF0 1F F", {"F2", "F", "F0", "1F", "F"}},
        TokeniseCase{"ThreeBlanksBeforeCommand", "10   L", {"10", "L"}},
        TokeniseCase{"FourBlanksBeforeCommand", "10    L", {"10", "", "L"}},
        TokeniseCase{"FourBlanksAfterCommand", "L    10", {"L", "", "10"}},
        TokeniseCase{"TwoBlanksBetweenCommands", "Z  M", {"Z", "M"}},
        TokeniseCase{"ThreeBlanksBetweenCommands", "Z   M", {"Z", "", "M"}},
        TokeniseCase{"AdjacentCommands", "ZZ", {"Z", "Z"}},
        TokeniseCase{
            "FiveBlanksBeforeL", "M 10 10     L 20 20", {"M", "10", "10", "", "L", "20", "20"}},
        TokeniseCase{"FourBlanksBetweenNumbers", "1    2", {"1", "2"}},
        TokeniseCase{"FiveBlanksBetweenNumbers", "1     2", {"1", "", "2"}},
        TokeniseCase{"EightBlanksBetweenNumbers", "1        2", {"1", "", "2"}},
        TokeniseCase{"NineBlanksBetweenNumbers", "1         2", {"1", "", "", "2"}},
        TokeniseCase{"DoubleComma", "1,,2", {"1", "2"}},
        TokeniseCase{"FiveMixedBlanks", "1, , ,2", {"1", "", "2"}},
        TokeniseCase{"FiveTabs", "1\t\t\t\t\t2", {"1", "", "2"}},
        TokeniseCase{"EmptyText", "", {""}}, TokeniseCase{"BlanksOnly", " \t, ,\t,,   ", {""}},
        TokeniseCase{"LeadingAndTrailingRunsVanish", "          M 1          ", {"M", "1"}},
        TokeniseCase{"LineFeedBetweenCommands", "Z\nM 0 0", {"Z", "M", "0", "0"}},
        TokeniseCase{"LineFeedSeparatesNumbers", "10\n20 5\n", {"10", "20", "5"}},
        TokeniseCase{"LineFeedsCountAsBlanksInRuns", "1\n\n\n\n\n2", {"1", "", "2"}},
        TokeniseCase{"CarriageReturnIsNoBlank", " \r\n1\r ", {"\r", "1\r"}},
        TokeniseCase{"NulIsOrdinary",
                     "1\0"
                     "2 3"s,
                     {"1\0"
                      "2"s,
                      "3"}},
        TokeniseCase{"HighBytesUnchanged", "\xe9m\xff\xb5", {"\xe9", "M", "\xff\xb5"}},
        TokeniseCase{"OtherLettersUpperCased", "1px,2e3", {"1PX", "2E3"}}),
    [](const ::testing::TestParamInfo<TokeniseCase>& info) {
      // Becomes the suffix of the test's name, so a case name must be unique in its table and made
      // of plain letters and digits.
      return std::string(info.param.name);
    });

TEST(ScannerList, TokensViewTheListsOwnCopy) {
  std::string text = "m1,2z";
  TokenList tokens;
  std::int32_t count = 0;
  SVG_GetPathTokens(text, tokens, count);
  // The length stays the same, so the characters are overwritten in place; a token that viewed the
  // caller's text would now read as "#".
  text.assign(text.size(), '#');
  EXPECT_EQ(ToVector(tokens), (std::vector<std::string>{"M", "1", "2", "Z"}));
}

TEST(ScannerList, ATokenOfTheListItselfCanBeScannedAgain) {
  TokenList tokens;
  std::int32_t count = 0;
  SVG_GetPathTokens("p1\rxy,2 z", tokens, count);
  ASSERT_EQ(ToVector(tokens), (std::vector<std::string>{"P1\rXY", "2", "Z"}));
  // The text passed in belongs to the list being refilled, so its bytes must be taken over before
  // the old contents go. The carriage return is no blank, which is why the token comes back whole.
  SVG_GetPathTokens(tokens[0], tokens, count);
  EXPECT_EQ(ToVector(tokens), std::vector<std::string>{"P1\rXY"});
}

TEST(ScannerList, ANewCallDiscardsTheOldTokens) {
  TokenList tokens;
  std::int32_t count = 0;
  SVG_GetPathTokens("M 1 2 L 3 4 L 5 6 Z", tokens, count);
  ASSERT_EQ(count, 10);
  // An empty text still yields one empty token, so the count is 1 and not 0.
  SVG_GetPathTokens("", tokens, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ToVector(tokens), std::vector<std::string>{""});
  SVG_GetPathTokens("h 7", tokens, count);
  EXPECT_EQ(ToVector(tokens), (std::vector<std::string>{"H", "7"}));
}

// Numbers read once stand for their tokens exactly as the tokens do, go with a copy of the
// list, and are forgotten by the next scan into it.
TEST(ScannerList, NumbersReadOnceAreTheTokensOwnUntilTheNextScan) {
  TokenList tokens;
  std::int32_t count = 0;
  SVG_GetPathTokens("M 1.5 -2 L &O17 1E3, .1 z", tokens, count);
  ASSERT_EQ(count, 8);
  std::vector<long double> each;
  // Converts each token directly, as the measure for Number() both before and after ReadNumbers().
  for (std::int32_t i = 0; i < count; ++i) each.push_back(TokenNumber(tokens[i]));
  for (std::int32_t i = 0; i < count; ++i) EXPECT_EQ(tokens.Number(i), each[i]) << i;
  // The copy below is made after this call, so it has to carry the numbers along with the tokens.
  tokens.ReadNumbers();
  const TokenList copy = tokens;
  for (std::int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(tokens.Number(i), each[i]) << i;
    EXPECT_EQ(copy.Number(i), each[i]) << i;
  }
  EXPECT_EQ(tokens.Number(4), 15.0L);
  EXPECT_EQ(tokens.Number(6), 0.1L);

  // If the earlier numbers were kept, token 0 would still answer 0, from "M", and token 1 would
  // answer 1.5.
  SVG_GetPathTokens("7 8 h", tokens, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(tokens.Number(0), 7.0L);
  EXPECT_EQ(tokens.Number(1), 8.0L);
  // Reads 7, 8 and 0 ahead, so that the failing scan below has something to forget: its one empty
  // token must answer 0, not 7.
  tokens.ReadNumbers();
  {
    RecordingScope scope;
    GetPathTokensWithin("12345", tokens, count, {4, 100});  // too long a text: the empty list
    ASSERT_EQ(count, 1);
    EXPECT_EQ(tokens.Number(0), 0.0L);
  }
  SVG_GetPathTokens("v 4", tokens, count);
  EXPECT_EQ(tokens.Number(1), 4.0L);
}

TEST(ScannerList, LongInputsAreScannedInOnePass) {
  // 4 MB of commands, then a run of four million blanks (999999 empty tokens).
  const std::string unit = "m10,20l30 40z\t";
  std::string text;
  const int repeats = 300000;
  text.reserve(unit.size() * repeats + 4000010);
  for (int i = 0; i < repeats; ++i) text += unit;
  text += "1";
  text.append(4000000, ' ');
  text += "2";
  TokenList tokens;
  std::int32_t count = 0;
  SVG_GetPathTokens(text, tokens, count);
  // A unit gives seven tokens and no empty one, since z, the tab and the next m make a run of only
  // three blanks. After the units come "1", the 4000000 / 4 - 1 empty tokens, and "2".
  ASSERT_EQ(count, repeats * 7 + 1 + 999999 + 1);
  EXPECT_EQ(tokens[7 * 1234 + 2], "20");
  EXPECT_EQ(tokens[repeats * 7 - 1], "Z");
  EXPECT_EQ(tokens[repeats * 7], "1");
  EXPECT_EQ(tokens[repeats * 7 + 1], "");
  EXPECT_EQ(tokens[count - 2], "");
  EXPECT_EQ(tokens[count - 1], "2");
}

class ScannerLimits : public ::testing::Test {
 protected:
  // The limits are the longest text in bytes, then the largest number of tokens.
  std::vector<std::string> Scan(std::string_view text, TokenListLimits limits) {
    TokenList tokens;
    std::int32_t count = -1;
    GetPathTokensWithin(text, tokens, count, limits);
    EXPECT_EQ(count, tokens.count());
    return ToVector(tokens);
  }
  RecordingScope scope_;
};

TEST_F(ScannerLimits, WithinTheBoundsNothingIsReported) {
  // Exactly at both bounds, with 5 bytes and 3 tokens, so the limits are inclusive.
  EXPECT_EQ(Scan("1 2 3", {5, 3}), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(scope_.reporter.reports.empty());
}

TEST_F(ScannerLimits, TooManyTokensIsOutOfMemory) {
  EXPECT_EQ(Scan("1 2 3 4", {100, 3}), std::vector<std::string>{""});
  // Empty tokens count towards the limit too: 20 blanks shrink to 5 and leave 4, which with the
  // two numbers makes six tokens in only 22 bytes.
  EXPECT_EQ(Scan(Repeated("1", 20, ' ', "2"), {100, 3}), std::vector<std::string>{""});
  EXPECT_EQ(scope_.reporter.reports,
            std::vector<std::string>(2, ComposeReport(kOutOfMemory, "SVG_GETP")));
}

TEST_F(ScannerLimits, TooLongATextIsOutOfMemory) {
  // Five bytes against a limit of four. The text would be a single token, so its length alone
  // decides here.
  EXPECT_EQ(Scan("12345", {4, 100}), std::vector<std::string>{""});
  EXPECT_EQ(scope_.reporter.Tags(), std::vector<std::string>{"SVG_GETP"});
  EXPECT_EQ(scope_.reporter.Headlines(),
            std::vector<std::string>{"Untrapped Error #7 (Out of memory)"});
}

TEST_F(ScannerLimits, AFailedCallStillDiscardsTheOldList) {
  TokenList tokens;
  std::int32_t count = 0;
  GetPathTokensWithin("M 1 2", tokens, count, {100, 100});
  ASSERT_EQ(count, 3);
  // Four tokens exceed the limit of two. The list must then hold the single empty token, neither
  // the three tokens of the first call nor the first two of this one.
  GetPathTokensWithin("1 2 3 4", tokens, count, {100, 2});
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ToVector(tokens), std::vector<std::string>{""});
}

// ---------------------------------------------------------------------------------------------
// Token numbers

struct NumberCase {
  const char* name;
  std::string token;
  long double expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

class TokenNumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TokenNumberTable, ConvertsExactly) {
  const NumberCase& c = GetParam();
  const long double actual = TokenNumber(c.token);
  EXPECT_EQ(actual, c.expected) << "token \"" << c.token << "\"";
  // EXPECT_EQ takes -0 and 0 as equal, so the sign needs its own check: "-" and "--5" must give
  // -0.
  EXPECT_EQ(std::signbit(actual), std::signbit(c.expected)) << "token \"" << c.token << "\"";
}

// The result for magnitudes of 10^4932 and above, with the sign of the token. The largest x87 long
// double is about 1.19 * 10^4932, so "1E4932" gives this value although it could be represented.
constexpr long double kTwoTo127 = 0x1p127L;  // 1.7014118346046923E+38
// 10^4931 composed as the conversion composes it: 10^3 * 10^64 * 10^256 * 10^512 * 10^4096.
constexpr long double kTenTo4931 = 1e3L * 1e64L * 1e256L * 1e512L * 1e4096L;

// Digits after the 18th significant one only move the point: 12345678901234567890 becomes
// 123456789012345678 * 10^2. An octal number is signed at the width it fills: &O177777 is -1 in 16
// bits, while a leading zero or a "&" or "?" behind it gives 65535. At 32 bits one "&" still
// leaves &O20000000000 at -2^31, and two make it 2^31. More than 64 significant bits give 0.
// TwoStepDivision divides by 10^4931 and then by 10^19, as 10^4950 is beyond a long double.
INSTANTIATE_TEST_SUITE_P(
    TokenNumberRules, TokenNumberTable,
    ::testing::Values(
        // The worked examples.
        NumberCase{"Whole", "10", 10.0L}, NumberCase{"Negative", "-2.5", -2.5L},
        NumberCase{"NoWholePart", ".5", 0.5L}, NumberCase{"NoFraction", "5.", 5.0L},
        NumberCase{"Plus", "+7", 7.0L}, NumberCase{"NegativeExponent", "1.5E-3", 0.0015L},
        NumberCase{"ExponentD", "2D2", 200.0L}, NumberCase{"BareExponentLetter", "1E", 1.0L},
        NumberCase{"MinusEndsNumber", "10-5", 10.0L}, NumberCase{"SecondPointEnds", "1.5.5", 1.5L},
        NumberCase{"PointEndsExponent", "1.2E3.4", 1200.0L}, NumberCase{"LetterEnds", "3PX", 3.0L},
        NumberCase{"Empty", "", 0.0L}, NumberCase{"PointOnly", ".", 0.0L},
        NumberCase{"ExponentOnly", "E5", 0.0L}, NumberCase{"MinusOnly", "-", -0.0L},
        NumberCase{"DoubleMinus", "--5", -0.0L}, NumberCase{"MinusZero", "-0", -0.0L},
        NumberCase{"TwentyDigits", "12345678901234567890", 12345678901234567800.0L},
        NumberCase{"HugeExponent", "1E5000", kTwoTo127},
        NumberCase{"TinyExponent", "1E-5000", 0.0L}, NumberCase{"OctalO", "&O17", 15.0L},
        NumberCase{"OctalBare", "&17", 15.0L}, NumberCase{"Binary", "&B101", 5.0L},
        NumberCase{"Octal16BitNegative", "&O177777", -1.0L},
        NumberCase{"OctalLeadingZero", "&O0177777", 65535.0L},
        NumberCase{"OctalAmpersand", "&O177777&", 65535.0L},
        NumberCase{"OctalQuestion", "&O177777?", 65535.0L},
        NumberCase{"Octal32BitNegative", "&O37777777777", -1.0L},
        NumberCase{"OctalDoubleAmpersand", "&O37777777777&&", 4294967295.0L},
        NumberCase{"OctalNoDigits", "&O", 0.0L}, NumberCase{"OctalBadDigit", "&9", 0.0L},
        NumberCase{"AmpersandOnly", "&", 0.0L},
        // Leading blanks, line ends and letters.
        NumberCase{"LeadingWhitespace", " \t\r\n-3", -3.0L},
        NumberCase{"TrailingLineFeed", "7\r\n", 7.0L},
        NumberCase{"LowerCaseExponents", "2e2", 200.0L}, NumberCase{"LowerD", "2d+2", 200.0L},
        NumberCase{"ExponentSignOnly", "1E-", 1.0L}, NumberCase{"PlusOnly", "+", 0.0L},
        NumberCase{"MinusPointZero", "-.0E7", -0.0L}, NumberCase{"BlanksOnly", "  ", 0.0L},
        NumberCase{"ZeroTimesHugePower", "0E5000", 0.0L},
        NumberCase{"MinusZeroTimesHugePower", "-0.000E5000", -0.0L},
        // 18 significant digits, later ones dropped without rounding.
        NumberCase{"Nines", "99999999999999999999", 99999999999999999900.0L},
        NumberCase{"LeadingZerosNotSignificant", "0000000000001234567890123456789",
                   1234567890123456780.0L},
        NumberCase{"FractionTruncated", "0.1234567890123456789", 123456789012345678.0L / 1e18L},
        NumberCase{"DroppedDigitsMoveThePoint", "1000000000000000000000000000000E-30", 1.0L},
        NumberCase{"SmallFraction", "0.0000000000000000000001", 1e-22L},
        // The range limits, decided on the decimal magnitude.
        NumberCase{"AtUpperLimit", "1E4932", kTwoTo127},
        NumberCase{"AtUpperLimitFraction", "0.1E4933", kTwoTo127},
        NumberCase{"AtUpperLimitTwoDigits", "10E4931", kTwoTo127},
        NumberCase{"NegativeHuge", "-1E5000", -kTwoTo127},
        NumberCase{"ExponentCapped", "1E99999999999999999999999", kTwoTo127},
        // The cap applies to the exponent as written, before the dropped digits move the point.
        NumberCase{"ExponentCappedBeforeDroppedDigits", Repeated("1", 20000, '0', "E-20000"),
                   kTwoTo127},
        NumberCase{"JustBelowUpperLimit", "9.99E4931",
                   999.0L * (10.0L * 1e64L * 1e256L * 1e512L * 1e4096L)},
        NumberCase{"LargestSinglePower", "1E4931", kTenTo4931},
        NumberCase{"BelowLowerLimit", "0.99E-4933", 0.0L},
        NumberCase{"NegativeBelowLowerLimit", "-1E-99999", -0.0L},
        NumberCase{"TwoStepDivision", "123456789012345678E-4950",
                   123456789012345678.0L / kTenTo4931 / 1e19L},
        // Based whole numbers.
        NumberCase{"BinaryNoDigits", "&B", 0.0L}, NumberCase{"BinaryBadDigit", "&B2", 0.0L},
        NumberCase{"BinaryStopsAtOtherDigit", "&B1012", 5.0L},
        NumberCase{"BasedAfterBlanks", " \r&O17X", 15.0L},
        NumberCase{"SignBeforeAmpersand", "-&O17", -0.0L},
        NumberCase{"OctalFromZero", "&0177777", 65535.0L},
        NumberCase{"Octal2To15", "&O100000", -32768.0L},
        NumberCase{"Octal2To15Ampersand", "&O100000&", 32768.0L},
        NumberCase{"Octal2To15Minus1", "&O77777", 32767.0L},
        NumberCase{"Octal16BitDoubleAmpersand", "&O177777&&", 65535.0L},
        NumberCase{"Octal2To31", "&O20000000000", -2147483648.0L},
        NumberCase{"Octal2To31Ampersand", "&O20000000000&", -2147483648.0L},
        NumberCase{"Octal2To31DoubleAmpersand", "&O20000000000&&", 2147483648.0L},
        NumberCase{"Octal2To32", "&O40000000000", 4294967296.0L},
        NumberCase{"Octal64Bits", "&O1777777777777777777777", -1.0L},
        NumberCase{"Octal64BitsQuestion", "&O1777777777777777777777?", 0.0L},
        NumberCase{"Octal63BitsQuestion", "&O777777777777777777777?", 9223372036854775807.0L},
        NumberCase{"Octal66Bits", "&O7777777777777777777777", 0.0L},
        NumberCase{"Binary64Ones", Repeated("&B", 64, '1'), -1.0L},
        NumberCase{"Binary65Ones", Repeated("&B", 65, '1'), 0.0L},
        NumberCase{"BinaryLeadingZerosDoNotCount", Repeated("&B0", 64, '1'), -1.0L},
        // Short numbers, read a word at a time: up to eight bytes after the sign.
        NumberCase{"EightDigits", "12345678", 12345678.0L},
        NumberCase{"EightBytesWithPoint", "-1234.567", -1234.567L},
        NumberCase{"PointFirstSevenDigits", "+.1234567", 0.1234567L},
        NumberCase{"PointLast", "1234567.", 1234567.0L},
        NumberCase{"EightZeros", "-00000000", -0.0L},
        NumberCase{"LeadingZerosAfterPoint", "0.000001", 0.000001L},
        NumberCase{"NineDigits", "123456789", 123456789.0L},
        NumberCase{"TwoPointsInEightBytes", "1.2.3", 1.2L}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(TokenNumberPowers, LargePowersAreCorrectlyRounded) {
  // The exponent doubles from 8 to 4096. Larger powers are composed of such factors, as kTenTo4931
  // shows, so an error in one of them would spoil many other values.
  for (int k = 8; k <= 4096; k *= 2) {
    const std::string token = std::string("1E").append(std::to_string(k));
    EXPECT_EQ(TokenNumber(token), std::strtold(token.c_str(), nullptr)) << token;
  }
}

TEST(TokenNumberPowers, ExactPowersGiveCorrectlyRoundedValues) {
  // Up to 18 digits and a power of ten of at most 27 either way: one operation on exact
  // operands, so the result is the correctly rounded decimal value.
  std::mt19937 random(20240611);
  for (int n = 0; n < 20000; ++n) {
    const int length = 1 + static_cast<int>(random() % 18);
    // The first digit is never zero, so length is the number of significant digits.
    std::string digits(1, static_cast<char>('1' + random() % 9));
    for (int i = 1; i < length; ++i) digits += static_cast<char>('0' + random() % 10);
    const int point = static_cast<int>(random() % (length + 1));
    // Ranges from -27 to 27. 10^27 is exact in an x87 long double because 5^27 is below 2^64, the
    // span of its mantissa.
    const int power = static_cast<int>(random() % 55) - 27;
    // Makes up for the digits placed behind the point, so that the value is the digits as a whole
    // number times 10^power. For 1234 with point 1 and power 2 the token is "1.234E5", which is
    // 1234 * 10^2.
    const int exponent = power + (length - point);
    std::string token = random() % 2 ? "-" : "";
    token.append(digits, 0, point).append(".").append(digits, point);
    token.append(random() % 2 ? "E" : "D").append(std::to_string(exponent));
    std::string c_form = token;
    // strtold does not know D as an exponent letter. The token holds exactly one E or D, so the
    // first one found is the right one.
    c_form[c_form.find_first_of("ED")] = 'e';
    EXPECT_EQ(TokenNumber(token), std::strtold(c_form.c_str(), nullptr)) << token;
  }
}

// An exponent letter without digits adds nothing to a number, and takes a token past the
// word-at-a-time reading of short numbers, to the byte by byte one: both must give the same
// value, bit for bit. Every token of up to five bytes of digits, points and signs, and random
// ones of six to ten.
TEST(TokenNumberShort, SameValueWithABareExponentLetter) {
  const std::string_view alphabet = "0123456789.-+";
  const auto same = [](const std::string& token) {
    const long double word = TokenNumber(token);
    const long double bytes = TokenNumber(token + "E");
    // An x87 long double keeps its value in the first 10 bytes; the rest is padding and may differ
    // between equal values. Comparing bytes also tells -0 from 0.
    return std::memcmp(&word, &bytes, 10) == 0;
  };
  std::string token;
  std::vector<std::size_t> at;
  // Counts the mismatches of both loops together. Only the first five are printed, so that one
  // broken rule does not flood the output.
  std::size_t differ = 0;
  // Gives 13 + 13^2 + 13^3 + 13^4 + 13^5 = 402233 tokens.
  for (std::size_t length = 1; length <= 5; ++length) {
    // Holds one index into the alphabet for each position, counted up like an odometer from all
    // zeros.
    at.assign(length, 0);
    for (;;) {
      token.clear();
      for (const std::size_t i : at) token += alphabet[i];
      if (!same(token) && differ++ < 5) ADD_FAILURE() << "token \"" << token << "\"";
      // Steps the last position; one that reaches the end of the alphabet goes back to 0 and
      // carries to its left. At length 2, "0+" is followed by "10". After "++" every position
      // wraps, k reaches 0 and this length is done.
      std::size_t k = length;
      while (k > 0 && ++at[k - 1] == alphabet.size()) at[--k] = 0;
      if (k == 0) break;
    }
  }
  std::mt19937 random(20261214);
  for (int n = 0; n < 200000; ++n) {
    token.clear();
    // Six to ten bytes lie on both sides of the limit for the word-at-a-time reading, eight bytes
    // after the sign.
    const int length = 6 + static_cast<int>(random() % 5);
    for (int i = 0; i < length; ++i) {
      // Out of 100, 85 draws give a digit, 10 a point, 3 a minus and 2 a plus. Signs are rare
      // because one inside a number ends it, and the bytes behind it would go untested.
      const unsigned r = random() % 100;
      token += r < 85 ? static_cast<char>('0' + r % 10) : r < 95 ? '.' : r < 98 ? '-' : '+';
    }
    if (!same(token) && differ++ < 5) ADD_FAILURE() << "token \"" << token << "\"";
  }
  EXPECT_EQ(differ, 0u);
}

TEST(TokenNumberPowers, SmallestValuesStayNonZero) {
  // This is the lower limit itself: 0.99E-4933 in the table already gives zero. The value lies
  // below the smallest normal long double, about 3.4 * 10^-4932, so it is held as a denormal.
  const long double smallest = TokenNumber("1E-4933");
  EXPECT_GT(smallest, 0.0L);
  EXPECT_LT(smallest, 1e-4932L);
  // The same magnitude written with a fraction: the limit goes by the value, not by the exponent
  // as written.
  EXPECT_EQ(TokenNumber("0.000001E-4927"), smallest);
}

// What the conversion takes of each token of the table is enough for its whole value: the
// bytes it leaves out are dropped indeed, and a token it finds no digit in stands for zero.
TEST_P(TokenNumberTable, ItsExtentHoldsTheWholeValue) {
  const NumberCase& c = GetParam();
  const NumberExtent extent = TokenNumberExtent(c.token);
  // substr cuts a length that runs past the end, so without this check an extent that is too long
  // would go unnoticed.
  ASSERT_LE(extent.length, c.token.size());
  const long double whole = TokenNumber(c.token);
  const long double part = TokenNumber(std::string_view(c.token).substr(0, extent.length));
  EXPECT_EQ(part, whole) << "token \"" << c.token << "\"";
  EXPECT_EQ(std::signbit(part), std::signbit(whole)) << "token \"" << c.token << "\"";
  // The reverse does not hold: "-0" has a digit and is zero as well.
  if (!extent.has_digits) {
    EXPECT_EQ(whole, 0.0L) << "token \"" << c.token << "\"";
  }
}

TEST(TokenNumberExtent, TakesWhatTheConversionReads) {
  struct Case {
    std::string token;
    // The bytes taken from the start of the token, leading blanks included, so " \t-3" gives 4.
    // Blanks behind the number count only when nothing follows them: "7\r\n" gives 3, but "10\n20"
    // gives 2.
    std::size_t length;
    // False when no digit was taken, even if other bytes were: "-" has length 1, and "&9" gives up
    // its ampersand alone because 9 is no octal digit.
    bool has_digits;
  };
  const Case cases[] = {
      // Whole numbers in every form the conversion knows.
      {"10", 2, true},
      {"-2.5", 4, true},
      {".5", 2, true},
      {"5.", 2, true},
      {"+7", 2, true},
      {"1.5E-3", 6, true},
      {"2d+2", 4, true},
      {"1E", 2, true},
      {"1E-", 3, true},
      {"0E5", 3, true},  // a zero mantissa's exponent changes nothing
      {"-0", 2, true},
      {"&O17", 4, true},
      {"&B101", 5, true},
      {"&O177777&", 9, true},
      {"&O37777777777&&", 15, true},
      {"&O177777?", 9, true},
      {" \t-3", 4, true},
      {"7\r\n", 3, true},  // blanks at the end lose nothing
      // A beginning only.
      {"10-5", 2, true},
      {".5.5", 2, true},
      {"1.5.5", 3, true},
      {"3PX", 1, true},
      {"2.5.7", 3, true},
      {"1.2E3.4", 5, true},
      {"10\n20", 2, true},
      {"&O17X", 4, true},
      {"&B12", 3, true},
      // No number at all.
      {"", 0, false},
      {"-", 1, false},
      {"+", 1, false},
      {".", 1, false},
      {"-.", 2, false},
      {"--5", 1, false},
      {"E5", 0, false},
      {"PX", 0, false},
      {"L", 0, false},
      {"-&O17", 1, false},
      {"&", 1, false},
      {"&O", 2, false},
      {"&9", 1, false},
  };
  for (const Case& c : cases) {
    const NumberExtent extent = TokenNumberExtent(c.token);
    EXPECT_EQ(extent.length, c.length) << "token \"" << c.token << "\"";
    EXPECT_EQ(extent.has_digits, c.has_digits) << "token \"" << c.token << "\"";
  }
}

TEST(TokenNumberBounds, NeverReadsPastTheView) {
  // The view ends before the exponent, the digits and the suffix that follow in memory.
  const std::string backing = "12E5 &O177777& 1.5";
  // The view is "12E", an exponent letter without digits. Reading one byte further would make it
  // 12E5, which is 1200000.
  EXPECT_EQ(TokenNumber(std::string_view(backing).substr(0, 3)), 12.0L);
  EXPECT_EQ(TokenNumber(std::string_view(backing).substr(0, 1)), 1.0L);
  // The view is "&O177777", so 16 bits are read as signed. The "&" just behind it would turn the
  // result into 65535.
  EXPECT_EQ(TokenNumber(std::string_view(backing).substr(5, 8)), -1.0L);
  // The view is "1."; taking in the 5 behind it would give 1.5.
  EXPECT_EQ(TokenNumber(std::string_view(backing).substr(15, 2)), 1.0L);
}

}  // namespace
}  // namespace pathinc
