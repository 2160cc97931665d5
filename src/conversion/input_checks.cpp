#include "conversion/input_checks.h"

#include <algorithm>

#include "runtime/quoted.h"

namespace pathinc {
namespace {

// How many leading bytes the zero pattern is judged on: enough to tell, few enough to be quick
// on a line of any length.
constexpr std::size_t kPatternBytes = 64;

// Whether every byte at an index of parity `zero_parity` is zero and every other byte is not,
// among the first bytes of `bytes` (at least one pair).
bool ZerosAlternate(std::string_view bytes, std::size_t zero_parity) {
  const std::size_t n = std::min(bytes.size(), kPatternBytes) & ~std::size_t{1};
  if (n == 0) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const bool zero = bytes[i] == '\0';
    if (zero != (i % 2 == zero_parity)) return false;
  }
  return true;
}

}  // namespace

std::string Utf16Form(std::string_view first_line) {
  if (first_line.substr(0, 2) == "\xFF\xFE") return "UTF-16 (little-endian, with byte-order mark)";
  if (first_line.substr(0, 2) == "\xFE\xFF") return "UTF-16 (big-endian, with byte-order mark)";
  if (ZerosAlternate(first_line, 1)) return "UTF-16 (little-endian)";
  if (ZerosAlternate(first_line, 0)) return "UTF-16 (big-endian)";
  return {};
}

std::string QuotedBytes(std::string_view bytes) {
  return Quoted(bytes, '\'', /*ascii_only=*/true);
}

std::vector<Diagnostic> CheckFirstLine(const std::string& input_path, std::string_view line) {
  std::vector<Diagnostic> found;
  const std::string utf16 = Utf16Form(line);
  if (!utf16.empty()) {
    found.push_back(
        {input_path, 1, 1,
         "the file is in " + utf16 + ", which pathinc does not read: save it as UTF-8 or ANSI"});
  }
  return found;
}

}  // namespace pathinc
