// Bytes that came from a file (names, attribute values, tokens), made safe to show wherever
// they go: a terminal, the log, a note line of an imported file, the preview page. Nothing
// quoted here can move a cursor, start a new line or change a terminal's title, and no quoted
// text is longer than about kExcerptBytes whatever the input.
//
//   EscapedName("star\x1B]0;x\a.txt")   -> "star\\x1B]0;x\\x07.txt"
//   EscapedName("café.txt")             -> "café.txt"          (valid UTF-8 stays)
//   EscapedName("caf\xE9.txt")          -> "caf\\xE9.txt"      (invalid UTF-8 does not)
//   Quoted("1 2\r\n", '"')              -> "\"1 2\\r\\n\""
//   Quoted(20 MiB of 'M', '\'')         -> "'MMMM…' (20,971,520 bytes)"  (80 Ms before the …)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pathinc {

// How many bytes of a quoted text are shown before it is cut.
inline constexpr std::size_t kExcerptBytes = 80;

// `bytes` with every byte below 0x20, 0x7F, the UTF-8 of the controls U+0080 to U+009F and every
// byte that is not part of valid UTF-8 written as \xNN (tab, line feed and carriage return as
// \t, \n, \r). Not cut: for names, which the file system keeps short.
std::string EscapedName(std::string_view bytes);

// `bytes` between `quote` characters, escaped as EscapedName does and with `quote` and the
// backslash escaped too. A text longer than kExcerptBytes is cut there (never inside a UTF-8
// sequence), followed by "…" inside the quotes and its whole length after them.
// With `ascii_only`, every byte from 0x7F up is escaped, valid UTF-8 or not.
std::string Quoted(std::string_view bytes, char quote = '\'', bool ascii_only = false);

// "20,971,520": a count with its thousands separated by commas.
std::string GroupedCount(std::size_t count);

}  // namespace pathinc
