// The SVG import of the input folder as a batch (--import-svg): every input/*.svg into
// input/<name>.txt, file after file (see svgimport::FolderImport), the files after the one
// whose .txt is written read and imported ahead on the threads of an ordered window.
//
//   ImportSvgFolder(options, sink, 4)  -> the summary; findings and files exactly those of
//                                          ImportSvgFolder(options, sink, 1)
#pragma once

#include <cstddef>

#include "svgimport/svg_folder.h"

namespace pathinc {

// Imports every input/*.svg under the current folder; each warning and error goes to `sink`.
// `jobs` threads read and import the files after the one whose .txt is written (1: none).
svgimport::FolderImportSummary ImportSvgFolder(const svgimport::ImportOptions& options,
                                               const svgimport::DiagnosticSink& sink,
                                               std::size_t jobs = 1);

}  // namespace pathinc
