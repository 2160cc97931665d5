// The conversion of one file's path data into its include-file text: scan once, build the
// geometry, measure its bounds, derive the normalisation, generate the text. The batch loop,
// the tests, the fuzz targets and the benchmarks all convert through it.
//
//   Converter c;                               // the run's Direct2D factory and helper
//   Reports reports;
//   Conversion r = c.Convert("M 0 0 L 10 0 L 10 10 Z", "wedge", reports);
//     r.text -> "#Include This Once\r\n" ... "End Function\r\n\r\n"
//     r.bounds -> (0, 0, 10, 10)   r.normalisation -> scale .1, offsets (-5, -5)
//     r.complete -> true           r.stop_index -> 10 (the token count)
//   c.Convert("M 0 0 Z 5 5", "x", reports) -> text "", complete false, stop_index 4 (the "5")
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "codegen/generator.h"
#include "d2d/com_ptr.h"
#include "d2d/d2d1_api.h"
#include "d2d/d2d_helper.h"
#include "pathdata/command_walk.h"

namespace pathinc {

struct Conversion {
  std::string text;  // empty when the walk stopped at a token that is no command
  D2D1_RECT_F bounds{0.0f, 0.0f, 0.0f, 0.0f};  // what the normalisation was derived from
  bool measured = false;  // the bounds are this path's (else those of the conversion before)
  Normalisation normalisation;
  bool complete = false;        // the walk replayed every token
  std::int32_t stop_index = 0;  // the token where the walk stopped (the count when complete)
  bool in_pieces = false;       // the text went out in pieces (ConvertInPieces); `text` is empty
};

// Watches one conversion from outside: told of the token list once it is scanned, and of the
// result before Convert returns it. The list stays valid until Converted returns.
class ConversionObserver {
 public:
  virtual ~ConversionObserver() = default;
  virtual void Scanned(const TokenList& tokens) = 0;
  virtual void Converted(const TokenList& tokens, const Conversion& result) = 0;
};

// Optional listeners of one conversion; nothing is done for them when they are null.
struct ConversionHooks {
  // Receives the events the text is written from, in the same order.
  CommandEvents* events = nullptr;
  // Told of every token the text's walk reads as a number.
  NumberObserver* numbers = nullptr;
  // Told of the token list and of the result.
  ConversionObserver* observer = nullptr;
};

class Converter {
 public:
  // Creates the run's Direct2D factory and helper; ready() tells whether both were made.
  Converter();
  // Converts with the given factory (tests hand in one that logs or fails).
  explicit Converter(ComPtr<ID2D1Factory> factory);
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ready() const { return factory_ && helper_ != nullptr; }
  // What the creation of the factory returned (S_OK for a factory handed in, E_POINTER for
  // none); ready() may still be false for want of memory for the helper.
  HRESULT factory_result() const { return factory_result_; }

  // Converts one file's path data; `figure_name` names the Sub and the Function. Reports
  // (missing numbers, memory) are raised on `reports` as the builder and the generator meet
  // them, the builder's first; nothing is shown. When the geometry cannot be measured, the bounds of the conversion before
  // are used again (zero at first).
  Conversion Convert(std::string_view path_data, std::string_view figure_name, Reports& reports,
                     const ConversionHooks& hooks = {});

  // As Convert, but the text goes to `pieces` as it is made, in pieces of about `piece_size`
  // bytes, whenever that is sure to give the same text and the same reports: the geometry's walk
  // replayed every token and no report was raised on the way (so the text's walk, which reads
  // the same tokens, replays every token and raises none either). Otherwise the text is made
  // whole as by Convert, and `in_pieces` is false.
  Conversion ConvertInPieces(std::string_view path_data, std::string_view figure_name,
                             TextPieces& pieces, std::size_t piece_size, Reports& reports,
                             const ConversionHooks& hooks = {});

  // The bounds the next conversion falls back on when its geometry cannot be measured: those
  // of a conversion made elsewhere (by another Converter) that stands in the place of this
  // one's last.
  void RememberBounds(const D2D1_RECT_F& bounds) { bounds_ = bounds; }

 private:
  // Scans and measures; true when the text may go out in pieces.
  bool Measure(std::string_view path_data, TokenList& tokens, Conversion& result,
               Reports& reports, const ConversionHooks& hooks);

  ComPtr<ID2D1Factory> factory_;
  std::unique_ptr<CD2D1Helper> helper_;
  HRESULT factory_result_ = S_OK;
  D2D1_RECT_F bounds_{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace pathinc
