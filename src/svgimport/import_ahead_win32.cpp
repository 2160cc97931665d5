#include "svgimport/import_ahead.h"

namespace pathinc::svgimport {

// The run keeps to one thread on this host: the loop reads and imports every file itself.
struct ImportAhead::State {};

ImportAhead::ImportAhead(const std::vector<std::string>&, const ImportOptions&, std::size_t) {}

ImportAhead::~ImportAhead() = default;

bool ImportAhead::Take(std::size_t, ImportedSvg&) {
  return false;
}

}  // namespace pathinc::svgimport
