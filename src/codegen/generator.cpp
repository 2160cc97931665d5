#include "codegen/generator.h"

#include "codegen/identifiers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "runtime/errors.h"

namespace pathinc {
namespace {

constexpr std::int32_t kNoTabs = 0;

void AddEmptyLine(Reports& reports, std::string& text) {
  SVG_AddLine(reports, text, "", kNoTabs);
}

// A run of statement lines that never changes, made when the program is compiled: each line
// as SVG_AddLine adds it ("\t", the line, "\r\n"), an empty one as AddEmptyLine adds it.
template <std::size_t... N>
struct FixedLines {
  std::array<std::string_view, sizeof...(N)> lines;
  std::array<char, ((N == 1 ? 2 : N + 2) + ...)> made;
};

template <std::size_t... N>
consteval FixedLines<N...> MakeFixedLines(const char (&... lines)[N]) {
  FixedLines<N...> fixed{{std::string_view(lines, N - 1)...}, {}};
  std::size_t at = 0;
  for (const std::string_view line : fixed.lines) {
    if (!line.empty()) fixed.made[at++] = '\t';
    for (const char c : line) fixed.made[at++] = c;
    fixed.made[at++] = '\r';
    fixed.made[at++] = '\n';
  }
  return fixed;
}

// Adds the lines as one piece when the text has room for them all; otherwise one by one, so
// that a line the text cannot take is reported as always.
template <std::size_t... N>
void AddFixedLines(Reports& reports, std::string& text, const FixedLines<N...>& fixed) {
  if (fixed.made.size() <= text.capacity() - text.size()) {
    text.append(fixed.made.data(), fixed.made.size());
    return;
  }
  for (const std::string_view line : fixed.lines) {
    if (line.empty()) {
      AddEmptyLine(reports, text);
    } else {
      SVG_AddLine(reports, text, line);
    }
  }
}

constexpr auto kBeginFigureLines =
    MakeFixedLines("If isHollow Then", "  sink.BeginFigure pa, %D2D1_FIGURE_BEGIN_HOLLOW", "Else",
                   "  sink.BeginFigure pa, %D2D1_FIGURE_BEGIN_FILLED", "End If", "");
constexpr auto kSetFillModeLines = MakeFixedLines("sink.SetFillMode %D2D1_FILL_MODE_WINDING", "");
constexpr auto kEndFigureLines = MakeFixedLines("sink.EndFigure( %D2D1_FIGURE_END_CLOSED )");
constexpr auto kAddLineLines = MakeFixedLines("sink.AddLine pa", "");
constexpr auto kAddBezierLines = MakeFixedLines("sink.AddBezier bez", "");
constexpr auto kAddQuadraticBezierLines = MakeFixedLines("sink.AddQuadraticBezier qbez", "");
constexpr auto kAddArcLines = MakeFixedLines("sink.AddArc darc", "");

void AddHead(Reports& reports, std::string& text, std::string_view name) {
  SVG_AddLine(reports, text, "#Include This Once", kNoTabs);
  SVG_AddLine(reports, text, "#Include Once \"d2d1.inc\"", kNoTabs);
  AddEmptyLine(reports, text);
  std::string sub = "Sub ";
  sub += name;
  sub +=
      "Figure( sink As ID2D1GeometrySink, Optional ByVal center As D2D1_POINT_2F, Optional "
      "ByVal fSize As D2D1_SIZE_F, Optional ByVal isHollow As Long )";
  SVG_AddLine(reports, text, sub, kNoTabs);
  SVG_AddLine(reports, text, "Local darc As D2D1_ARC_SEGMENT");
  SVG_AddLine(reports, text, "Local bez As D2D1_BEZIER_SEGMENT");
  SVG_AddLine(reports, text, "Local qbez As D2D1_QUADRATIC_BEZIER_SEGMENT");
  SVG_AddLine(reports, text, "Local pa As D2D1_POINT_2F");
  AddEmptyLine(reports, text);
  SVG_AddLine(reports, text, "If fSize.width = 0! Then fSize.width = 1!", kNoTabs);
  SVG_AddLine(reports, text, "If fSize.height = 0! Then fSize.height = 1!", kNoTabs);
}

void AddTail(Reports& reports, std::string& text, std::string_view name) {
  SVG_AddLine(reports, text, "End Sub", kNoTabs);
  AddEmptyLine(reports, text);
  std::string function = "Function Create";
  function += name;
  function +=
      "Path( ByRef obj As ID2D1PathGeometry, ByVal factory As ID2D1Factory, Optional ByVal "
      "center As D2D1_POINT_2F, Optional ByVal fSize As D2D1_SIZE_F, Optional ByVal isHollow As "
      "Long ) As Long";
  SVG_AddLine(reports, text, function, kNoTabs);
  SVG_AddLine(reports, text, "Local sink As ID2D1GeometrySink");
  SVG_AddLine(reports, text, "Local hr As Dword");
  AddEmptyLine(reports, text);
  SVG_AddLine(reports, text, "If Not IsInterface( factory, ID2D1Factory ) Then Exit Function");
  SVG_AddLine(reports, text, "hr = factory.CreatePathGeometry( obj ): If FAILED( hr ) Then Exit Function");
  SVG_AddLine(reports, text, "hr = obj.Open( sink ):                  If FAILED( hr ) Then Exit Function");
  AddEmptyLine(reports, text);
  std::string call(name);
  call += "Figure sink, center, fSize, isHollow";
  SVG_AddLine(reports, text, call);
  AddEmptyLine(reports, text);
  SVG_AddLine(reports, text, "sink.Close");
  SVG_AddLine(reports, text, "Function = -1");
  SVG_AddLine(reports, text, "End Function", kNoTabs);
  AddEmptyLine(reports, text);
}

// Room for the whole text in one piece, so that it is never copied while it grows: no token
// adds more than kMostPerToken bytes (an "H" value: the two point lines of "pa", the AddLine line
// and an empty line, 119 bytes at most), and the head and the tail hold the name three times.
// The room is only address space until it is written; a host that cannot give it gets a
// typical size instead, and the text grows past either as needed (a path that runs short of
// numbers writes lines for values that have no token).
constexpr std::size_t kMostPerToken = 120;
constexpr std::size_t kTypicalPerToken = 56;
constexpr std::size_t kHeadAndTail = 1536;

void ReserveText(std::string& text, std::int32_t count, std::size_t name_size) {
  const std::size_t tokens = count > 0 ? static_cast<std::size_t>(count) : 1;
  const std::size_t fixed = kHeadAndTail + 3 * name_size;
  for (const std::size_t per_token : {kMostPerToken, kTypicalPerToken}) {
    try {
      text.reserve(fixed + tokens * per_token);
      return;
    } catch (const std::exception&) {
      // Try the smaller size, then grow as needed.
    }
  }
}

// The text consumer handing its text on whenever a piece is full.
class PieceConsumer {
 public:
  PieceConsumer(Reports& reports, std::string& text, TextPieces& pieces, std::size_t piece_size)
      : consumer_(reports, text), text_(text), pieces_(pieces), piece_size_(piece_size) {}
  void SetFillMode(D2D1_FILL_MODE mode) { consumer_.SetFillMode(mode); }
  void BeginFigure(const D2D1_POINT_2F& p) {
    consumer_.BeginFigure(p);
    HandOnWhenFull();
  }
  void EndFigure(FigureEnd why) {
    consumer_.EndFigure(why);
    HandOnWhenFull();
  }
  void AddLine(const D2D1_POINT_2F& p) {
    consumer_.AddLine(p);
    HandOnWhenFull();
  }
  void AddBezier(const D2D1_BEZIER_SEGMENT& b) {
    consumer_.AddBezier(b);
    HandOnWhenFull();
  }
  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) {
    consumer_.AddQuadraticBezier(q);
    HandOnWhenFull();
  }
  void AddArc(const D2D1_ARC_SEGMENT& a) {
    consumer_.AddArc(a);
    HandOnWhenFull();
  }

 private:
  void HandOnWhenFull() {
    if (text_.size() < piece_size_) return;
    pieces_.TakePiece(text_);  // comes back empty, with room for the next piece
  }

  TextConsumer consumer_;
  std::string& text_;
  TextPieces& pieces_;
  std::size_t piece_size_;
};

// Walks `tokens` into `consumer`, teeing the events to `also` when it is given.
template <CommandConsumer Consumer>
WalkResult WalkInto(const TokenList& tokens, const Normalisation& n, Consumer& consumer,
                    Reports& reports, CommandEvents* also, NumberObserver* numbers) {
  if (also == nullptr) return WalkCommands(tokens, n, consumer, reports, numbers);
  TeeConsumer<Consumer> tee(consumer, *also);
  return WalkCommands(tokens, n, tee, reports, numbers);
}

// The names of the Sub and the Function, made from the figure name.
std::string IdentifierFor(std::string_view figure_name, Reports& reports) {
  std::string name;
  try {
    name = FigureIdentifier(figure_name);
  } catch (const std::bad_alloc&) {
    reports.Raise(kOutOfMemory);
  }
  return name;
}

}  // namespace

void TextConsumer::SetFillMode(D2D1_FILL_MODE mode) {
  if (mode == D2D1_FILL_MODE_WINDING) AddFixedLines(reports_, text_, kSetFillModeLines);
}

void TextConsumer::BeginFigure(const D2D1_POINT_2F& p) {
  SVG_AddPoint(reports_, text_, p, "");
  AddFixedLines(reports_, text_, kBeginFigureLines);
}

void TextConsumer::EndFigure(FigureEnd why) {
  AddFixedLines(reports_, text_, kEndFigureLines);
  if (why == FigureEnd::kBeforeMove) AddEmptyLine(reports_, text_);
}

void TextConsumer::AddLine(const D2D1_POINT_2F& p) {
  SVG_AddPoint(reports_, text_, p, "");
  AddFixedLines(reports_, text_, kAddLineLines);
}

void TextConsumer::AddBezier(const D2D1_BEZIER_SEGMENT& b) {
  SVG_AddPoint(reports_, text_, b.point1, "bez.point1");
  SVG_AddPoint(reports_, text_, b.point2, "bez.point2");
  SVG_AddPoint(reports_, text_, b.point3, "bez.point3");
  AddFixedLines(reports_, text_, kAddBezierLines);
}

void TextConsumer::AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) {
  SVG_AddPoint(reports_, text_, q.point1, "qbez.point1");
  SVG_AddPoint(reports_, text_, q.point2, "qbez.point2");
  AddFixedLines(reports_, text_, kAddQuadraticBezierLines);
}

void TextConsumer::AddArc(const D2D1_ARC_SEGMENT& a) {
  // The radii scale with the figure, each with its own side of fSize.
  SVG_AddValue(reports_, text_, a.size.width, "darc.size.width", "fSize.width");
  SVG_AddValue(reports_, text_, a.size.height, "darc.size.height", "fSize.height");
  SVG_AddValue(reports_, text_, a.rotationAngle, "darc.rotationAngle");
  SVG_AddLine(reports_, text_, a.arcSize == D2D1_ARC_SIZE_LARGE ? "darc.arcSize = %D2D1_ARC_SIZE_LARGE"
                                                      : "darc.arcSize = %D2D1_ARC_SIZE_SMALL");
  SVG_AddLine(reports_, text_, a.sweepDirection == D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE
                         ? "darc.sweepDirection = %D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE"
                         : "darc.sweepDirection = %D2D1_SWEEP_DIRECTION_CLOCKWISE");
  SVG_AddPoint(reports_, text_, a.point, "darc.point");
  AddFixedLines(reports_, text_, kAddArcLines);
}

GeneratedCode SvgToCode(const TokenList& tokens, const Normalisation& normalisation,
                        std::string_view figure_name, Reports& reports, CommandEvents* also,
                        NumberObserver* numbers) {
  NameTag tag(reports, "SVGTOCOD");
  GeneratedCode code;
  std::string& text = code.text;
  Normalisation n = normalisation;
  if (n.scale == 0.0f) n.scale = 1.0f;
  ReportFailedScan(tokens, reports);

  const std::string name = IdentifierFor(figure_name, reports);
  ReserveText(text, tokens.count(), name.size());

  AddHead(reports, text, name);
  TextConsumer consumer(reports, text);
  code.walk = WalkInto(tokens, n, consumer, reports, also, numbers);
  if (!code.walk.complete) {
    text = std::string();
    return code;
  }
  AddTail(reports, text, name);
  return code;
}

GeneratedCode SvgToCodeInPieces(const TokenList& tokens, const Normalisation& normalisation,
                                std::string_view figure_name, TextPieces& pieces,
                                std::size_t piece_size, Reports& reports, CommandEvents* also,
                                NumberObserver* numbers) {
  NameTag tag(reports, "SVGTOCOD");
  GeneratedCode code;
  Normalisation n = normalisation;
  if (n.scale == 0.0f) n.scale = 1.0f;
  ReportFailedScan(tokens, reports);
  const std::string name = IdentifierFor(figure_name, reports);

  // One piece of room, with space for the longest event's text past the limit.
  std::string text;
  try {
    text.reserve(piece_size + kHeadAndTail + 3 * name.size() + 8 * kMostPerToken);
  } catch (const std::exception&) {
    // Grows as needed.
  }
  AddHead(reports, text, name);
  PieceConsumer consumer(reports, text, pieces, piece_size);
  code.walk = WalkInto(tokens, n, consumer, reports, also, numbers);
  if (code.walk.complete) AddTail(reports, text, name);
  if (!text.empty()) pieces.TakePiece(text);
  return code;
}

}  // namespace pathinc
