/*
 * Forwards factory creation to the global Direct2D function and probes factories through
 * QueryInterface.
 */
#include "d2d/d2d_helper.h"

namespace pathinc {

HRESULT D2D1CreateFactory(D2D1_FACTORY_TYPE factory_type, ComPtr<ID2D1Factory>& factory) {
  // Put() releases any factory held before, even if creation then fails.
  return ::D2D1CreateFactory(factory_type, IID_ID2D1Factory, nullptr,
                             reinterpret_cast<void**>(factory.Put()));
}

bool AnswersFactoryInterface(ID2D1Factory* factory) {
  if (factory == nullptr) return false;
  void* answer = nullptr;
  HRESULT hr = factory->QueryInterface(IID_ID2D1Factory, &answer);
  if (answer == nullptr) return false;
  // Gives back the reference QueryInterface added, which would otherwise keep the factory alive.
  static_cast<IUnknown*>(answer)->Release();
  (void)hr;
  return true;
}

D2D1_MATRIX_3X2_F CD2D1Helper::Identity() const {
  return D2D1_MATRIX_3X2_F{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
}

}  // namespace pathinc
