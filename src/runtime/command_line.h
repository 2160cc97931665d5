// The command line as one text, the form in which the start-up hands it to the entry (Windows
// gives nothing else), and the arguments in it. Splitting follows the rules of the Windows C
// run-time, so that one text means the same arguments on every host:
//
//   SplitCommandLine("-C \"my dir\" --quiet")  -> {"-C", "my dir", "--quiet"}
//   SplitCommandLine("a\\\\\"b c\" d")          -> {"a\\b c", "d"}   (2n backslashes + quote)
//   SplitCommandLine("\"\"")                    -> {""}
//   JoinCommandLine({"ignored", "too"})         -> "ignored too"
//   JoinCommandLine({"my dir", ""})             -> "\"my dir\" \"\""
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pathinc {

// The arguments of a command line after the program's name. Blanks and tabs separate them;
// double quotes group; 2n backslashes before a quote give n backslashes and the quote groups,
// 2n+1 give n backslashes and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The command line that SplitCommandLine reads back as `arguments`. Arguments without blanks,
// tabs or quotes (and not empty) stand as they are.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

}  // namespace pathinc
