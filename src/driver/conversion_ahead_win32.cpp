#include "driver/conversion_ahead.h"

namespace pathinc {

// The run's Direct2D factory is single-threaded: every geometry is made on the loop's thread,
// and nothing is converted ahead.
struct ConversionAhead::State {};

ConversionAhead::ConversionAhead(const std::vector<std::string>&, const BatchObserver&,
                                 std::size_t) {}

ConversionAhead::~ConversionAhead() = default;

bool ConversionAhead::Take(std::size_t, AheadResult&) {
  return false;
}

}  // namespace pathinc
