#include "runtime/quoted.h"

namespace pathinc {
namespace {

// The length of the valid UTF-8 sequence that starts `bytes`, or 0 when it starts none
// (overlong forms, surrogates and values past U+10FFFF are not valid).
std::size_t Utf8SequenceLength(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  }
  return length;
}

void AppendHex(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// Appends `bytes` escaped; `quote` (when not 0) and the backslash are escaped too. Returns how
// many bytes of `bytes` were taken: all of them, or fewer when `limit` stops it first.
std::size_t AppendEscaped(std::string& out, std::string_view bytes, char quote, bool ascii_only,
                          std::size_t limit) {
  std::size_t i = 0;
  while (i < bytes.size() && i < limit) {
    const char c = bytes[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      std::size_t length = ascii_only ? 0 : Utf8SequenceLength(bytes.substr(i));
      // U+0080 to U+009F are controls too (U+009B starts a sequence on some terminals).
      if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0) {
        AppendHex(out, byte);
        AppendHex(out, static_cast<unsigned char>(bytes[i + 1]));
        i += 2;
        continue;
      }
      if (length == 0) {
        AppendHex(out, byte);
        ++i;
        continue;
      }
      if (i + length > limit) break;
      out.append(bytes.substr(i, length));
      i += length;
      continue;
    }
    ++i;
    switch (c) {
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      default:
        break;
    }
    if (quote != 0 && (c == quote || c == '\\')) {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendHex(out, byte);
    } else {
      out += c;
    }
  }
  return i;
}

}  // namespace

std::string EscapedName(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendEscaped(out, bytes, 0, false, bytes.size());
  return out;
}

std::string Quoted(std::string_view bytes, char quote, bool ascii_only) {
  std::string out(1, quote);
  const std::size_t taken = AppendEscaped(out, bytes, quote, ascii_only, kExcerptBytes);
  if (taken < bytes.size()) out += "\xE2\x80\xA6";  // …
  out += quote;
  if (taken < bytes.size()) out += " (" + GroupedCount(bytes.size()) + " bytes)";
  return out;
}

std::string GroupedCount(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace pathinc
