// File names between the 16-bit form of the Windows file system and the 8-bit form that the
// program works with (UTF-8, as on Linux), so that one folder gives the same names, output files
// and identifiers on both systems. Every 16-bit name has exactly one 8-bit form and comes back
// from it unchanged: a surrogate without its partner, which no valid UTF-16 holds but a Windows
// file name may, is written as the three bytes that UTF-8 would give its code point.
//
//   Utf16ToUtf8(u"caf\u00E9.txt")       -> "caf\xC3\xA9.txt"
//   Utf16ToUtf8(u"\xD800x")             -> "\xED\xA0\x80x"   (a lone surrogate)
//   Utf8ToUtf16("\xE6\x97\xA5", out)    -> true, out == u"\u65E5"
//   Utf8ToUtf16("a\xFF", out)           -> false (no name of the file system reads so)
#pragma once

#include <string>
#include <string_view>

namespace pathinc {

std::string Utf16ToUtf8(std::u16string_view text);

// Appends the UTF-8 of code point `c` (up to U+10FFFF; surrogates too, as three bytes).
void AppendUtf8(std::string& out, char32_t c);

// False, with `out` unspecified, when `text` is not what Utf16ToUtf8 gives for any 16-bit text:
// a byte that begins no sequence, a sequence cut short, an overlong form, a code point above
// U+10FFFF, or a pair of surrogates written as two sequences.
bool Utf8ToUtf16(std::string_view text, std::u16string& out);

}  // namespace pathinc
