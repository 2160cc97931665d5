// Checks of doubtful input that look inside one file's conversion: told of the token list, of
// every number the walk reads and of where the walk ended, they say what the conversion made of
// input that was probably meant otherwise. What they say is a value: shown before the file's
// first report when the conversion raised any (it explains the report, and a Cancel ends the
// run there), else after the conversion.
//
//   "M 0 0 L 10-5 7"       -> 1:9  only the beginning '10' of '10-5' is read as a number ...
//   "M 0 0 Z 5 5"          -> 1:9  '5' stands where a command is expected ('Z' takes no numbers) ...
//   "M 0 0 l 5 5"          -> 1:7  lower-case 'l' among upper-case commands ...
//   "F1 M 0 0 L 5 5 F0"    -> 1:17 'F0' is ignored: the first F token, F1, sets the fill ...
//   "M 0 0 L 10 0 L 10 10" -> nothing
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/converter.h"
#include "runtime/diagnostic.h"
#include "pathdata/path_reader.h"

namespace pathinc {

class WalkChecker final : public NumberObserver {
 public:
  // Begins the checks of the file `input_path` whose path data, exactly as it is handed to the
  // conversion, is `first_line`; it must stay as it is until Finish returns. `column_base` is
  // the number of the file's bytes before it (a byte-order mark left out of the path data).
  void Start(std::string input_path, std::string_view first_line, std::size_t column_base = 0);
  // The token list of the conversion, before any number; it stays valid until Finish returns.
  void Scanned(const TokenList& tokens);
  void OnNumber(std::int32_t token_index, long double value) override;
  void OnOverruledFill(std::int32_t token_index) override;
  // The conversion's result: the warnings, at most one per cause (with a count of the others),
  // in the order of their columns.
  std::vector<Diagnostic> Finish(const TokenList& tokens, const Conversion& result);

 private:
  enum Cause : std::size_t {
    kPartNumber,  // only a beginning of the token was a number
    kNoNumber,    // a token read as a number holds none
    kEmptyToken,  // a run of blanks left an empty token, read as a number
    kNotFinite,   // beyond the 32-bit float range
    kArcFlag,     // an arc flag other than 0 and 1
    kCommandAsNumber,  // a command letter read as a number: the groups before it were not whole
    kOverruledFill,    // an F token after one of the other fill mode
    kCauseCount
  };
  struct Finding {
    std::size_t count = 0;  // how many times the cause occurred
    std::size_t offset = 0;  // of the first occurrence, in the path data
    std::string message;
    std::string hint;  // said after the count of the others
  };
  // The first occurrence keeps its message; later ones are only counted.
  bool Note(Cause cause) { return found_[cause].count++ == 0; }
  void Record(Cause cause, std::size_t offset, std::string message, std::string hint = {});
  void StartCommand(std::int32_t command_index);
  void CheckNumber(std::int32_t token_index, std::string_view token, long double value,
                   std::size_t position);
  void CheckToken(std::int32_t token_index, std::string_view token);
  void NoteCommandCase();
  std::string OriginalBytes(std::size_t offset, std::size_t length) const;
  Diagnostic At(std::size_t offset, std::string message) const;
  void StopWarning(const TokenList& tokens, std::int32_t stop_index,
                   std::vector<Diagnostic>& said) const;
  bool DrawsNothing(const TokenList& tokens) const;

  std::string input_path_;
  std::string_view line_;
  std::size_t column_base_ = 0;
  bool skip_ = false;  // the file is of a kind the walk cannot say anything useful about
  const TokenList* tokens_ = nullptr;
  std::array<Finding, kCauseCount> found_{};
  // The token read as a number last (-2 before any), the command whose numbers are being read,
  // and how many it has read so far.
  std::int32_t last_number_index_ = -2;
  std::int32_t command_index_ = -1;
  std::size_t command_numbers_ = 0;
  bool command_is_arc_ = false;
  // The case of the commands read: any upper-case one, the lower-case ones and the first of them.
  bool seen_command_ = false;
  bool upper_commands_ = false;
  std::size_t lower_commands_ = 0;
  std::size_t first_lower_ = 0;
};

}  // namespace pathinc
