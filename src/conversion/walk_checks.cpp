/*
 * Watches one conversion and turns doubtful input into warnings with a column. Start resets the
 * state for a line, Scanned lends the token list, and the number callbacks of the text's walk then
 * note what reads oddly, keeping one finding per cause with the place where it was recorded.
 * Finish adds what can be told only at the end, such as mixed letter case or an early stop, and
 * returns everything in column order. The commands themselves are not announced here: they are
 * inferred from gaps between the indices of the numbers.
 */
#include "conversion/walk_checks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "conversion/input_checks.h"
#include "pathdata/command_walk.h"
#include "pathdata/token_number.h"
#include "runtime/errors.h"

namespace pathinc {
namespace {

// Starts with a blank because it is appended to a finished message.
constexpr const char* kImportHint =
    " (SVG path data pasted as is? pathinc --import-svg converts .svg files)";

// A quick filter for OnNumber: "-12.5" passes, while "1E5", "+3" and "1.2.3" do not. False does
// not mean the token is bad, only that CheckNumber has to look at it.
bool IsPlainNumber(std::string_view token) {
  if (token.size() > 38) return false;
  const char* p = token.data();
  const char* const end = p + token.size();
  if (p != end && *p == '-') ++p;
  bool digit = false;
  bool point = false;
  for (; p != end; ++p) {
    // The subtraction is unsigned, so a byte below '0' wraps round to a huge value and one
    // comparison covers both ends of the range.
    if (static_cast<unsigned char>(*p) - unsigned{'0'} <= 9) {
      digit = true;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Without this, "", "-" and "." would pass as numbers.
  return digit;
}

bool IsCommandToken(std::string_view token) {
  return walk_detail::Classify(token) != walk_detail::Command::kNone;
}

// What one group of a command's numbers is, by the command's letter.
struct GroupShape {
  std::size_t size;
  const char* parts;
};

GroupShape ShapeOf(char command) {
  switch (command) {
    case 'M':
    case 'L':
      return {2, "x, y"};
    case 'H':
      return {1, "x"};
    case 'V':
      return {1, "y"};
    case 'C':
      return {6, "three points"};
    case 'S':
    case 'Q':
      return {4, "two points"};
    case 'T':
      // The dialect's T takes four numbers where SVG's takes two, and its A takes six where SVG's
      // takes seven.
      return {4, "a control point and an end point, as for Q"};
    case 'A':
      return {6, "radius, rotation, large-arc flag, sweep flag, x, y"};
    default:
      // Size 0 tells CheckToken to leave out the sentence about whole groups.
      return {0, ""};
  }
}

// `others` is the count without the one already described: 0 gives "", 1 gives " (and 1 more token
// like it)", 3 gives " (and 3 more tokens like it)".
std::string AndMore(std::size_t others, const char* what) {
  if (others == 0) return {};
  return " (and " + std::to_string(others) + " more " + what + (others == 1 ? "" : "s") +
         " like it)";
}

// A lower-case command letter whose meaning in SVG path data (relative coordinates) differs from
// the dialect's; "z" is the same in both.
bool IsRelativeInSvg(unsigned char c) {
  switch (c) {
    case 'm':
    case 'l':
    case 'h':
    case 'v':
    case 'c':
    case 's':
    case 'q':
    case 't':
    case 'a':
      return true;
    default:
      return false;
  }
}

bool IsUpperDrawing(unsigned char c) {
  // Setting bit 0x20 makes the letter lower case, 'M' (0x4D) to 'm' (0x6D), so both tests share
  // one list. 'F' passes the range but is not in that list.
  return c >= 'A' && c <= 'Y' && IsRelativeInSvg(static_cast<unsigned char>(c | 0x20));
}

// "d=" or "D =" and so on: the start of an SVG attribute of path data.
bool IsPathAttribute(std::string_view text) {
  if (text.empty() || (text[0] != 'd' && text[0] != 'D')) return false;
  const std::size_t next = text.find_first_not_of(' ', 1);
  return next != std::string_view::npos && text[next] == '=';
}

}  // namespace

void WalkChecker::Start(std::string input_path, std::string_view first_line,
                        std::size_t column_base) {
  input_path_ = std::move(input_path);
  line_ = first_line;
  column_base_ = column_base;
  skip_ = !Utf16Form(first_line).empty();  // already said, and nothing in it reads as meant
  tokens_ = nullptr;
  found_ = {};
  // No index follows -2 directly, so the first number always starts a command, even at token 0.
  // With -1 here, a number at token 0 would seem to continue one. DrawsNothing also relies on a
  // negative value meaning that no number was read.
  last_number_index_ = -2;
  command_index_ = -1;
  command_numbers_ = 0;
  command_is_arc_ = false;
  seen_command_ = false;
  upper_commands_ = false;
  lower_commands_ = 0;
  first_lower_ = 0;
}

void WalkChecker::Scanned(const TokenList& tokens) {
  // Only borrowed: the callbacks look tokens up through this pointer until Finish clears it.
  tokens_ = &tokens;
}

// Leaves the finding's count alone; Finish reads that count to say how many more there were.
void WalkChecker::Record(Cause cause, std::size_t offset, std::string message,
                         std::string hint) {
  found_[cause].offset = offset;
  found_[cause].message = std::move(message);
  found_[cause].hint = std::move(hint);
}

std::string WalkChecker::OriginalBytes(std::size_t offset, std::size_t length) const {
  // substr throws for a start past the end, so such an offset gives an empty text instead. The
  // bytes come from the line, not the token, to show the user the letter case of the file.
  if (offset >= line_.size()) return {};
  return QuotedBytes(line_.substr(offset, length));
}

Diagnostic WalkChecker::At(std::size_t offset, std::string message) const {
  // Columns count from 1: base 0 and offset 6 give column 7. The cap keeps the cast to int in
  // range on a very long line.
  const std::size_t column = std::min<std::size_t>(column_base_ + offset + 1, INT_MAX);
  return Diagnostic{input_path_, 1, static_cast<int>(column), std::move(message)};
}

// Most numbers are plain: an optional "-", digits and at most one ".". Such a token is read
// whole, and with fewer than 39 bytes it stays within the float range (3.4028235E+38 has 39
// digits); only an arc's numbers need a closer look then.
void WalkChecker::OnNumber(std::int32_t token_index, long double value) {
  // The walk reads a command's numbers right after its letter: a gap since the last number read
  // holds commands, the last of which is the one now read.
  if (token_index != last_number_index_ + 1) StartCommand(token_index - 1);
  // In "M 0 0 L 5 5" the numbers are tokens 1, 2, 4 and 5. At 4 the index expected was 3, so token
  // 3, the L, has just become the command. The old index must be compared before it is replaced
  // here.
  last_number_index_ = token_index;
  // Counts from 0 within the command, so it has to come after StartCommand, which sets the count
  // back.
  const std::size_t position = command_numbers_++;
  const std::string_view token = (*tokens_)[token_index];
  // An arc's numbers go on even when plain, since a "2" is a fine number but a doubtful flag.
  if (command_is_arc_ || !IsPlainNumber(token)) CheckNumber(token_index, token, value, position);
}

void WalkChecker::OnOverruledFill(std::int32_t token_index) {
  if (!Note(kOverruledFill)) return;
  const std::size_t offset = tokens_->Offset(token_index);
  const bool winding = (*tokens_)[token_index] == "F0";  // so the first one was F1
  Record(kOverruledFill, offset,
         OriginalBytes(offset, 2) + " is ignored: the first F token, " +
             (winding ? "F1, sets the fill mode nonzero (D2D1_FILL_MODE_WINDING)"
                      : "F0, sets the fill mode even-odd (D2D1_FILL_MODE_ALTERNATE)") +
             " for the whole figure");
}

void WalkChecker::StartCommand(std::int32_t command_index) {
  command_index_ = command_index;
  command_numbers_ = 0;
  // The index is -1 when the number read is token 0; the empty name then matches no command.
  const std::string_view command = command_index_ >= 0 ? (*tokens_)[command_index_] : "";
  command_is_arc_ = command == "A";
  NoteCommandCase();
}

void WalkChecker::CheckNumber(std::int32_t token_index, std::string_view token, long double value,
                              std::size_t position) {
  // The token's spelling is checked before its value, for flags and other numbers alike.
  CheckToken(token_index, token);
  // An arc's flags are whole numbers, never infinite.
  const bool flag = command_is_arc_ && (position % 6 == 2 || position % 6 == 3);
  // In "A 5 0 1 0 10 10" positions 2 and 3 hold the flags 1 and 0. The remainder by 6 finds them
  // again in later groups of the same command, at 8 and 9, and so on.
  if (flag) {
    // The value is tested before Note is called, so flags of 0 and 1 never reach it.
    if (value != 0.0L && value != 1.0L && Note(kArcFlag)) {
      // Any whole number other than 0 sets a flag; beyond 64 bits it reads as 0.
      const long double whole = std::nearbyint(value);
      // So 2 and -1 read as set, while 0.4 rounds to 0 and reads as not set.
      const bool set = whole != 0.0L && std::fabs(whole) < 0x1p63L;
      Record(kArcFlag, tokens_->Offset(token_index),
             "arc flag " + OriginalBytes(tokens_->Offset(token_index), token.size()) +
                 " is neither 0 nor 1: read as " + (set ? "set" : "not set") +
                 "; an arc here takes one radius (radius, rotation, large-arc flag, sweep flag, "
                 "x, y), SVG's two",
             kImportHint);
    }
  } else if (std::isinf(static_cast<float>(value)) && Note(kNotFinite)) {
    // The value is a long double, so the range shows only after narrowing: 1e39 is finite before
    // the cast and infinite after it.
    Record(kNotFinite, tokens_->Offset(token_index),
           OriginalBytes(tokens_->Offset(token_index), token.size()) +
               " is beyond the range of a 32-bit float (3.4028235E+38): it reads as infinity, "
               "which the include file writes as 9.999999E+998");
  }
}

// Sorts a token into at most one cause, and the order of the tests matters: a command letter has
// no digits either, so it must be recognised before the test for tokens without a number.
void WalkChecker::CheckToken(std::int32_t token_index, std::string_view token) {
  const std::size_t offset = tokens_->Offset(token_index);
  if (token.empty()) {
    if (Note(kEmptyToken)) {
      Record(kEmptyToken, offset,
             "a run of five or more blanks before this leaves an empty token, which is read as "
             "the number 0 (use fewer blanks between numbers)");
    }
    return;
  }
  const NumberExtent extent = TokenNumberExtent(token);
  // The whole token was read as a number, so there is nothing to say. Plain numbers of an arc
  // leave here.
  if (extent.length == token.size() && extent.has_digits) return;
  if (IsCommandToken(token)) {
    if (!Note(kCommandAsNumber)) return;
    const std::int32_t at = command_index_ < 0 ? 0 : command_index_;
    const std::string_view command = (*tokens_)[at];
    const GroupShape shape = ShapeOf(command.empty() ? ' ' : command[0]);
    // In "M 0 0 L 5 M 1 1" the second M is token 5 and the L is token 3, so 5 - 3 - 1 = 1 number
    // came before it, and L needs groups of 2.
    const std::size_t before = static_cast<std::size_t>(token_index - at - 1);
    std::string message = "command " + OriginalBytes(offset, token.size()) +
                          " is read as a number (0): the " + std::to_string(before) +
                          (before == 1 ? " number" : " numbers") + " after " +
                          OriginalBytes(tokens_->Offset(at), command.size()) + " at column " +
                          std::to_string(column_base_ + tokens_->Offset(at) + 1);
    if (shape.size > 0) {
      message += (before == 1 ? " does" : " do") + std::string(" not make whole groups of ") +
                 std::to_string(shape.size) + " (" + shape.parts + ")";
    }
    message += ", so what follows is read out of place";
    Record(kCommandAsNumber, offset, std::move(message), kImportHint);
    return;
  }
  if (!extent.has_digits) {
    if (Note(kNoNumber)) {
      Record(kNoNumber, offset,
             OriginalBytes(offset, token.size()) + " is not a number: it is read as 0");
    }
    return;
  }
  if (!Note(kPartNumber)) return;
  // Not empty: the token has digits but did not return above as read whole, so rest[0] exists.
  const std::string_view rest = token.substr(extent.length);
  std::string why;
  // "10-5" is such a token: 10 is read and "-5" is dropped.
  if (rest[0] == '-' || rest[0] == '+') {
    why = " ('-' and '+' do not separate numbers: put a blank or a comma before them)";
  } else if (rest[0] == '.') {
    // "1.5.5" is read as 1.5, and ".5" is left over.
    why = " (a second '.' ends a number: put a blank or a comma before it)";
  } else if ((rest[0] >= 'A' && rest[0] <= 'Z') || rest[0] == '%') {
    // Upper case is enough here because the tokens hold letters in that form; a "10px" in the line
    // arrives as "10PX".
    why = " (units are not read)";
  }
  Record(kPartNumber, offset,
         "only the beginning " + OriginalBytes(offset, extent.length) + " of " +
             OriginalBytes(offset, token.size()) + " is read as a number; the rest " +
             OriginalBytes(offset + extent.length, rest.size()) + " is dropped" + why);
}

// Commands are seen as their numbers are read (commands without numbers are "Z", "F0" and "F1",
// which read alike in either case); a first "m" reads alike in SVG and here.
void WalkChecker::NoteCommandCase() {
  if (command_index_ < 0) return;
  const std::size_t offset = tokens_->Offset(command_index_);
  if (offset >= line_.size()) return;
  // The case has to come from the line, as the token no longer shows it.
  const auto c = static_cast<unsigned char>(line_[offset]);
  if (IsRelativeInSvg(c)) {
    // The opening "m" is left out before the counter moves, so it neither counts nor sets
    // first_lower_. In "m 0 0 l 5 5 L 9 9" the count is 1 and first_lower_ is 6, the place of the
    // "l".
    if (!(c == 'm' && !seen_command_) && lower_commands_++ == 0) first_lower_ = offset;
  } else if (IsUpperDrawing(c)) {
    upper_commands_ = true;
  }
  seen_command_ = true;
}

bool WalkChecker::DrawsNothing(const TokenList& tokens) const {
  // A number read means that some command took it, which settles the question without a loop over
  // the tokens.
  if (last_number_index_ >= 0) return false;
  for (std::int32_t i = 0; i < tokens.count(); ++i) {
    const walk_detail::Command c = walk_detail::Classify(tokens[i]);
    if (c != walk_detail::Command::kFill && c != walk_detail::Command::kClose) return false;
  }
  // An empty token list also ends here, as the loop finds nothing against it.
  return true;
}

// Adds exactly one warning for the stop. The cases run from the most telling to the most general
// and each returns, so pasted markup is named as such and not merely as an unknown command.
void WalkChecker::StopWarning(const TokenList& tokens, std::int32_t stop_index,
                              std::vector<Diagnostic>& said) const {
  const std::size_t offset = tokens.Offset(stop_index);
  const std::string_view token = tokens[stop_index];
  const std::string quoted = OriginalBytes(offset, token.size());
  const std::string tail = ": the conversion stops here, so the include file holds no figure";
  const std::size_t first = line_.find_first_not_of(" \t,");
  if (first == std::string_view::npos) {
    said.push_back(At(0, "the first line holds no path data, so the include file holds no figure"));
    return;
  }
  const std::string_view start = line_.substr(first);
  // Looks at the start of the line only when the walk stopped at the very first token; a later
  // stop has its cause further on.
  if (stop_index == 0 && IsPathAttribute(start)) {
    said.push_back(At(offset, "the first line is an SVG attribute d=\"...\" pasted as is: only "
                              "the path data between the quotes can be read; " +
                                  quoted + " is no command" + tail));
    return;
  }
  if (stop_index == 0 && start[0] == '<') {
    said.push_back(At(offset, "the first line is SVG or XML markup, not path data: " + quoted +
                                  " is no command" + tail +
                                  " (save the file as .svg and run pathinc --import-svg)"));
    return;
  }
  // Has to precede the look at token[0] below, which an empty token does not have.
  if (token.empty()) {
    said.push_back(At(offset, "an empty token (left by a run of blanks before this) stands "
                              "where a command is expected" +
                                  tail));
    return;
  }
  const unsigned char c = static_cast<unsigned char>(token[0]);
  const bool numeric = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
  if (numeric) {
    std::string why;
    const std::string_view before = stop_index > 0 ? tokens[stop_index - 1] : "";
    if (c == '+') {
      why = " (a number that begins with '+' does not continue the numbers before it)";
    } else if (stop_index > 0 && IsCommandToken(before)) {
      // For "M 0 0 Z 5 5" the walk stops at token 4, the first 5; the token before it is Z, so the
      // message says that 'Z' takes no numbers.
      why = " (" + OriginalBytes(tokens.Offset(stop_index - 1), before.size()) +
            " takes no numbers)";
    }
    said.push_back(At(offset, quoted + " stands where a command is expected" + why + tail));
    return;
  }
  said.push_back(At(offset, quoted + " is no command" + tail));
}

namespace {

}  // namespace

std::vector<Diagnostic> WalkChecker::Finish(const TokenList& tokens, const Conversion& result) {
  std::vector<Diagnostic> said;
  // The list belongs to the conversion and may go once this returns, so the pointer is dropped and
  // the parameter is used from here on.
  tokens_ = nullptr;
  // A UTF-16 line has had its own warning from CheckFirstLine, and a failed scan leaves no full
  // list to judge.
  if (skip_ || tokens.scan_failed()) return said;

  for (std::size_t cause = 0; cause < kCauseCount; ++cause) {
    const Finding& f = found_[cause];
    if (f.count == 0) continue;
    const bool command = cause == kCommandAsNumber || cause == kOverruledFill;
    const char* what = command                ? "command"
                       : cause == kArcFlag    ? "flag"
                       : cause == kEmptyToken ? "empty token"
                                              : "token";
    // With a count of 3 the text ends in "(and 2 more tokens like it)". The hint is stored apart
    // so that it can follow that.
    said.push_back(At(f.offset, f.message + AndMore(f.count - 1, what) + f.hint));
  }

  // Lower-case commands among upper-case ones.
  if (upper_commands_ && lower_commands_ > 0) {
    // Both kinds must occur: a path wholly in lower case gets no such warning. The count above 0
    // also means that first_lower_ was set.
    const std::string letter = OriginalBytes(first_lower_, 1);
    // Clearing bit 0x20 gives the upper-case letter: 'l' (0x6C) becomes 'L' (0x4C).
    const char upper_letter = static_cast<char>(line_[first_lower_] & ~0x20);
    said.push_back(At(first_lower_, "lower-case " + letter +
                                       " among upper-case commands: in SVG path data lower case "
                                       "means relative coordinates, but here every command is "
                                       "absolute and " +
                                       letter + " is read as '" + upper_letter + "'" +
                                       AndMore(lower_commands_ - 1, "letter") + kImportHint));
  }

  if (!result.complete) {
    StopWarning(tokens, result.stop_index, said);
  } else if (DrawsNothing(tokens)) {
    said.push_back(At(0, "the path data holds no drawing command (only F0, F1 or Z), so the "
                         "include file holds no figure"));
  }
  // The findings were gathered by cause, not by place. A stable sort keeps that order among
  // warnings that share a column, so the output does not vary.
  std::stable_sort(said.begin(), said.end(), [](const Diagnostic& a, const Diagnostic& b) {
    return a.column < b.column;
  });
  return said;
}

}  // namespace pathinc
