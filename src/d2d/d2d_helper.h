// pathinc's own pieces beside Direct2D: the factory wrapper, FAILED and CD2D1Helper.
//
//   FAILED(S_OK)   -> 0      FAILED(E_FAIL) -> -1
//   CD2D1Helper().Identity() -> {1, 0, 0, 1, 0, 0}
#pragma once

#include <cstdint>

#include "d2d/com_ptr.h"
#include "d2d/d2d1_api.h"

namespace pathinc {

// -1 when `hr`, read as a signed 32-bit number, is below 0; else 0. (The parentheses keep the
// platform's macro of the same name, which has the same truth value, from expanding here.)
inline int(FAILED)(HRESULT hr) {
  return static_cast<std::int32_t>(hr) < 0 ? -1 : 0;
}

// Creates the Direct2D factory for `factory_type` without options; returns the HRESULT
// unchanged.
HRESULT D2D1CreateFactory(D2D1_FACTORY_TYPE factory_type, ComPtr<ID2D1Factory>& factory);

// Asks `factory` for its ID2D1Factory interface; true when it answers with one.
bool AnswersFactoryInterface(ID2D1Factory* factory);

// The source of the identity matrix for measuring bounds.
class CD2D1Helper {
 public:
  D2D1_MATRIX_3X2_F Identity() const;
};

}  // namespace pathinc
