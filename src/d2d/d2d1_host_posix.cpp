// The stand-in for Direct2D on hosts without it: a factory that makes path geometries, a sink
// that records their figures, and exact bounds of what was recorded (d2d/geometry_bounds.h).
//
// The sink forgives calls out of order, so that the bounds take in every point the calls
// mention: a segment outside a figure starts one at the last point sent (the origin at
// first), BeginFigure inside a figure ends that figure, EndFigure outside a figure does
// nothing, and Close ends an open figure. After Close the sink ignores every call.
#include "d2d/d2d1_host_posix.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "d2d/com_ptr.h"
#include "d2d/geometry_bounds.h"
#include "runtime/large_buffer.h"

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

// What a sink records. Segments are stored as a tag byte each plus their numbers, in order,
// in blocks of floats: a line takes 2 numbers (end), a quadratic 4 (control, end), a cubic 6
// (two controls, end), an arc 5 (end, radii, rotation) with its flags in the tag. A segment
// starts where the previous one of its figure ends, or at the figure's start.
enum SegmentTag : std::uint8_t {
  kLineTag = 0,
  kQuadraticTag = 1,
  kCubicTag = 2,
  kArcTag = 3,
  kKindMask = 3,
  kArcClockwise = 4,
  kArcLarge = 8,
};
constexpr std::size_t kNumbersOf[4] = {2, 4, 6, 5};

struct Figure {
  D2D1_POINT_2F start;
  std::uint32_t segment_count;
  std::uint8_t begin;  // D2D1_FIGURE_BEGIN
  std::uint8_t end;    // D2D1_FIGURE_END; open until the figure is ended closed
};

// The segments' numbers, in order, in blocks that never move: a path of millions of segments
// is recorded without copying what is already there. The numbers of one segment always stand
// in one block. Blocks grow from a few hundred numbers (small figures stay small) to 4 Mi, the
// large ones backed by large pages where the host has them.
class NumberBlocks {
  struct Block {
    std::unique_ptr<float[]> data;
    std::size_t size;
    std::size_t used;
  };

 public:
  // Appends one segment's numbers; throws std::bad_alloc, and then nothing has changed.
  void Append(std::initializer_list<float> numbers) {
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < numbers.size()) {
      const std::size_t size =
          blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().size, kLargestBlock);
      blocks_.reserve(blocks_.size() + 1);
      blocks_.push_back(Block{std::make_unique_for_overwrite<float[]>(size), size, 0});
      AdviseLargeBuffer(blocks_.back().data.get(), size * sizeof(float));
    }
    Block& block = blocks_.back();
    std::copy(numbers.begin(), numbers.end(), block.data.get() + block.used);
    block.used += numbers.size();
  }

  // Takes the numbers back in the order they were appended, one segment at a time.
  class Reader {
   public:
    explicit Reader(const NumberBlocks& blocks) : blocks_(blocks.blocks_) {}
    // The next `count` numbers: those of the next segment.
    const float* Take(std::size_t count) {
      if (at_ + count > blocks_[block_].used) {
        ++block_;
        at_ = 0;
      }
      const float* numbers = blocks_[block_].data.get() + at_;
      at_ += count;
      return numbers;
    }

   private:
    const std::vector<Block>& blocks_;
    std::size_t block_ = 0;
    std::size_t at_ = 0;
  };

 private:
  static constexpr std::size_t kFirstBlock = 256;
  static constexpr std::size_t kLargestBlock = std::size_t{1} << 22;
  std::vector<Block> blocks_;
};

struct PathRecord {
  std::vector<Figure> figures;
  std::vector<std::uint8_t> tags;  // one per segment
  NumberBlocks numbers;            // the segments' numbers, in order
};

BoundsPoint ToBounds(D2D1_POINT_2F p) {
  return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

BoundsBox MeasureRecord(const PathRecord& record, const Affine2D& m) {
  BoundsBox box;
  std::size_t segment = 0;
  NumberBlocks::Reader numbers(record.numbers);
  for (const Figure& figure : record.figures) {
    BoundsPoint current = ToBounds(figure.start);
    box.Add(m.Apply(current));
    for (std::uint32_t i = 0; i < figure.segment_count; ++i, ++segment) {
      const std::uint8_t tag = record.tags[segment];
      const std::size_t kind = tag & kKindMask;
      const float* v = numbers.Take(kNumbersOf[kind]);
      const auto point = [v](std::size_t k) {
        return BoundsPoint{static_cast<double>(v[k]), static_cast<double>(v[k + 1])};
      };
      BoundsPoint end;
      switch (kind) {
        case kLineTag:
          end = point(0);
          AddLineBounds(box, m, current, end);
          break;
        case kQuadraticTag:
          end = point(2);
          AddQuadraticBounds(box, m, current, point(0), end);
          break;
        case kCubicTag:
          end = point(4);
          AddCubicBounds(box, m, current, point(0), point(2), end);
          break;
        default:
          end = point(0);
          AddArcBounds(box, m,
                       EndpointArc{current, end, v[2], v[3], v[4], (tag & kArcClockwise) != 0,
                                   (tag & kArcLarge) != 0});
          break;
      }
      current = end;
    }
  }
  return box;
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

  void SetFillMode(D2D1_FILL_MODE) override {}
  void SetSegmentFlags(D2D1_PATH_SEGMENT) override {}

  void BeginFigure(D2D1_POINT_2F start, D2D1_FIGURE_BEGIN begin) override {
    Record([&] {
      figure_open_ = false;  // a figure still open stays as it is, ended open
      record_->figures.push_back(Figure{start, 0, static_cast<std::uint8_t>(begin),
                                        static_cast<std::uint8_t>(D2D1_FIGURE_END_OPEN)});
      figure_open_ = true;
      last_ = start;
    });
  }

  void AddLine(D2D1_POINT_2F point) override { AddSegment(kLineTag, {point.x, point.y}, point); }
  void AddLines(const D2D1_POINT_2F* points, UINT32 count) override {
    if (points == nullptr) return;
    for (UINT32 i = 0; i < count; ++i) AddLine(points[i]);
  }

  void AddBezier(const D2D1_BEZIER_SEGMENT* b) override {
    if (b == nullptr) return;
    AddSegment(kCubicTag,
               {b->point1.x, b->point1.y, b->point2.x, b->point2.y, b->point3.x, b->point3.y},
               b->point3);
  }
  void AddBeziers(const D2D1_BEZIER_SEGMENT* beziers, UINT32 count) override {
    if (beziers == nullptr) return;
    for (UINT32 i = 0; i < count; ++i) AddBezier(&beziers[i]);
  }

  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT* q) override {
    if (q == nullptr) return;
    AddSegment(kQuadraticTag, {q->point1.x, q->point1.y, q->point2.x, q->point2.y}, q->point2);
  }
  void AddQuadraticBeziers(const D2D1_QUADRATIC_BEZIER_SEGMENT* beziers, UINT32 count) override {
    if (beziers == nullptr) return;
    for (UINT32 i = 0; i < count; ++i) AddQuadraticBezier(&beziers[i]);
  }

  void AddArc(const D2D1_ARC_SEGMENT* arc) override {
    if (arc == nullptr) return;
    std::uint8_t tag = kArcTag;
    if (arc->sweepDirection == D2D1_SWEEP_DIRECTION_CLOCKWISE) tag |= kArcClockwise;
    if (arc->arcSize == D2D1_ARC_SIZE_LARGE) tag |= kArcLarge;
    AddSegment(tag,
               {arc->point.x, arc->point.y, arc->size.width, arc->size.height, arc->rotationAngle},
               arc->point);
  }

  void EndFigure(D2D1_FIGURE_END end) override {
    Record([&] {
      if (!figure_open_) return;
      record_->figures.back().end = static_cast<std::uint8_t>(end);
      figure_open_ = false;
    });
  }

  HRESULT Close() override {
    if (closed_) return D2DERR_WRONG_STATE;
    closed_ = true;
    figure_open_ = false;
    record_ = nullptr;
    owner_.Reset();
    return out_of_memory_ ? E_OUTOFMEMORY : S_OK;
  }

 private:
  // Runs one recording step unless the sink is closed or has run out of memory. The steps
  // append the numbers before the tag, so a failed step never leaves a tag without numbers.
  template <class Step>
  void Record(Step step) {
    if (closed_ || out_of_memory_) return;
    try {
      step();
    } catch (const std::bad_alloc&) {
      out_of_memory_ = true;
    }
  }

  void AddSegment(std::uint8_t tag, std::initializer_list<float> numbers, D2D1_POINT_2F end) {
    Record([&] {
      if (!figure_open_) {
        record_->figures.push_back(Figure{last_, 0,
                                          static_cast<std::uint8_t>(D2D1_FIGURE_BEGIN_FILLED),
                                          static_cast<std::uint8_t>(D2D1_FIGURE_END_OPEN)});
        figure_open_ = true;
      }
      record_->numbers.Append(numbers);
      record_->tags.push_back(tag);
      ++record_->figures.back().segment_count;
      last_ = end;
    });
  }

  ComPtr<ID2D1PathGeometry> owner_;  // keeps `record_` alive until Close
  PathRecord* record_;
  D2D1_POINT_2F last_ = {0.0f, 0.0f};
  bool figure_open_ = false;
  bool closed_ = false;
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
    Affine2D m;
    if (transform != nullptr) {
      m = Affine2D{transform->_11, transform->_12, transform->_21,
                   transform->_22, transform->_31, transform->_32};
    }
    const BoundsBox box = MeasureRecord(record_, m);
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
    *count = static_cast<UINT32>(record_.tags.size());
    return S_OK;
  }

  HRESULT GetFigureCount(UINT32* count) const override {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<UINT32>(record_.figures.size());
    return S_OK;
  }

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
