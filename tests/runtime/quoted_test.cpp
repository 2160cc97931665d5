/*
 * Pins the exact text that EscapedName, Quoted and GroupedCount produce for control bytes,
 * malformed UTF-8 and long input. The table sends one input through both escaping functions,
 * because they part ways on the delimiter and the backslash, which Quoted escapes and EscapedName
 * leaves alone. The later tests use single quotes and cover the cut at kExcerptBytes, where the
 * grouped byte count appears.
 */
#include "runtime/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace pathinc {
namespace {

struct QuoteCase {
  const char* name;
  // A std::string and not a C string, so that the NUL case keeps its full 3 bytes.
  std::string input;
  std::string escaped;  // EscapedName
  std::string quoted;   // Quoted(input, '"')
};

TEST(QuotedTest, EscapesWhatCouldMoveATerminalOrBreakALine) {
  const QuoteCase cases[] = {
      {"plain", "star.txt", "star.txt", "\"star.txt\""},
      {"terminal title and clear", "a\x1B]0;x\a\x1B[2Jb", "a\\x1B]0;x\\x07\\x1B[2Jb",
       "\"a\\x1B]0;x\\x07\\x1B[2Jb\""},
      {"forged line", "x\r\nok: 3 converted", "x\\r\\nok: 3 converted",
       "\"x\\r\\nok: 3 converted\""},
      {"tab and delete", "a\tb\x7F", "a\\tb\\x7F", "\"a\\tb\\x7F\""},
      {"valid UTF-8 stays", "caf\xC3\xA9 \xE6\x97\xA5", "caf\xC3\xA9 \xE6\x97\xA5",
       "\"caf\xC3\xA9 \xE6\x97\xA5\""},
      {"invalid UTF-8", "caf\xE9", "caf\\xE9", "\"caf\\xE9\""},
      {"C1 control CSI", "a\xC2\x9B" "2J\xC2\xA0", "a\\xC2\\x9B2J\xC2\xA0", "\"a\\xC2\\x9B2J\xC2\xA0\""},
      {"overlong slash", "\xC0\xAF", "\\xC0\\xAF", "\"\\xC0\\xAF\""},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\"\\xED\\xA0\\x80\""},
      {"cut sequence", "\xE6\x97", "\\xE6\\x97", "\"\\xE6\\x97\""},
      {"quote and backslash", "a\"b\\c", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"NUL", std::string("a\0b", 3), "a\\x00b", "\"a\\x00b\""},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapedName(c.input), c.escaped);
    EXPECT_EQ(Quoted(c.input, '"'), c.quoted);
  }
}

TEST(QuotedTest, LongTextsAreCutWithTheirLength) {
  const std::string huge(20 * 1024 * 1024, 'M');
  // The ellipsis stands inside the closing quote, and the count is that of the whole input: 20 *
  // 1024 * 1024 = 20,971,520.
  EXPECT_EQ(Quoted(huge), "'" + std::string(kExcerptBytes, 'M') + "\xE2\x80\xA6' (20,971,520 bytes)");
  // A text of exactly the limit is not cut, so it gets neither ellipsis nor count.
  EXPECT_EQ(Quoted(std::string(kExcerptBytes, 'a')), "'" + std::string(kExcerptBytes, 'a') + "'");
  // A cut never splits a UTF-8 sequence: 79 bytes and a 3-byte character stop before it.
  const std::string text = std::string(kExcerptBytes - 1, 'a') + "\xE6\x97\xA5" + "b";
  // The count includes what was left out: 79 + 3 + 1 = 83.
  EXPECT_EQ(Quoted(text), "'" + std::string(kExcerptBytes - 1, 'a') + "\xE2\x80\xA6' (83 bytes)");
  // Escapes count by the bytes they stand for, so a line of control bytes stays bounded.
  EXPECT_LE(Quoted(std::string(100000, '\x1B')).size(), 4 * kExcerptBytes + 32);
}

TEST(QuotedTest, AsciiOnlyEscapesEveryByteFromDelete) {
  // The last argument turns even valid UTF-8 into escapes, while the tab keeps its short form.
  EXPECT_EQ(Quoted("1\t2\xC3\xA9", '\'', true), "'1\\t2\\xC3\\xA9'");
}

TEST(QuotedTest, GroupedCount) {
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(1000), "1,000");
  EXPECT_EQ(GroupedCount(20971520), "20,971,520");
}

}  // namespace
}  // namespace pathinc
