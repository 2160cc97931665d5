/*
 * Pins SplitCommandLine against fixed results, then uses it to check JoinCommandLine, whose
 * quoting must split back into the same arguments.
 */
#include "runtime/command_line.h"

#include <gtest/gtest.h>

namespace pathinc {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLineTest, SplitFollowsTheWindowsRules) {
  struct Case {
    const char* line;
    Arguments arguments;
  };
  // An empty pair of quotes still yields one empty argument, while blanks alone yield none. Three
  // backslashes and a quote give one backslash and a literal quote.
  const Case cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"--quiet", {"--quiet"}},
      {"  -C   dir\t--keep-going ", {"-C", "dir", "--keep-going"}},
      {"-C \"my dir\"", {"-C", "my dir"}},
      {"\"\"", {""}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"C:\\work\\x", {"C:\\work\\x"}},                 // backslashes before no quote
      {"\"C:\\dir\\\\\" next", {"C:\\dir\\", "next"}},  // 2n backslashes, then a quote
      {"a\\\"b", {"a\"b"}},                             // 2n+1 backslashes, then a quote
      {"a\\\\\\\"b", {"a\\\"b"}},
      {"\"open to the end", {"open to the end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
}

TEST(CommandLineTest, JoinIsReadBackAsTheSameArguments) {
  const Arguments samples[] = {
      {},
      {"ignored", "too"},
      {"my dir", ""},
      {"quote\"inside", "trailing\\", "both \\\" here", "\\\\server\\share dir\\"},
      {"\t", "-C", "a b\\\\"},
  };
  for (const Arguments& arguments : samples) {
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(arguments)), arguments)
        << JoinCommandLine(arguments);
  }
  // The round trip would also pass with every argument quoted; these lines show that quotes appear
  // only round blanks or an empty argument.
  EXPECT_EQ(JoinCommandLine({"ignored", "too"}), "ignored too");
  EXPECT_EQ(JoinCommandLine({"my dir", ""}), "\"my dir\" \"\"");
}

}  // namespace
}  // namespace pathinc
