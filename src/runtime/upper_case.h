// Upper-casing of 8-bit text as the host does it: a to z always become A to Z; on Windows the
// other bytes follow the ANSI code page (CharUpperBuffA), elsewhere they stay as they are.
//
//   UpperCaseAnsi("m10l2,z") -> "M10L2,Z"
#pragma once

#include <array>
#include <cstddef>

namespace pathinc {

// The upper-case form of every byte value.
using UpperTable = std::array<unsigned char, 256>;
const UpperTable& AnsiUpperTable();

void UpperCaseAnsi(char* data, std::size_t size);

}  // namespace pathinc
