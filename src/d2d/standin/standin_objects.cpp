// The stand-in for Direct2D on hosts without it, as COM objects: a factory that makes path
// geometries, a sink that records their figures into the geometry's PathRecord, and the
// geometry that measures the record.
//
// The sink takes calls in the order Direct2D accepts and no other: BeginFigure while a figure
// is open, or a segment or EndFigure outside a figure, put it into its error state, as they do
// Direct2D's (a figure still open at Close stays as it is, not ended). From then on it ignores every call, Close returns
// D2DERR_WRONG_STATE, and the geometry is empty: GetBounds fails and leaves the rectangle as
// it was. After Close the sink ignores every call.
#include "d2d/standin/d2d1_standin.h"

#include <atomic>
#include <cfloat>
#include <memory>
#include <new>
#include <utility>

#include "d2d/com_ptr.h"
#include "d2d/standin/path_record.h"

namespace pathinc {
namespace {

// Reference counting for the stand-in objects. Each implements one chain of interfaces, so
// every interface pointer of an object is the object itself.
template <class Interface>
class RefCounted : public Interface {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;

  ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() override {
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Hands out a counted reference to `self` seen as `T`.
  template <class T>
  static HRESULT Hand(T* self, void** object) {
    self->AddRef();
    *object = self;
    return S_OK;
  }
  static HRESULT Refuse(void** object) {
    if (object != nullptr) *object = nullptr;
    return object == nullptr ? E_POINTER : E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

// A new counted reference to `p`.
template <class T>
ComPtr<T> Share(T* p) {
  p->AddRef();
  return ComPtr<T>::Adopt(p);
}

class StandinSink final : public RefCounted<ID2D1GeometrySink> {
 public:
  StandinSink(ComPtr<ID2D1PathGeometry> owner, PathRecord& record)
      : owner_(std::move(owner)), record_(&record) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_ID2D1GeometrySink) return Hand(static_cast<ID2D1GeometrySink*>(this), object);
    if (riid == IID_ID2D1SimplifiedGeometrySink) {
      return Hand(static_cast<ID2D1SimplifiedGeometrySink*>(this), object);
    }
    if (riid == IID_IUnknown) return Hand(static_cast<IUnknown*>(this), object);
    return Refuse(object);
  }

  // As in Direct2D, the fill mode is set before the first figure or not at all.
  void SetFillMode(D2D1_FILL_MODE mode) override {
    Record([&] {
      if (figure_open_ || record_->figure_count() > 0) return Fail();
      record_->SetFillMode(mode);
    });
  }
  void SetSegmentFlags(D2D1_PATH_SEGMENT) override {}

  void BeginFigure(D2D1_POINT_2F start, D2D1_FIGURE_BEGIN begin) override {
    Record([&] {
      if (figure_open_) return Fail();
      record_->BeginFigure(start, begin);
      figure_open_ = true;
    });
  }

  void AddLine(D2D1_POINT_2F point) override {
    AddSegment([&] { record_->AddLine(point); });
  }
  void AddLines(const D2D1_POINT_2F* points, UINT32 count) override {
    if (points == nullptr) return;
    for (UINT32 i = 0; i < count; ++i) AddLine(points[i]);
  }

  void AddBezier(const D2D1_BEZIER_SEGMENT* b) override {
    if (b == nullptr) return;
    AddSegment([&] { record_->AddCubic(*b); });
  }
  void AddBeziers(const D2D1_BEZIER_SEGMENT* beziers, UINT32 count) override {
    if (beziers == nullptr) return;
    for (UINT32 i = 0; i < count; ++i) AddBezier(&beziers[i]);
  }

  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT* q) override {
    if (q == nullptr) return;
    AddSegment([&] { record_->AddQuadratic(*q); });
  }
  void AddQuadraticBeziers(const D2D1_QUADRATIC_BEZIER_SEGMENT* beziers, UINT32 count) override {
    if (beziers == nullptr) return;
    for (UINT32 i = 0; i < count; ++i) AddQuadraticBezier(&beziers[i]);
  }

  void AddArc(const D2D1_ARC_SEGMENT* arc) override {
    if (arc == nullptr) return;
    AddSegment([&] { record_->AddArc(*arc); });
  }

  void EndFigure(D2D1_FIGURE_END end) override {
    Record([&] {
      if (!figure_open_) return Fail();
      record_->EndFigure(end);
      figure_open_ = false;
    });
  }

  HRESULT Close() override {
    if (closed_) return D2DERR_WRONG_STATE;
    closed_ = true;
    figure_open_ = false;
    record_ = nullptr;
    owner_.Reset();
    if (failed_) return D2DERR_WRONG_STATE;
    return out_of_memory_ ? E_OUTOFMEMORY : S_OK;
  }

 private:
  // Runs one recording step unless the sink is closed or has run out of memory; after a failed
  // step nothing more is recorded.
  template <class Step>
  void Record(Step step) {
    if (closed_ || failed_ || out_of_memory_) return;
    try {
      step();
    } catch (const std::bad_alloc&) {
      out_of_memory_ = true;
    }
  }

  template <class Add>
  void AddSegment(Add add) {
    Record([&] {
      if (!figure_open_) return Fail();
      add();
    });
  }

  // A call out of order: the error state, and an empty geometry.
  void Fail() {
    failed_ = true;
    record_->MarkFailed();
  }

  ComPtr<ID2D1PathGeometry> owner_;  // keeps `record_` alive until Close
  PathRecord* record_;
  bool figure_open_ = false;
  bool closed_ = false;
  bool failed_ = false;
  bool out_of_memory_ = false;
};

class StandinPathGeometry final : public RefCounted<ID2D1PathGeometry> {
 public:
  explicit StandinPathGeometry(ComPtr<ID2D1Factory> factory) : factory_(std::move(factory)) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_ID2D1PathGeometry) return Hand(static_cast<ID2D1PathGeometry*>(this), object);
    if (riid == IID_ID2D1Geometry) return Hand(static_cast<ID2D1Geometry*>(this), object);
    if (riid == IID_ID2D1Resource) return Hand(static_cast<ID2D1Resource*>(this), object);
    if (riid == IID_IUnknown) return Hand(static_cast<IUnknown*>(this), object);
    return Refuse(object);
  }

  void GetFactory(ID2D1Factory** factory) const override {
    if (factory == nullptr) return;
    factory_->AddRef();
    *factory = factory_.Get();
  }

  HRESULT GetBounds(const D2D1_MATRIX_3X2_F* transform, D2D1_RECT_F* bounds) const override {
    if (bounds == nullptr) return E_POINTER;
    if (record_.failed()) return D2DERR_WRONG_STATE;
    Affine2D m;
    if (transform != nullptr) {
      m = Affine2D{transform->_11, transform->_12, transform->_21,
                   transform->_22, transform->_31, transform->_32};
    }
    const BoundsBox box = record_.Measure(m);
    // Each bound is rounded to the nearest float; an axis without any value reads as the
    // empty span FLT_MAX..-FLT_MAX.
    bounds->left = box.HasX() ? static_cast<float>(box.left()) : FLT_MAX;
    bounds->right = box.HasX() ? static_cast<float>(box.right()) : -FLT_MAX;
    bounds->top = box.HasY() ? static_cast<float>(box.top()) : FLT_MAX;
    bounds->bottom = box.HasY() ? static_cast<float>(box.bottom()) : -FLT_MAX;
    return S_OK;
  }

  HRESULT Open(ID2D1GeometrySink** sink) override {
    if (sink == nullptr) return E_POINTER;
    *sink = nullptr;
    if (opened_) return D2DERR_WRONG_STATE;
    try {
      auto made = std::make_unique<StandinSink>(Share<ID2D1PathGeometry>(this), record_);
      *sink = made.release();
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    opened_ = true;
    return S_OK;
  }

  HRESULT GetSegmentCount(UINT32* count) const override {
    if (count == nullptr) return E_POINTER;
    if (record_.failed()) return D2DERR_WRONG_STATE;
    *count = record_.segment_count();
    return S_OK;
  }

  HRESULT GetFigureCount(UINT32* count) const override {
    if (count == nullptr) return E_POINTER;
    if (record_.failed()) return D2DERR_WRONG_STATE;
    *count = record_.figure_count();
    return S_OK;
  }

  D2D1_FILL_MODE fill_mode() const { return record_.fill_mode(); }

 private:
  ComPtr<ID2D1Factory> factory_;
  PathRecord record_;
  bool opened_ = false;
};

class StandinFactory final : public RefCounted<ID2D1Factory> {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_ID2D1Factory) return Hand(static_cast<ID2D1Factory*>(this), object);
    if (riid == IID_IUnknown) return Hand(static_cast<IUnknown*>(this), object);
    return Refuse(object);
  }

  HRESULT CreatePathGeometry(ID2D1PathGeometry** geometry) override {
    if (geometry == nullptr) return E_POINTER;
    *geometry = nullptr;
    try {
      auto made = std::make_unique<StandinPathGeometry>(Share<ID2D1Factory>(this));
      *geometry = made.release();
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
};

}  // namespace

D2D1_FILL_MODE StandinFillMode(const ID2D1PathGeometry& geometry) {
  const auto* standin = dynamic_cast<const StandinPathGeometry*>(&geometry);
  return standin != nullptr ? standin->fill_mode() : D2D1_FILL_MODE_ALTERNATE;
}

}  // namespace pathinc

HRESULT D2D1CreateFactory(D2D1_FACTORY_TYPE, REFIID riid, const D2D1_FACTORY_OPTIONS*,
                          void** factory) {
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  const bool as_factory = riid == IID_ID2D1Factory;
  if (!as_factory && !(riid == IID_IUnknown)) return E_NOINTERFACE;
  try {
    auto made = std::make_unique<pathinc::StandinFactory>();
    if (as_factory) {
      *factory = static_cast<ID2D1Factory*>(made.release());
    } else {
      *factory = static_cast<IUnknown*>(made.release());
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
