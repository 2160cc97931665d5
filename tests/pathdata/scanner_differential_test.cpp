// The one-pass scanner against the step-by-step normalisation, on random texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pathdata/scanner.h"
#include "support/path_tokens.h"
#include "support/reference_scanner.h"

namespace pathinc {
namespace {

using testing::ReferencePathTokens;

// The count starts at -1 to expose a call that does not write it. Tokens are copied into strings
// because the next scan refills the caller's list. The check is an EXPECT, as an ASSERT cannot
// stand in a function that returns a value.
std::vector<std::string> Production(std::string_view text, TokenList& tokens) {
  std::int32_t count = -1;
  SVG_GetPathTokens(text, tokens, count);
  EXPECT_EQ(count, tokens.count());
  std::vector<std::string> result;
  for (std::int32_t i = 0; i < tokens.count(); ++i) result.emplace_back(tokens[i]);
  return result;
}

// Makes a failing text readable: bytes outside printable ASCII come out in hex, so 0xE9 becomes
// \xe9. Taking them as unsigned char keeps bytes from 128 up from turning negative and indexing
// outside kHex.
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Draws texts from a fixed seed, so a failing run can be repeated. An added or removed draw
// changes the texts that come after it.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : random_(seed) {}

  // n must not be zero, as it is the divisor.
  std::uint32_t Below(std::uint32_t n) { return random_() % n; }

  // A byte biased toward the ones that matter to the splitting.
  char InterestingByte() {
    static constexpr std::string_view kPool =
        "0123456789011001    \t\t,,MLHVCQSTAZmlhvcqstazFFFff01..--++EeDd\r\n";
    // Of 20 draws, about one each gives a high byte, an arbitrary byte and a NUL. The other 17
    // come from the pool, where repeated entries give blanks, 0 and 1 more weight.
    switch (Below(20)) {
      case 0:
        return static_cast<char>(128 + Below(128));
      case 1:
        return static_cast<char>(Below(256));
      case 2:
        return '\0';
      default:
        return kPool[Below(kPool.size())];
    }
  }

  std::string RandomText(std::uint32_t max_length) {
    std::string text;
    const std::uint32_t length = Below(max_length + 1);
    for (std::uint32_t i = 0; i < length; ++i) text += InterestingByte();
    return text;
  }

  std::string Separator() {
    static constexpr std::string_view kBlanks = "   \t,";
    std::string s;
    // One time in four the run may reach 13 blanks, enough for several empty tokens; otherwise it
    // has 0 to 2.
    const std::uint32_t length = Below(4) == 0 ? Below(14) : Below(3);
    for (std::uint32_t i = 0; i < length; ++i) s += kBlanks[Below(kBlanks.size())];
    if (Below(25) == 0) s += Below(2) ? "\r\n" : "\n";
    return s;
  }

  // May return an empty string, when sign, digits, point and exponent are all left out. The
  // separators around it then join into a longer run.
  std::string Number() {
    std::string s;
    if (Below(3) == 0) s += Below(2) ? "-" : "+";
    const std::uint32_t digits = Below(6);
    for (std::uint32_t i = 0; i < digits; ++i) s += static_cast<char>('0' + Below(10));
    if (Below(2)) {
      s += '.';
      for (std::uint32_t i = Below(4); i > 0; --i) s += static_cast<char>('0' + Below(10));
    }
    if (Below(6) == 0) {
      s += "EeDd"[Below(4)];
      if (Below(2)) s += Below(2) ? "-" : "+";
      s += std::to_string(Below(50));
    }
    return s;
  }

  // A path in the mini-language: commands in either case, numbers, fill rules, and separators
  // of every kind (including none).
  std::string RandomPath() {
    static constexpr std::string_view kCommands = "MLHVCQSTAZmlhvcqstaz";
    std::string path = Separator();
    if (Below(4) == 0) path += std::string(Below(2) ? "F" : "f") + (Below(2) ? "0" : "1");
    const std::uint32_t commands = Below(8);
    for (std::uint32_t c = 0; c < commands; ++c) {
      path += Separator();
      path += kCommands[Below(kCommands.size())];
      const std::uint32_t numbers = Below(7);
      for (std::uint32_t k = 0; k < numbers; ++k) {
        path += Separator();
        path += Number();
      }
    }
    path += Separator();
    return path;
  }

 private:
  std::mt19937 random_;
};

TEST(ScannerDifferential, RandomBytesSplitLikeTheReference) {
  Generator generator(0x5eed0001u);
  TokenList tokens;  // reused, as the callers do
  for (int n = 0; n < 40000; ++n) {
    // Every tenth text may have up to 300 bytes and the rest up to 40, so short texts follow long
    // ones and tokens left over from an earlier scan would show.
    const std::string text = generator.RandomText(n % 10 == 0 ? 300 : 40);
    ASSERT_EQ(Production(text, tokens), ReferencePathTokens(text))
        << "text \"" << Printable(text) << "\"";
  }
}

TEST(ScannerDifferential, RandomPathsSplitLikeTheReference) {
  Generator generator(0x5eed0002u);
  TokenList tokens;
  for (int n = 0; n < 20000; ++n) {
    const std::string text = generator.RandomPath();
    ASSERT_EQ(Production(text, tokens), ReferencePathTokens(text))
        << "text \"" << Printable(text) << "\"";
  }
}

TEST(ScannerDifferential, EveryRunLengthAroundEveryKindOfItem) {
  // Runs of 0 to 20 blanks (of mixed kinds) between, before and after numbers and commands.
  const std::vector<std::string> items = {"1", "M", "z", "F0", "f1", "\n", "F"};
  TokenList tokens;
  for (const std::string& left : items) {
    for (const std::string& right : items) {
      for (int run = 0; run <= 20; ++run) {
        std::string blanks;
        for (int i = 0; i < run; ++i) blanks += " \t,"[i % 3];
        for (const std::string& text :
             {left + blanks + right, blanks + left + blanks, left + blanks + right + blanks}) {
          ASSERT_EQ(Production(text, tokens), ReferencePathTokens(text))
              << "text \"" << Printable(text) << "\"";
        }
      }
    }
  }
}

// A text of several megabytes, and a copy of its list.
TEST(ScannerDifferential, ALongTextSplitsLikeTheReference) {
  Generator generator(0x5eed0004u);
  std::string text;
  while (text.size() < (std::size_t{3} << 20)) text += generator.RandomPath();
  TokenList tokens;
  const std::vector<std::string> expected = ReferencePathTokens(text);
  ASSERT_EQ(Production(text, tokens), expected);
  // A copy holds every token, in its own memory.
  TokenList copy;
  copy = tokens;
  // Overwrites the source list; a copy that still viewed its memory would now differ from the
  // expected tokens.
  ScanPathTokens("M 1 2", tokens);
  std::vector<std::string> copied;
  for (std::int32_t i = 0; i < copy.count(); ++i) copied.emplace_back(copy[i]);
  EXPECT_EQ(copied, expected);
}

// Replacement goes from left to right and does not look at its own output: "aaaa" gives "aa", not
// "a". Three blanks give two, one for the pair and one left over, so a pass halves a run and
// rounds odd lengths up.
TEST(ScannerDifferential, ReferenceReplacesWithoutRescanning) {
  EXPECT_EQ(testing::ReplaceEvery("aaaa", "aa", "a"), "aa");
  EXPECT_EQ(testing::ReplaceEvery("   ", "  ", " "), "  ");
  EXPECT_EQ(testing::ReplaceEvery("MM", "M", " M "), " M  M ");
  EXPECT_EQ(testing::ReplaceEvery("", "M", " M "), "");
}

}  // namespace
}  // namespace pathinc
