#include "runtime/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace pathinc {
namespace {

struct NameCase {
  std::u16string wide;
  std::string utf8;
};

// Latin-1 outside ASCII, Greek, CJK, a character beyond the 16-bit plane, and the surrogates
// without partner that a Windows name may hold: each has one 8-bit form and comes back whole.
TEST(Utf16, NamesGoBothWaysUnchanged) {
  const NameCase cases[] = {
      {u"star.txt", "star.txt"},
      {u"caf\u00E9.txt", "caf\xC3\xA9.txt"},
      {u"\u03A9mega.txt", "\xCE\xA9mega.txt"},
      {u"\u65E5\u672C.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\xFF0C\xFF3C", "\xEF\xBC\x8C\xEF\xBC\xBC"},  // fullwidth comma and backslash
      {std::u16string(1, char16_t{0xD800}) + u"x", "\xED\xA0\x80x"},
      {u"x" + std::u16string(1, char16_t{0xDFFF}), "x\xED\xBF\xBF"},
      {u"", ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(c.wide), c.utf8);
    std::u16string back;
    ASSERT_TRUE(Utf8ToUtf16(c.utf8, back)) << c.utf8;
    EXPECT_EQ(back, c.wide) << c.utf8;
  }
}

TEST(Utf16, RefusesBytesThatNoNameGives) {
  const std::string refused[] = {
      "a\xFF",                     // begins no sequence
      "\x80",                      // a continuation byte alone
      "\xC3",                      // cut short
      "\xE6\x97",                  // cut short
      "\xC0\xAF",                  // overlong "/"
      "\xE0\x80\xAF",              // overlong "/"
      "\xF4\x90\x80\x80",          // above U+10FFFF
      "\xC3(",                     // a continuation byte missing
      "\xED\xA0\x80\xED\xB0\x80",  // a pair written as two sequences (U+10000 is 4 bytes)
  };
  for (const std::string& bytes : refused) {
    std::u16string out;
    EXPECT_FALSE(Utf8ToUtf16(bytes, out)) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace pathinc
