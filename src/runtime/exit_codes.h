// The exit codes of the program.
#pragma once

namespace pathinc {

inline constexpr int kExitDone = 0;
inline constexpr int kExitReportsKeptGoing = 1;  // reports occurred under --keep-going
inline constexpr int kExitSvgNotImported = 1;    // an input/*.svg could not be imported
inline constexpr int kExitUsage = 2;             // an unknown option or an operand
inline constexpr int kExitNoDirect2D = 3;        // no Direct2D factory: nothing converted
inline constexpr int kExitEndedFromReport = 255;

}  // namespace pathinc
