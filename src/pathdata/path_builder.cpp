/*
 * Replays path data into a new Direct2D geometry: text is scanned into tokens first, then the
 * token overload opens a sink and walks the commands into it.
 */
#include "pathdata/path_builder.h"

#include "d2d/d2d_helper.h"
#include "runtime/errors.h"

namespace pathinc {

std::int32_t SvgToPath(ComPtr<ID2D1PathGeometry>& geometry, ComPtr<ID2D1Factory> factory,
                       const TokenList& tokens, float scale, float offset_x, float offset_y,
                       Reports& reports) {
  NameTag tag(reports, "SVGTOPAT");
  // A factor of 0 would collapse every point to (0, 0).
  if (scale == 0.0f) scale = 1.0f;
  if (!AnswersFactoryInterface(factory.Get())) return 0;
  if (FAILED(factory->CreatePathGeometry(geometry.Put()))) return 0;
  ComPtr<ID2D1GeometrySink> sink;
  if (FAILED(geometry->Open(sink.Put()))) return 0;
  // If Raise returns, the single empty token left by a failed scan stops the walk at once, giving
  // 0.
  ReportFailedScan(tokens, reports);

  SinkConsumer consumer(*sink.Get());
  const WalkResult walked =
      WalkCommands(tokens, Normalisation{scale, offset_x, offset_y}, consumer, reports);
  sink->Close();
  return walked.complete ? -1 : 0;
}

std::int32_t SvgToPath(ComPtr<ID2D1PathGeometry>& geometry, ComPtr<ID2D1Factory> factory,
                       std::string_view path_data, float scale, float offset_x, float offset_y,
                       Reports& reports) {
  NameTag tag(reports, "SVGTOPAT");
  TokenList tokens;
  // The result can be dropped because the list itself records a failed scan.
  ScanPathTokens(path_data, tokens);
  return SvgToPath(geometry, std::move(factory), tokens, scale, offset_x, offset_y, reports);
}

}  // namespace pathinc
