/*
 * Upper-cases bytes in place through a table computed at compile time, so the result does not
 * depend on the locale.
 */
#include "runtime/upper_case.h"

namespace pathinc {
namespace {

constexpr UpperTable MakeTable() {
  UpperTable table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  }
  return table;
}

constexpr UpperTable kTable = MakeTable();

}  // namespace

const UpperTable& AnsiUpperTable() {
  return kTable;
}

void UpperCaseAnsi(char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    // Without the unsigned cast, bytes from 0x80 up could become negative indexes.
    data[i] = static_cast<char>(kTable[static_cast<unsigned char>(data[i])]);
  }
}

}  // namespace pathinc
