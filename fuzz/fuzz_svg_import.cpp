// Fuzz target: the import of one SVG file on arbitrary bytes, read as XML by the host's parser
// and interpreted into path data in the dialect; what it writes is then converted.
//
// Properties checked on every input:
// - the import either fails with a message, or writes a .txt whose first line is its path data
//   (ended by CR LF, no other line end in it) and which carries the note that lets the next
//   import replace it;
// - no warning or error holds a control byte, and every line of the .txt after the first is a
//   note ("# ..."): nothing quoted from the file breaks a line;
// - the path data is made of command letters, blanks and numbers only; every number is finite
//   and reads back as itself through a 32-bit float, and a "-" never joins two numbers;
// - the converter walks the whole path data without a single report.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/converter.h"
#include "fuzz_support.h"
#include "runtime/startup.h"
#include "svgimport/svg_import.h"

namespace pathinc::fuzz {
namespace {

// Whether `text` holds a byte below 0x20 or 0x7F.
bool HasControlByte(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace
}  // namespace pathinc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pathinc;
  using namespace pathinc::fuzz;
  if (size > kMaxInputBytes) return -1;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const svgimport::SvgImport result = svgimport::ImportSvgText(bytes, "fuzz.svg");
  for (const svgimport::Diagnostic& w : result.warnings) {
    FUZZ_CHECK(!HasControlByte(w.message), bytes, "warning: " + Printable(w.message));
  }
  FUZZ_CHECK(!HasControlByte(result.error.message), bytes,
             "error: " + Printable(result.error.message));
  if (!result.ok) {
    FUZZ_CHECK(!result.error.message.empty(), bytes);
    FUZZ_CHECK(result.text.empty(), bytes);
    return 0;
  }
  const std::string& path_data = result.path_data;
  FUZZ_CHECK(path_data.find_first_of("\r\n") == std::string::npos, bytes);
  FUZZ_CHECK(result.text.starts_with(path_data + "\r\n"), bytes);
  FUZZ_CHECK(result.text.find(svgimport::kReplaceNote) != std::string::npos, bytes);
  for (std::size_t line = path_data.size() + 2; line < result.text.size();) {
    const std::size_t end = result.text.find("\r\n", line);
    FUZZ_CHECK(end != std::string::npos, bytes, "a note without its line end");
    const std::string_view note(result.text.data() + line, end - line);
    FUZZ_CHECK(note.starts_with("# ") && !HasControlByte(note), bytes,
               "note: " + Printable(std::string(note)));
    line = end + 2;
  }
  const std::string fault = DialectFault(path_data);
  FUZZ_CHECK(fault.empty(), bytes, fault + "\n  path data: " + Printable(path_data));
  CheckConvertsWithoutReports(bytes, path_data);
  return 0;
}
