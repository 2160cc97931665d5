/*
 * Checks what is said about the raw first line before its path data is read: whether it looks like
 * UTF-16, how odd bytes are quoted in messages, and how the warning reads with its file, line and
 * column.
 */
#include "conversion/input_checks.h"

#include <gtest/gtest.h>

#include "diagnostics/run_record.h"

namespace pathinc {
namespace {

using namespace std::string_literals;

TEST(InputChecksTest, Utf16IsToldByItsMarkOrItsZeros) {
  struct Case {
    const char* name;
    std::string line;
    const char* form;
  };
  // The s suffix keeps the zero bytes, at which a plain literal would end. Two literals are split
  // before a "1" because "\01" would be read as one octal escape, the byte 1, instead of a zero
  // and a digit.
  const Case cases[] = {
      {"little-endian mark", "\xFF\xFEM\0 \0"s, "UTF-16 (little-endian, with byte-order mark)"},
      {"big-endian mark", "\xFE\xFF\0M\0 "s, "UTF-16 (big-endian, with byte-order mark)"},
      {"mark alone", "\xFF\xFE"s, "UTF-16 (little-endian, with byte-order mark)"},
      {"little-endian zeros",
       "M\0 \0"
       "1\0"s,
       "UTF-16 (little-endian)"},
      {"big-endian zeros",
       "\0M\0 \0"
       "1"s,
       "UTF-16 (big-endian)"},
      {"ordinary path data", "M 0 0 L 10 0 L 10 10 Z", ""},
      {"empty", "", ""},
      {"one byte", "M", ""},
      {"a stray zero", "M 0\0 0 L 1 1"s, ""},
      {"zeros everywhere", "\0\0\0\0"s, ""},
      {"UTF-8 mark", "\xEF\xBB\xBFM 0 0", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16Form(c.line), c.form) << c.name;
}

TEST(InputChecksTest, QuotedBytesEscapeWhatDoesNotPrint) {
  EXPECT_EQ(QuotedBytes("10-5"), "'10-5'");
  EXPECT_EQ(QuotedBytes("1\t2\x80\x01"), "'1\\t2\\x80\\x01'");
  EXPECT_EQ(QuotedBytes("it's \\"), "'it\\'s \\\\'");
  EXPECT_EQ(QuotedBytes("\r\n\x7F"), "'\\r\\n\\x7F'");
}

TEST(InputChecksTest, FirstLineWarningsNameTheFileAndColumn) {
  const auto found = CheckFirstLine("input/u.txt", "\xFF\xFEM\0"s);
  ASSERT_EQ(found.size(), 1u);
  // A wrong encoding concerns the line as a whole, so the warning points at column 1.
  EXPECT_EQ(FormatDiagnostic(found[0]),
            "input/u.txt:1:1: warning: the file is in UTF-16 (little-endian, with byte-order "
            "mark), which pathinc does not read: save it as UTF-8 or ANSI");
  EXPECT_TRUE(CheckFirstLine("input/w.txt", "M 0 0 L 10 0 L 10 10 Z").empty());
}

}  // namespace
}  // namespace pathinc
