/*
 * Turns one command line into arguments and back, quoting so that splitting a joined line gives
 * the same list. Splitting is a single scan from left to right; joining quotes only the arguments
 * that need it. Both treat backslashes specially only where a quote follows.
 */
#include "runtime/command_line.h"

namespace pathinc {
namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t';
}

bool NeedsQuotes(std::string_view argument) {
  return argument.empty() || argument.find_first_of(" \t\"") != std::string_view::npos;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i >= line.size()) break;
    std::string argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsSeparator(line[i]))) {
      if (line[i] == '\\') {
        std::size_t run = 0;
        while (i < line.size() && line[i] == '\\') {
          ++run;
          ++i;
        }
        if (i < line.size() && line[i] == '"') {
          // Three backslashes and a quote give one backslash and a literal quote. After two, the
          // quote is not consumed here, and the next pass toggles grouping with it.
          argument.append(run / 2, '\\');
          if (run % 2 == 1) {
            argument.push_back('"');
            ++i;
          }
        } else {
          argument.append(run, '\\');
        }
        continue;
      }
      if (line[i] == '"') {
        quoted = !quoted;
        ++i;
        continue;
      }
      argument.push_back(line[i++]);
    }
    // A bare pair of quotes also arrives here, so an empty argument is kept.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line.push_back(' ');
    if (!NeedsQuotes(argument)) {
      line += argument;
      continue;
    }
    line.push_back('"');
    std::size_t backslashes = 0;
    for (char c : argument) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      // Backslashes before a quote are doubled, and the quote escaped; others stay single.
      line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
      backslashes = 0;
      line.push_back(c);
    }
    // Left single, a trailing backslash would escape the closing quote and run this argument into
    // the next.
    line.append(backslashes * 2, '\\');  // before the closing quote
    line.push_back('"');
  }
  return line;
}

}  // namespace pathinc
