// The include-file generator: the BASIC-dialect text of one include file, holding a Sub that
// replays the figure into an ID2D1GeometrySink and a Function that creates the path geometry.
//
//   SvgToCode(tokens of "M 0 0 L 10 0 L 10 10 Z", {0.1f, -5, -5}, "wedge", reports).text
//       -> "#Include This Once\r\n" ... "Sub WedgeFigure( sink As ..." ...
//          "\tpa.x = center.x + -.5 * fSize.width\r\n" ... "End Function\r\n\r\n"
//   SvgToCode(tokens of "M 0 0 Z 5 5", {1, 0, 0}, "x", reports).text -> ""   ("5" is no command)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "codegen/emitters.h"
#include "pathdata/command_walk.h"

namespace pathinc {

// What a generation from a scanned token list gives: the text, and where its walk ended.
struct GeneratedCode {
  std::string text;
  WalkResult walk;
};

// The text for a scanned token list under the normalisation (scale 0 stands for 1), with the
// Sub <Name>Figure and the Function Create<Name>Path, <Name> being FigureIdentifier(figure_name);
// empty when generation stopped at a token that is no command. Reports are raised on `reports`;
// a failed scan is reported first,
// where scanning the path data would report it. `also`, when given, receives every event the
// text is written from, in the same order; `numbers`, when given, is told of every number the
// walk reads.
GeneratedCode SvgToCode(const TokenList& tokens, const Normalisation& n,
                        std::string_view figure_name, Reports& reports,
                        CommandEvents* also = nullptr, NumberObserver* numbers = nullptr);

// Receives a text in pieces, first to last.
class TextPieces {
 public:
  virtual ~TextPieces() = default;
  // Takes the next piece: its buffer may be kept, and `text` comes back empty, possibly holding
  // another buffer (one with room for a piece).
  virtual void TakePiece(std::string& text) = 0;
};

// The same text handed to `pieces` as it is made, in pieces of `piece_size` bytes or a little
// more (the last one shorter), so that its memory is used again for each piece; `code.text`
// stays empty. For a token list whose walk is known to replay every token (a walk that stops
// at a token that is no command gives no text, but the pieces before the stop are out by then).
GeneratedCode SvgToCodeInPieces(const TokenList& tokens, const Normalisation& n,
                                std::string_view figure_name, TextPieces& pieces,
                                std::size_t piece_size, Reports& reports,
                                CommandEvents* also = nullptr, NumberObserver* numbers = nullptr);

// Writes the walk's events as the statements of the generated Sub.
class TextConsumer {
 public:
  TextConsumer(Reports& reports, std::string& text) : reports_(reports), text_(text) {}
  // Writes "sink.SetFillMode %D2D1_FILL_MODE_WINDING" for WINDING, nothing for ALTERNATE (the
  // sink's default), so that only path data with F1 gives a new line.
  void SetFillMode(D2D1_FILL_MODE mode);
  void BeginFigure(const D2D1_POINT_2F& p);
  void EndFigure(FigureEnd why);
  void AddLine(const D2D1_POINT_2F& p);
  void AddBezier(const D2D1_BEZIER_SEGMENT& b);
  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q);
  void AddArc(const D2D1_ARC_SEGMENT& a);

 private:
  Reports& reports_;
  std::string& text_;
};

}  // namespace pathinc
