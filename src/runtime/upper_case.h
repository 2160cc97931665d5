// Upper-casing of 8-bit text as the host does it: a to z always become A to Z; on Windows the
// other bytes follow the ANSI code page (CharUpperBuffA), elsewhere they stay as they are.
//
//   UpperCaseAnsi("m10l2,z") -> "M10L2,Z"
#pragma once

#include <cstddef>

namespace pathinc {

void UpperCaseAnsi(char* data, std::size_t size);

}  // namespace pathinc
