// The import of input/*.svg that --import-svg runs before the batch, speaking through the
// run's diagnostics:
//
//   input/logo.svg with a <text> -> "input/logo.svg:4:3: warning: ..." (counted; quiet under
//                                   --quiet), input/logo.txt written
//   input/bad.svg, not XML       -> "input/bad.svg:1:1: error: cannot be imported: ...", no
//                                   .txt; the run exits with 1 once the batch is done
#pragma once

#include <cstddef>

namespace pathinc {

class DiagnosticSession;

// `jobs`: the threads that read and import ahead (see ImportSvgFolder); strokes are outlined
// unless `centerline_strokes`.
void ImportSvgInputs(bool tight, bool centerline_strokes, std::size_t jobs,
                     DiagnosticSession& session);

}  // namespace pathinc
