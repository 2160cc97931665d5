#include "runtime/upper_case.h"

namespace pathinc {

void UpperCaseAnsi(char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    if (c >= 'a' && c <= 'z') data[i] = static_cast<char>(c - ('a' - 'A'));
  }
}

}  // namespace pathinc
