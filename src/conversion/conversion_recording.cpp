/*
 * Tells a recorded conversion again to another set of listeners: the token list first, then the
 * stored steps in the order they were added, then the result. Replay only reads the record, so one
 * recording can be replayed more than once.
 */
#include "conversion/conversion_recording.h"

namespace pathinc {

void ConversionRecording::Replay(const ConversionHooks& hooks, const Conversion& result) const {
  // The recording fills tokens_ when its own conversion ends, not at the scan, so a replay needs
  // that conversion to be over.
  if (hooks.observer != nullptr) hooks.observer->Scanned(tokens_);
  CommandEvents* events = hooks.events;
  NumberObserver* numbers = hooks.numbers;
  for (const Step& step : steps_) {
    if (const Number* number = std::get_if<Number>(&step)) {
      if (numbers != nullptr) numbers->OnNumber(number->token_index, number->value);
      continue;
    }
    if (const Overruled* overruled = std::get_if<Overruled>(&step)) {
      if (numbers != nullptr) numbers->OnOverruledFill(overruled->token_index);
      continue;
    }
    // Number steps are dealt with above, so a null event listener silences events alone.
    if (events == nullptr) continue;
    if (const Fill* fill = std::get_if<Fill>(&step)) {
      events->SetFillMode(fill->mode);
    } else if (const Begin* begin = std::get_if<Begin>(&step)) {
      events->BeginFigure(begin->p);
    } else if (const End* end = std::get_if<End>(&step)) {
      events->EndFigure(end->why);
    } else if (const Line* line = std::get_if<Line>(&step)) {
      events->AddLine(line->p);
    } else if (const auto* bezier = std::get_if<D2D1_BEZIER_SEGMENT>(&step)) {
      events->AddBezier(*bezier);
    } else if (const auto* quadratic = std::get_if<D2D1_QUADRATIC_BEZIER_SEGMENT>(&step)) {
      events->AddQuadraticBezier(*quadratic);
    } else if (const auto* arc = std::get_if<D2D1_ARC_SEGMENT>(&step)) {
      events->AddArc(*arc);
    }
  }
  if (hooks.observer != nullptr) hooks.observer->Converted(tokens_, result);
}

}  // namespace pathinc
