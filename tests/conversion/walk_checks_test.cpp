/*
 * Converts one line at a time with a WalkChecker attached and compares the diagnostics word for
 * word, columns included. Check wires the checker into a real conversion, and Said turns the
 * result into "column: message" strings for the tables of paths. The expected texts show the
 * pattern the checker keeps: the first place of a cause is named, further ones are counted at the
 * end of the same message, and different causes follow each other by column. A change to the
 * checker's wording therefore needs the same change in these tables.
 */
#include "conversion/walk_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/converter.h"
#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

using namespace std::string_literals;

// Converts `line` as the batch does, with a WalkChecker watching, and gives what it says.
std::vector<Diagnostic> Check(const std::string& line, std::size_t column_base = 0) {
  // Stands between the converter and the checker: it passes the token list on after scanning and
  // asks for the diagnostics from within Converted, when the token list and the result are both at
  // hand.
  struct Finisher final : ConversionObserver {
    explicit Finisher(WalkChecker& w) : checker(w) {}
    void Scanned(const TokenList& tokens) override { checker.Scanned(tokens); }
    void Converted(const TokenList& tokens, const Conversion& result) override {
      said = checker.Finish(tokens, result);
    }
    // Held by reference, so the checker has to be declared before the finisher and outlive it.
    WalkChecker& checker;
    std::vector<Diagnostic> said;
  };
  Reports reports;  // a number short reads 0
  Converter converter;
  WalkChecker checker;
  Finisher finisher(checker);
  // The checker gets the file name, the line and the column base before the conversion, because
  // the calls that follow carry tokens and values but none of these.
  checker.Start("input/t.txt", line, column_base);
  ConversionHooks hooks;
  // Numbers go straight to the checker, while the scan and the result pass through the finisher.
  // Both have to be set for the checker to see the tokens, the values and the end of the walk.
  hooks.numbers = &checker;
  hooks.observer = &finisher;
  converter.Convert(line, "t", reports, hooks);
  return finisher.said;
}

// The same as "column: message".
std::vector<std::string> Said(const std::string& line) {
  // The file and line are checked here for each diagnostic and left out of the strings, so the
  // tables hold columns and messages alone.
  std::vector<std::string> lines;
  for (const Diagnostic& d : Check(line)) {
    EXPECT_EQ(d.file, "input/t.txt");
    EXPECT_EQ(d.line, 1);
    lines.push_back(std::to_string(d.column) + ": " + d.message);
  }
  return lines;
}

TEST(WalkChecksTest, PathsWrittenForTheDialectSayNothing) {
  // Each path has to give an empty list. Many sit right beside a case that does warn: lower case
  // alone against mixed case, a flag written 1.0 against 0.4, or whole groups of numbers against
  // groups with one left over.
  const char* const paths[] = {
      "M 0 0 L 10 0 L 10 10 Z",
      "M0,0L10,0,10,10Z",
      "m 0 0 l 10 0 l 10 10 z",             // lower case alone
      "m 0 0 L 10 0 L 10 10 Z",             // a first "m" reads alike in SVG
      "M 0 0 L 10 0 L 10 10 z",             // "z" is the same in SVG
      "F1 M 0 0 H 10 V 10 H 0 Z",           // fill rule words
      "F0M0 0C0 10 10 10 10 0S20 -10 20 0Z",
      "M 0 0 Q 5 10 10 0 T 15 -5 20 0 Z",
      "M 0 0 A 5 0 0 1 10 0 A 5 0 1 0 0 0 Z",
      "M 0 0 A 5 45 1.0 0 10 0",            // a flag written 1.0 is 1
      "M 0 0 L 1 1 2 2 3 3 4 4 Z",          // repetitions
      "M 0 0 10 0 10 10 Z",                 // several pairs after M
      "M 0 0 C 1 1 2 2 3 3 4 4 5 5 6 6",
      "M 0 0 H 1 2 3 V 1 2 3",
      "M 1.5E2 -2.5e-1 L .5 5. L 3D1 -0 Z",
      "M 0 0 L 10 10 Z Z M 20 20 L 30 30 Z",
      "  M\t0\t0\tL\t10 , 10  ",
      "M 3.4E38 0 L -3.4E38 1",             // the largest finite floats
      "M 0 0 L 1E5000 1",                   // read as 2^127, a finite float
      "M 0 0 L &O17 &B101 Z",
  };
  for (const char* path : paths) {
    EXPECT_EQ(Said(path), std::vector<std::string>{}) << path;
  }
}

TEST(WalkChecksTest, DoubtfulInputSaysWhatBecameOfIt) {
  // This hint ends the messages whose cause is typical of SVG data, such as mixed case, odd arc
  // flags or numbers that do not fill their groups. A token cut short does not get it.
  const std::string import =
      " (SVG path data pasted as is? pathinc --import-svg converts .svg files)";
  // Ends each message about a token that halts the walk, since a halted walk gives no text.
  const std::string stops = ": the conversion stops here, so the include file holds no figure";
  struct Case {
    std::string path;
    std::vector<std::string> said;
  };
  // Columns count bytes from 1. The second arc case has SVG's seven numbers for each arc, read
  // here in sixes: 5 5 30 0 1 10, then 10 12 12 30 0 1. The third and fourth of each six are the
  // flags, 30 and 0, then 12 and 30. Three of them are neither 0 nor 1, so the first is named and
  // 2 more are counted. In "L 5 5 5 Z" the pairs are (5, 5) and (5, Z), which makes Z a number.
  const Case cases[] = {
      {"M 0 0 L 10-5 7 Z",
       {"9: only the beginning '10' of '10-5' is read as a number; the rest '-5' is dropped ('-' "
        "and '+' do not separate numbers: put a blank or a comma before them)"}},
      {"M .5.5 3 Z",
       {"3: only the beginning '.5' of '.5.5' is read as a number; the rest '.5' is dropped (a "
        "second '.' ends a number: put a blank or a comma before it)"}},
      {"M 3px 4px Z",
       {"3: only the beginning '3' of '3px' is read as a number; the rest 'px' is dropped (units "
        "are not read) (and 1 more token like it)"}},
      {"M 1,2.5.7 Z",
       {"5: only the beginning '2.5' of '2.5.7' is read as a number; the rest '.7' is dropped (a "
        "second '.' ends a number: put a blank or a comma before it)"}},
      {"M 0 0 L 1\n2 3 Z",  // a line feed is a blank: three numbers after "L"
       {"15: command 'Z' is read as a number (0): the 3 numbers after 'L' at column 7 do not "
        "make whole groups of 2 (x, y), so what follows is read out of place (SVG path data "
        "pasted as is? pathinc --import-svg converts .svg files)"}},
      {"M 0 0 L 1\v2 3 Z",  // a vertical tab is no blank
       {"9: only the beginning '1' of '1\\x0B2' is read as a number; the rest '\\x0B2' is "
        "dropped"}},
      {"M 0 0 L - 5 Z", {"9: '-' is not a number: it is read as 0"}},
      {"M 0 0 L 1     2 3 Z",
       {"15: a run of five or more blanks before this leaves an empty token, which is read as "
        "the number 0 (use fewer blanks between numbers)"}},
      {"M 0 0 L 1E40 5 -1e39 6",
       {"9: '1E40' is beyond the range of a 32-bit float (3.4028235E+38): it reads as infinity, "
        "which the include file writes as 9.999999E+998 (and 1 more token like it)"}},
      {"M 0 0 A 5 0 0.4 2 10 0",
       {"13: arc flag '0.4' is neither 0 nor 1: read as not set; an arc here takes one radius "
        "(radius, rotation, large-arc flag, sweep flag, x, y), SVG's two (and 1 more flag like "
        "it)" + import}},
      {"M 0 0 A 5 5 30 0 1 10 10 12 12 30 0 1 20 20",
       {"13: arc flag '30' is neither 0 nor 1: read as set; an arc here takes one radius "
        "(radius, rotation, large-arc flag, sweep flag, x, y), SVG's two (and 2 more flags like "
        "it)" + import}},
      {"M 0 0 L 5 5 5 Z",
       {"15: command 'Z' is read as a number (0): the 3 numbers after 'L' at column 7 do not "
        "make whole groups of 2 (x, y), so what follows is read out of place" + import}},
      {"M 0 0 Q 1 1 2 2 T 3 3 Z",
       {"23: command 'Z' is read as a number (0): the 2 numbers after 'T' at column 17 do not "
        "make whole groups of 4 (a control point and an end point, as for Q), so what follows "
        "is read out of place" + import}},
      {"M 0 0 C 1 1 2 2 3 L 9 9 9",
       {"19: command 'L' is read as a number (0): the 5 numbers after 'C' at column 7 do not "
        "make whole groups of 6 (three points), so what follows is read out of place" + import}},
      {"M 0 0 L 10 0 l 5 5 c 1 1 2 2 3 3",
       {"14: lower-case 'l' among upper-case commands: in SVG path data lower case means "
        "relative coordinates, but here every command is absolute and 'l' is read as 'L' (and 1 "
        "more letter like it)" + import}},
      {"M 0 0 Z 5 5", {"9: '5' stands where a command is expected ('Z' takes no numbers)" + stops}},
      {"M 0 0 L 1 2 +3 4",
       {"13: '+3' stands where a command is expected (a number that begins with '+' does not "
        "continue the numbers before it)" + stops}},
      {"M 0 0 L 1 2 X 3", {"13: 'X' is no command" + stops}},
      {"M 0 0 L 1 1 \x01", {"13: '\\x01' is no command" + stops}},
      {"M 0 0 Z   M 1 1",
       {"11: an empty token (left by a run of blanks before this) stands where a command is "
        "expected" + stops}},
      {"", {"1: the first line holds no path data, so the include file holds no figure"}},
      {" \t, ", {"1: the first line holds no path data, so the include file holds no figure"}},
      {"F0", {"1: the path data holds no drawing command (only F0, F1 or Z), so the include file "
              "holds no figure"}},
      {"F1 Z Z", {"1: the path data holds no drawing command (only F0, F1 or Z), so the include "
                  "file holds no figure"}},
      {"d=\"M 0 0 L 10 10 Z\"",
       {"1: the first line is an SVG attribute d=\"...\" pasted as is: only the path data "
        "between the quotes can be read; 'd=\"' is no command" + stops}},
      {"  D = 'M 0 0'",
       {"3: the first line is an SVG attribute d=\"...\" pasted as is: only the path data "
        "between the quotes can be read; 'D' is no command" + stops}},
      {"<path d=\"M0 0\"/>",
       {"1: the first line is SVG or XML markup, not path data: '<p' is no command" + stops +
        " (save the file as .svg and run pathinc --import-svg)"}},
  };
  // The whole list is compared, so a second, unexpected message fails a case too. With five blanks
  // in "L 1     2 3 Z", for example, the numbers are 1, 0, 2, 3: two whole pairs, and no word
  // about groups.
  for (const Case& c : cases) {
    EXPECT_EQ(Said(c.path), c.said) << c.path;
  }
}

TEST(WalkChecksTest, SeveralCausesAreSaidInTheOrderOfTheirColumns) {
  // Four causes in one line: 'l' at column 7, '2.5.5' at 15, '1E40' at 23 and 'X' at 30. The walk
  // stops at X, yet what it read before that is still reported, and the message about the stop
  // comes last because its column does.
  EXPECT_EQ(Said("M 0 0 l 1 1 L 2.5.5 3 1E40 4 X"),
            (std::vector<std::string>{
                "7: lower-case 'l' among upper-case commands: in SVG path data lower case means "
                "relative coordinates, but here every command is absolute and 'l' is read as 'L' "
                "(SVG path data pasted as is? pathinc --import-svg converts .svg files)",
                "15: only the beginning '2.5' of '2.5.5' is read as a number; the rest '.5' is "
                "dropped (a second '.' ends a number: put a blank or a comma before it)",
                "23: '1E40' is beyond the range of a 32-bit float (3.4028235E+38): it reads as "
                "infinity, which the include file writes as 9.999999E+998",
                "30: 'X' is no command: the conversion stops here, so the include file holds no "
                "figure"}));
}

// Each F token is held against the first one, wherever that stands. In the second path F1 comes
// after the drawing has begun and still sets the mode, so the later F0 is the one ignored. In the
// third, 'f1' and 'F1' both differ from F0: one is named and one counted, and the lower-case 'f'
// draws no message of its own.
TEST(WalkChecksTest, AnFTokenAfterOneOfTheOtherModeIsIgnored) {
  const struct {
    const char* path;
    std::vector<std::string> said;
  } cases[] = {
      {"F1 M 0 0 L 1 1 F1 Z", {}},
      {"M 0 0 L 1 1 F1 Z F0",
       {"18: 'F0' is ignored: the first F token, F1, sets the fill mode nonzero "
        "(D2D1_FILL_MODE_WINDING) for the whole figure"}},
      {"F0 M 0 0 f1 L 1 1 F1",
       {"10: 'f1' is ignored: the first F token, F0, sets the fill mode even-odd "
        "(D2D1_FILL_MODE_ALTERNATE) for the whole figure (and 1 more command like it)"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Said(c.path), c.said) << c.path;
  }
}

TEST(WalkChecksTest, OnlyWhatTheWalkReachedIsSaid) {
  // The walk stops at "X": the number and the lower-case letter after it were never read.
  EXPECT_EQ(Said("M 0 0 X 1.5.5 l 1 1"),
            std::vector<std::string>{
                "7: 'X' is no command: the conversion stops here, so the include file holds no "
                "figure"});
}

TEST(WalkChecksTest, ManyOfOneCauseAreCounted) {
  std::string path = "M 0 0 L";
  // Two cut tokens in each of 1000 rounds make 2000: '1-1' is named and 1999 are counted. They
  // still read as 1000 whole pairs, so no message about groups joins the one expected.
  for (int i = 0; i < 1000; ++i) path += " 1-1 2-2";
  const std::vector<std::string> said = Said(path);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("'1-1' is read"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("(and 1999 more tokens like it)"), std::string::npos) << said[0];
}

TEST(WalkChecksTest, AFileInUtf16GetsNoWordsOfTheWalk) {
  // The encoding is warned about by the check of the first line, so the walk adds nothing,
  // although these bytes are no path data it could follow. The literal is split before each "0"
  // because "\00" would be one octal escape and lose the digit.
  EXPECT_EQ(Said("\xFF\xFEM\0 \0"
                 "0\0 \0"
                 "0\0"s),
            std::vector<std::string>{});
}

TEST(WalkChecksTest, ColumnsCountTheBytesBeforeThePathData) {
  const std::vector<Diagnostic> said = Check("M 0 0 X", 3);
  ASSERT_EQ(said.size(), 1u);
  // 'X' is the seventh byte of the path data, and the base of 3 for the bytes before it moves the
  // column to 10.
  EXPECT_EQ(said[0].column, 10);
}

}  // namespace
}  // namespace pathinc
