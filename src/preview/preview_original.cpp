#include "preview/preview_original.h"

#include <cstdint>

#include "files/host_files.h"
#include "files/regular_file.h"
#include "runtime/quoted.h"
#include "svgimport/svg_document.h"
#include "svgimport/svg_import.h"
#include "svgimport/xml_tree.h"

namespace pathinc {
namespace {

// How much of the import's error a withheld original's reason quotes.
constexpr std::size_t kReasonExcerpt = 200;

// A browser reads UTF-16 only after a byte order mark; XML allows UTF-16 without one when the
// document begins "<" (read by the import all the same). Such a file gets the mark.
void MarkUtf16(std::string& bytes) {
  if (bytes.size() < 2) return;
  if (bytes[0] == '<' && bytes[1] == '\0') {
    bytes.insert(0, "\xFF\xFE");
  } else if (bytes[0] == '\0' && bytes[1] == '<') {
    bytes.insert(0, "\xFE\xFF");
  }
}

PreviewOriginal Withheld(std::string reason) {
  PreviewOriginal original;
  original.withheld = std::move(reason);
  return original;
}

}  // namespace

PreviewOriginal LoadPreviewOriginal(std::string_view svg_name) {
  const std::string path = InputFilePath(svg_name);
  const std::string shown = EscapedName(path);
  std::string bytes;
  switch (ReadRegularFile(path, kPreviewOriginalLimit, bytes, Links::kNoLinks)) {
    case FileRead::kRead:
      break;
    case FileRead::kLink:
      return Withheld(shown + " is a link: the page shows no file through a link");
    case FileRead::kNotRegular:
      return Withheld(shown + " is not a regular file");
    case FileRead::kTooLarge:
      return Withheld(shown + " is larger than " + GroupedCount(kPreviewOriginalLimit) + " bytes");
    case FileRead::kMissing:
    case FileRead::kFailed:
      return Withheld(shown + " cannot be read");
  }
  // Read and interpreted as the import does it, with the import's limits.
  const svgimport::ImportOptions import;
  const svgimport::XmlDocument xml = svgimport::ReadXml(bytes, import.xml);
  std::string refusal;
  if (!xml.root) {
    refusal = xml.error;
  } else {
    const svgimport::Document document = svgimport::InterpretSvg(*xml.root, import.document);
    if (document.failed) {
      refusal = document.error.message;
    } else if (document.painted.empty()) {
      refusal = "nothing drawable";
    }
  }
  if (!xml.root || !refusal.empty()) {
    return Withheld("the import does not accept " + shown + ": " +
                    PreviewText(refusal, kReasonExcerpt));
  }
  PreviewOriginal original;
  MarkUtf16(bytes);
  original.bytes = std::move(bytes);
  return original;
}

}  // namespace pathinc
