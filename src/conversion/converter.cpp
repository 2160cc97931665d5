/*
 * Turns path data into text with two walks over one token list. Measure scans the data, lets the
 * first walk build the geometry, and derives the normalisation from its bounds; the generator then
 * walks the same tokens to write the text. The bounds stay in the converter between calls, so the
 * order of conversions matters to a path that cannot be measured.
 */
#include "conversion/converter.h"

#include <new>
#include <utility>

#include "codegen/generator.h"
#include "conversion/normalisation.h"
#include "pathdata/path_builder.h"
#include "pathdata/scanner.h"
#include "runtime/errors.h"

namespace pathinc {
namespace {

// A list is walked twice, for the geometry and for the text. Below this many tokens both walks
// take the numbers read once beforehand; a longer list reads them in each walk instead, as the
// numbers would take 16 bytes a token beside the path.
constexpr std::int32_t kNumbersReadOnceBelow = std::int32_t{1} << 16;

}  // namespace

Converter::Converter() {
  factory_result_ = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory_);
  // On failure both members stay empty, so ready() is false while factory_result_ keeps the
  // reason.
  if (factory_result_ != S_OK) {
    factory_.Reset();
    return;
  }
  helper_.reset(new (std::nothrow) CD2D1Helper);
}

Converter::Converter(ComPtr<ID2D1Factory> factory)
    : factory_(std::move(factory)),
      helper_(new (std::nothrow) CD2D1Helper),
      factory_result_(factory_ ? S_OK : E_POINTER) {}

// Needs ready() to be true, as helper_ is used here without a test.
bool Converter::Measure(std::string_view path_data, TokenList& tokens, Conversion& result,
                        Reports& reports, const ConversionHooks& hooks) {
  // The caller's `reports` may already hold some from earlier conversions, so only the change in
  // the count tells whether this one raised any.
  const std::uint64_t raised = reports.count();
  ScanPathTokens(path_data, tokens);
  // At 16 bytes a token, a list below 65536 tokens spends less than 1 MiB on this.
  if (tokens.count() < kNumbersReadOnceBelow) tokens.ReadNumbers();
  if (hooks.observer != nullptr) hooks.observer->Scanned(tokens);

  ComPtr<ID2D1PathGeometry> geometry;
  const std::int32_t built = SvgToPath(geometry, factory_, tokens, 0.0f, 0.0f, 0.0f, reports);
  D2D1_MATRIX_3X2_F identity = helper_->Identity();
  if (geometry) result.measured = !FAILED(geometry->GetBounds(&identity, &bounds_));

  result.bounds = bounds_;
  result.normalisation = NormalisationFromBounds(bounds_);
  return built != 0 && reports.count() == raised;
}

Conversion Converter::Convert(std::string_view path_data, std::string_view figure_name,
                              Reports& reports, const ConversionHooks& hooks) {
  TokenList tokens;
  Conversion result;
  Measure(path_data, tokens, result, reports, hooks);
  GeneratedCode code =
      SvgToCode(tokens, result.normalisation, figure_name, reports, hooks.events, hooks.numbers);
  result.text = std::move(code.text);
  result.complete = code.walk.complete;
  result.stop_index = code.walk.stop_index;
  // The text is moved in and the stop index set before this call, so the observer sees the
  // finished result.
  if (hooks.observer != nullptr) hooks.observer->Converted(tokens, result);
  return result;
}

Conversion Converter::ConvertInPieces(std::string_view path_data, std::string_view figure_name,
                                      TextPieces& pieces, std::size_t piece_size,
                                      Reports& reports, const ConversionHooks& hooks) {
  TokenList tokens;
  Conversion result;
  GeneratedCode code;
  if (Measure(path_data, tokens, result, reports, hooks)) {
    code = SvgToCodeInPieces(tokens, result.normalisation, figure_name, pieces, piece_size,
                             reports, hooks.events, hooks.numbers);
    result.in_pieces = true;
  } else {
    // Here a report was raised or the first walk fell short, so nothing goes to `pieces`.
    code = SvgToCode(tokens, result.normalisation, figure_name, reports, hooks.events,
                     hooks.numbers);
  }
  result.text = std::move(code.text);
  result.complete = code.walk.complete;
  result.stop_index = code.walk.stop_index;
  if (hooks.observer != nullptr) hooks.observer->Converted(tokens, result);
  return result;
}

}  // namespace pathinc
