// The import of input/*.svg that --import-svg runs before the batch, speaking through the
// run's diagnostics:
//
//   input/logo.svg with a <text> -> "input/logo.svg:4:3: warning: ..." (counted; quiet under
//                                   --quiet), input/logo.txt written
//   input/bad.svg, not XML       -> "input/bad.svg:1:1: error: cannot be imported: ...", no
//                                   .txt; the run exits with 1 once the batch is done
#pragma once

namespace pathinc {

class DiagnosticSession;

void ImportSvgInputs(bool tight, DiagnosticSession& session);

}  // namespace pathinc
