#include "support/reference_scanner.h"

namespace pathinc::testing {

std::string ReplaceEvery(const std::string& text, std::string_view pattern,
                         std::string_view replacement) {
  std::string result;
  std::size_t from = 0;
  while (true) {
    const std::size_t hit = text.find(pattern, from);
    if (hit == std::string::npos) break;
    result.append(text, from, hit - from);
    result.append(replacement);
    from = hit + pattern.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

std::vector<std::string> ReferencePathTokens(std::string_view path_data) {
  // Upper-case (bytes outside a-z are left alone on this host).
  std::string text;
  for (char c : path_data) {
    text.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  // Isolate the commands.
  for (const char* command : {"M", "F0", "F1", "L", "H", "V", "C", "Q", "S", "T", "A", "Z"}) {
    text = ReplaceEvery(text, command, std::string(" ") + command + " ");
  }
  // Tabs, line feeds and commas become blanks.
  text = ReplaceEvery(text, "\t", " ");
  text = ReplaceEvery(text, "\n", " ");
  text = ReplaceEvery(text, ",", " ");
  // Two halving passes over runs of blanks.
  text = ReplaceEvery(text, "  ", " ");
  text = ReplaceEvery(text, "  ", " ");
  // Strip leading, then trailing blanks.
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  text.erase(0, first);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Split at every blank.
  std::vector<std::string> tokens(1);
  for (char c : text) {
    if (c == ' ') {
      tokens.emplace_back();
    } else {
      tokens.back().push_back(c);
    }
  }
  return tokens;
}

}  // namespace pathinc::testing
