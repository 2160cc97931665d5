/*
 * Works byte by byte on ASCII ranges, so the locale never changes which characters survive.
 */
#include "codegen/identifiers.h"

namespace pathinc {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsIdentifierByte(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string FigureIdentifier(std::string_view figure_name) {
  std::string name;
  if (figure_name.empty()) return name;
  name.reserve(figure_name.size() + 1);
  // Tests the original first byte: "-a" becomes "F_a", and the added capital leaves the
  // upper-casing below nothing to do.
  if (!IsAsciiLetter(figure_name.front())) name += 'F';
  for (const char c : figure_name) name += IsIdentifierByte(c) ? c : '_';
  if (name.front() >= 'a' && name.front() <= 'z')
    name.front() = static_cast<char>(name.front() - 'a' + 'A');
  return name;
}

}  // namespace pathinc
