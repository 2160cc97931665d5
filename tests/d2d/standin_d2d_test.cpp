// The Direct2D stand-in of hosts without Direct2D: its objects, its sink's recording and the
// bounds it measures. On Windows the platform's Direct2D answers instead, so these tests are
// built elsewhere only.
#include "d2d/com_ptr.h"
#include "d2d/d2d1_api.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace pathinc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Serves as a coordinate only. NaN compares unequal to everything, itself included, so it cannot
// appear in an expected rectangle.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using SinkCalls = std::function<void(ID2D1GeometrySink*)>;

std::string Show(const D2D1_RECT_F& r) {
  std::ostringstream text;
  text << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
  return text.str();
}

// Exact comparison, with no tolerance: a bound that is off by one float step fails. Infinities of
// the same sign compare equal, which the infinity case relies on, while a NaN bound fails against
// any expectation.
void ExpectRect(const D2D1_RECT_F& got, const D2D1_RECT_F& want) {
  EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
              got.bottom == want.bottom)
      << "got " << Show(got) << ", want " << Show(want);
}

// For finite bounds only: two equal infinities subtract to NaN, and NaN <= tol is false.
void ExpectRectNear(const D2D1_RECT_F& got, const D2D1_RECT_F& want, float tol) {
  EXPECT_TRUE(std::fabs(got.left - want.left) <= tol && std::fabs(got.top - want.top) <= tol &&
              std::fabs(got.right - want.right) <= tol &&
              std::fabs(got.bottom - want.bottom) <= tol)
      << "got " << Show(got) << ", want " << Show(want);
}

// An inverted span, left above right and top above bottom, so that taking in a first finite point
// by min and max sets all four sides at once.
constexpr D2D1_RECT_F kEmpty = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};

// Each test gets a factory of its own, so the reference counts asserted below start from a known
// state.
class StandinD2d : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                                  reinterpret_cast<void**>(factory_.Put())),
              S_OK);
    ASSERT_TRUE(factory_);
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
  // the test carries on with whatever `geometry` holds.
  ComPtr<ID2D1PathGeometry> NewGeometry() {
    ComPtr<ID2D1PathGeometry> geometry;
    EXPECT_EQ(factory_->CreatePathGeometry(geometry.Put()), S_OK);
    return geometry;
  }

  // A geometry whose sink received `calls` and then Close.
  ComPtr<ID2D1PathGeometry> Build(const SinkCalls& calls) {
    ComPtr<ID2D1PathGeometry> geometry = NewGeometry();
    ComPtr<ID2D1GeometrySink> sink;
    EXPECT_EQ(geometry->Open(sink.Put()), S_OK);
    calls(sink.Get());
    // The result is not checked, because `calls` may already have closed the sink;
    // CallsInOrderAndAfterClose does so, and this Close is then refused.
    sink->Close();
    return geometry;
  }

  static D2D1_RECT_F Bounds(ID2D1PathGeometry* geometry,
                            const D2D1_MATRIX_3X2_F* transform = nullptr) {
    D2D1_RECT_F r = {-1, -1, -1, -1};
    EXPECT_EQ(geometry->GetBounds(transform, &r), S_OK);
    return r;
  }
  static UINT32 Figures(ID2D1PathGeometry* geometry) {
    UINT32 n = 0;
    EXPECT_EQ(geometry->GetFigureCount(&n), S_OK);
    return n;
  }
  // The edge that closes a figure is not counted: ClosedWedge adds two lines, closes the triangle
  // and gets 2.
  static UINT32 Segments(ID2D1PathGeometry* geometry) {
    UINT32 n = 0;
    EXPECT_EQ(geometry->GetSegmentCount(&n), S_OK);
    return n;
  }

  ComPtr<ID2D1Factory> factory_;
};

void Begin(ID2D1GeometrySink* s, float x, float y) {
  s->BeginFigure({x, y}, D2D1_FIGURE_BEGIN_FILLED);
}
void Line(ID2D1GeometrySink* s, float x, float y) {
  s->AddLine({x, y});
}
// `a` and `b` are the control points and `c` the end; the start is wherever the figure stands. The
// segment is a local, so the pointer is good for the length of the call only.
void Cubic(ID2D1GeometrySink* s, D2D1_POINT_2F a, D2D1_POINT_2F b, D2D1_POINT_2F c) {
  const D2D1_BEZIER_SEGMENT seg = {a, b, c};
  s->AddBezier(&seg);
}
void Quadratic(ID2D1GeometrySink* s, D2D1_POINT_2F a, D2D1_POINT_2F b) {
  const D2D1_QUADRATIC_BEZIER_SEGMENT seg = {a, b};
  s->AddQuadraticBezier(&seg);
}
// One radius serves both axes, so the arc lies on a circle and `angle`, the ellipse's rotation,
// does not change its shape.
void Arc(ID2D1GeometrySink* s, D2D1_POINT_2F to, float radius, float angle,
         D2D1_SWEEP_DIRECTION sweep, D2D1_ARC_SIZE size) {
  const D2D1_ARC_SEGMENT seg = {to, {radius, radius}, angle, sweep, size};
  s->AddArc(&seg);
}
// Ends the figure with a closing edge. The sink's own Close is another thing: it ends the whole
// recording.
void Close(ID2D1GeometrySink* s) {
  s->EndFigure(D2D1_FIGURE_END_CLOSED);
}

// ---- Objects ----

TEST_F(StandinD2d, CreateFactoryOffersTheFactoryAndIUnknownOnly) {
  struct Case {
    const char* name;
    const IID* iid;
    HRESULT hr;
  };
  const Case cases[] = {
      {"ID2D1Factory", &IID_ID2D1Factory, S_OK},
      {"IUnknown", &IID_IUnknown, S_OK},
      {"ID2D1PathGeometry", &IID_ID2D1PathGeometry, E_NOINTERFACE},
      {"ID2D1Resource", &IID_ID2D1Resource, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A non-null start value, so that finding null after a refused call proves the call cleared
    // it.
    void* object = reinterpret_cast<void*>(1);
    ASSERT_EQ(::D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, *c.iid, nullptr, &object),
              c.hr);
    EXPECT_EQ(object != nullptr, c.hr == S_OK);
    if (object != nullptr) {
      // A count of 0 shows that the caller was handed the only reference.
      EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
    }
  }
  EXPECT_EQ(
      ::D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr, nullptr),
      E_POINTER);
}

TEST_F(StandinD2d, QueryInterfaceAnswersEachObjectsOwnChain) {
  ComPtr<ID2D1PathGeometry> geometry = NewGeometry();
  ComPtr<ID2D1GeometrySink> sink;
  ASSERT_EQ(geometry->Open(sink.Put()), S_OK);
  struct Case {
    const char* name;
    IUnknown* object;
    const IID* iid;
    bool answers;
  };
  // Each object appears with its whole chain of base interfaces, then with one interface of
  // another chain, which it has to refuse.
  const Case cases[] = {
      {"factory", factory_.Get(), &IID_ID2D1Factory, true},
      {"factory", factory_.Get(), &IID_IUnknown, true},
      {"factory", factory_.Get(), &IID_ID2D1Geometry, false},
      {"geometry", geometry.Get(), &IID_ID2D1PathGeometry, true},
      {"geometry", geometry.Get(), &IID_ID2D1Geometry, true},
      {"geometry", geometry.Get(), &IID_ID2D1Resource, true},
      {"geometry", geometry.Get(), &IID_IUnknown, true},
      {"geometry", geometry.Get(), &IID_ID2D1Factory, false},
      {"sink", sink.Get(), &IID_ID2D1GeometrySink, true},
      {"sink", sink.Get(), &IID_ID2D1SimplifiedGeometrySink, true},
      {"sink", sink.Get(), &IID_IUnknown, true},
      {"sink", sink.Get(), &IID_ID2D1PathGeometry, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << std::hex << c.iid->Data1);
    void* answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(c.object->QueryInterface(*c.iid, &answer), c.answers ? S_OK : E_NOINTERFACE);
    if (!c.answers) {
      EXPECT_EQ(answer, nullptr);
      continue;
    }
    // The interfaces of one object share one address here, so the answer can be compared with the
    // pointer that was asked.
    ASSERT_EQ(answer, static_cast<void*>(c.object));
    static_cast<IUnknown*>(answer)->Release();
  }
  sink->Close();
}

TEST_F(StandinD2d, GeometryKeepsItsFactoryAndSinkKeepsItsGeometry) {
  ComPtr<ID2D1PathGeometry> geometry = NewGeometry();
  EXPECT_EQ(factory_->AddRef(), 3u);  // ours, the geometry's, this one
  EXPECT_EQ(factory_->Release(), 2u);
  ID2D1Factory* const original = factory_.Get();
  // With the test's own reference gone, the geometry's is the one that keeps the factory alive;
  // `original` is then used for comparing addresses only.
  factory_.Reset();
  ComPtr<ID2D1Factory> from_geometry;
  geometry->GetFactory(from_geometry.Put());
  EXPECT_EQ(from_geometry.Get(), original);

  ComPtr<ID2D1GeometrySink> sink;
  ASSERT_EQ(geometry->Open(sink.Put()), S_OK);
  ID2D1PathGeometry* const kept = geometry.Get();
  geometry.Reset();  // the sink's reference keeps it alive, and GetBounds still sees it
  // The count is now 2, the sink's and this one. Close drops the first and the Release at the end
  // the second, so `kept` must not be used after that.
  kept->AddRef();
  Begin(sink.Get(), 1, 2);
  Line(sink.Get(), 3, 4);
  ExpectRect(Bounds(kept), {1, 2, 3, 4});
  EXPECT_EQ(sink->Close(), S_OK);
  EXPECT_EQ(kept->Release(), 0u);  // Close gave up the sink's reference
}

TEST_F(StandinD2d, OpensOnlyOnce) {
  ComPtr<ID2D1PathGeometry> geometry = NewGeometry();
  ComPtr<ID2D1GeometrySink> sink;
  ASSERT_EQ(geometry->Open(sink.Put()), S_OK);
  ID2D1GeometrySink* second = reinterpret_cast<ID2D1GeometrySink*>(1);
  EXPECT_EQ(geometry->Open(&second), D2DERR_WRONG_STATE);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(sink->Close(), S_OK);
  EXPECT_EQ(geometry->Open(sink.Put()), D2DERR_WRONG_STATE);
  EXPECT_FALSE(sink);
}

// ---- Bounds ----

TEST_F(StandinD2d, GeometryWithoutPointsReportsTheEmptySpan) {
  // A geometry that was never opened measures just like one that was opened and closed with
  // nothing in it, and both calls succeed.
  ExpectRect(Bounds(NewGeometry().Get()), kEmpty);
  ComPtr<ID2D1PathGeometry> closed = Build([](ID2D1GeometrySink*) {});
  ExpectRect(Bounds(closed.Get()), kEmpty);
  EXPECT_EQ(Figures(closed.Get()), 0u);
  // The empty span passes through a transform untouched; scaled by 2 like a point, FLT_MAX would
  // leave the range of float.
  const D2D1_MATRIX_3X2_F moved = {2, 0, 0, 2, 5, 5};
  ExpectRect(Bounds(closed.Get(), &moved), kEmpty);
}

TEST_F(StandinD2d, ClosedWedge) {
  ComPtr<ID2D1PathGeometry> g = Build([](ID2D1GeometrySink* s) {
    Begin(s, 0, 0);
    Line(s, 10, 0);
    Line(s, 10, 10);
    Close(s);
  });
  ExpectRect(Bounds(g.Get()), {0, 0, 10, 10});
  EXPECT_EQ(Figures(g.Get()), 1u);
  EXPECT_EQ(Segments(g.Get()), 2u);
}

TEST_F(StandinD2d, CurvesHaveTightBounds) {
  struct Case {
    const char* name;
    SinkCalls calls;
    D2D1_RECT_F want;
  };
  // The S has x(t) = 30t(1-t)(1-2t), whose extremes lie where t(1-t) = 1/6 and 1-2t is plus or
  // minus 1/sqrt(3). That gives 5/sqrt(3), about 2.887, on either side, the value computed here.
  const float s = static_cast<float>(10.0 * std::sqrt(3.0) / 6.0);  // nearest float
  // The bounds follow the curve, not its control points: the cubic arch has y(t) = 30t(1-t), which
  // peaks at 7.5 for t = 1/2 although its control points lie at y = 10.
  const Case cases[] = {
      {"cubic arch",
       [](ID2D1GeometrySink* k) {
         Begin(k, 0, 0);
         Cubic(k, {0, 10}, {10, 10}, {10, 0});
       },
       {0, 0, 10, 7.5f}},
      {"quadratic arch",
       [](ID2D1GeometrySink* k) {
         Begin(k, 0, 0);
         Quadratic(k, {5, 10}, {10, 0});
       },
       {0, 0, 10, 5}},
      // Each bound is the double result rounded to the nearest float.
      {"cubic S",
       [](ID2D1GeometrySink* k) {
         Begin(k, 0, 0);
         Cubic(k, {10, 1}, {-10, 2}, {0, 3});
       },
       {-s, 0, s, 3}},
      // A segment starts where the previous one ended.
      {"arch after a line",
       [](ID2D1GeometrySink* k) {
         Begin(k, -5, 0);
         Line(k, 0, 0);
         Quadratic(k, {5, -10}, {10, 0});
         Close(k);
       },
       {-5, -5, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRect(Bounds(Build(c.calls).Get()), c.want);
  }
}

TEST_F(StandinD2d, ArcFollowsDirect2DSweepAndSize) {
  // On the chord (-10,0)-(10,0) of a y-down screen, clockwise passes above the chord.
  struct Case {
    const char* name;
    D2D1_SWEEP_DIRECTION sweep;
    D2D1_ARC_SIZE size;
    float radius;
    D2D1_RECT_F want;
  };
  constexpr D2D1_SWEEP_DIRECTION kCw = D2D1_SWEEP_DIRECTION_CLOCKWISE;
  constexpr D2D1_SWEEP_DIRECTION kCcw = D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE;
  const float r = static_cast<float>(10 * std::numbers::sqrt2);  // a quarter on this chord
  // The centre lies sqrt(200 - 100) = 10 from the chord, so the small arc rises r - 10, about
  // 4.14, and the large one reaches r + 10, about 24.14, while spanning the full circle's width
  // from -r to r.
  const float b = r - 10;                                        // its bulge
  // A radius of 2 cannot span a chord of 20 and is grown to 10, the least that does; a negative
  // radius counts by its magnitude. Both give half circles, for which small and large are the
  // same, so the sweep alone picks the side.
  const Case cases[] = {
      {"half, clockwise", kCw, D2D1_ARC_SIZE_SMALL, 10, {-10, -10, 10, 0}},
      {"half, counter-clockwise", kCcw, D2D1_ARC_SIZE_SMALL, 10, {-10, 0, 10, 10}},
      {"radius too small grows", kCw, D2D1_ARC_SIZE_LARGE, 2, {-10, -10, 10, 0}},
      {"negative radius", kCcw, D2D1_ARC_SIZE_LARGE, -10, {-10, 0, 10, 10}},
      {"quarter, clockwise, small", kCw, D2D1_ARC_SIZE_SMALL, r, {-10, -b, 10, 0}},
      {"quarter, clockwise, large", kCw, D2D1_ARC_SIZE_LARGE, r, {-r, -r - 10, r, 0}},
      {"quarter, counter-clockwise, small", kCcw, D2D1_ARC_SIZE_SMALL, r, {-10, 0, 10, b}},
      {"quarter, counter-clockwise, large", kCcw, D2D1_ARC_SIZE_LARGE, r, {-r, 0, r, r + 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<ID2D1PathGeometry> g = Build([&c](ID2D1GeometrySink* s) {
      Begin(s, -10, 0);
      Arc(s, {10, 0}, c.radius, 0, c.sweep, c.size);
    });
    // Floats near 24 are about 2e-6 apart, so this tolerance allows only a few steps of rounding.
    ExpectRectNear(Bounds(g.Get()), c.want, 1e-5f);
  }
}

TEST_F(StandinD2d, TransformUsesDirect2DsMatrixLayout) {
  ComPtr<ID2D1PathGeometry> g = Build([](ID2D1GeometrySink* s) {
    Begin(s, 0, 0);
    Line(s, 1, 0);
    Line(s, 0, 1);
  });
  // (x, y) -> (x*_11 + y*_21 + _31, x*_12 + y*_22 + _32): (5,6), (6,8), (8,10).
  const D2D1_MATRIX_3X2_F m = {1, 2, 3, 4, 5, 6};
  // Reading the matrix transposed would send (1,0) to (6,9) and (0,1) to (7,10), giving a right
  // bound of 7 rather than 8.
  ExpectRect(Bounds(g.Get(), &m), {5, 6, 8, 10});
  const D2D1_MATRIX_3X2_F identity = {1, 0, 0, 1, 0, 0};
  ExpectRect(Bounds(g.Get(), &identity), Bounds(g.Get()));
}

TEST_F(StandinD2d, RotatedAndScaledCurvesMatchSampling) {
  const double angle = std::numbers::pi / 7;
  const double c = std::cos(angle), s = std::sin(angle);
  // Rotates by pi/7, then scales x by 3 and y by 0.5. Once the curves are turned, other points of
  // them become the extremes, so transforming the finished box of the untransformed path would in
  // general come out too large.
  const D2D1_MATRIX_3X2_F m = {static_cast<float>(3 * c),
                               static_cast<float>(0.5 * s),
                               static_cast<float>(-3 * s),
                               static_cast<float>(0.5 * c),
                               -4,
                               9};
  // A cubic, then a large arc of radius 12 about (30, -2) and a quadratic.
  const double cx = 30, cy = -2, r = 12, a0 = -2.5, a1 = 2.0;  // large, clockwise
  // The sweep from -2.5 to 2.0 covers 4.5 radians, more than pi, hence the large arc; growing
  // angles turn clockwise where y points down. The end points are rounded to float, so the sink
  // has to find the centre from slightly shifted ones.
  const D2D1_POINT_2F arc_start = {static_cast<float>(cx + r * std::cos(a0)),
                                   static_cast<float>(cy + r * std::sin(a0))};
  const D2D1_POINT_2F arc_end = {static_cast<float>(cx + r * std::cos(a1)),
                                 static_cast<float>(cy + r * std::sin(a1))};
  ComPtr<ID2D1PathGeometry> g = Build([&](ID2D1GeometrySink* k) {
    Begin(k, 0, 0);
    Cubic(k, {5, 20}, {15, -10}, arc_start);
    Arc(k, arc_end, static_cast<float>(r), 0, D2D1_SWEEP_DIRECTION_CLOCKWISE, D2D1_ARC_SIZE_LARGE);
    Quadratic(k, {0, 30}, {-5, 10});
  });

  // Samples of the same path in double, each point transformed on its own.
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  // Works in double but with the float entries of `m`, the same ones GetBounds receives, so that
  // rounding the matrix adds no difference.
  auto add = [&](double x, double y) {
    const double tx = x * m._11 + y * m._21 + m._31, ty = x * m._12 + y * m._22 + m._32;
    left = std::min(left, tx), right = std::max(right, tx);
    top = std::min(top, ty), bottom = std::max(bottom, ty);
  };
  const int n = 20000;
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    add(3 * u * u * t * 5 + 3 * u * t * t * 15 + t * t * t * arc_start.x,
        3 * u * u * t * 20 + 3 * u * t * t * -10 + t * t * t * arc_start.y);
    const double a = a0 + (a1 - a0) * t;
    add(cx + r * std::cos(a), cy + r * std::sin(a));
    add(u * u * arc_end.x + 2 * u * t * 0 + t * t * -5,
        u * u * arc_end.y + 2 * u * t * 30 + t * t * 10);
  }
  const D2D1_RECT_F got = Bounds(g.Get(), &m);
  // The arc's step is 4.5/20000 radians, so with a half-width of 36 after scaling the samples miss
  // its extreme by less than 1e-6, far inside this tolerance.
  ExpectRectNear(got,
                 {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                  static_cast<float>(bottom)},
                 1e-3f);
  // The samples lie on the path, so the box has to contain them; cutting into them is held to a
  // tighter limit than reaching past them.
  EXPECT_LE(got.left, left + 1e-4);
  EXPECT_LE(got.top, top + 1e-4);
  EXPECT_GE(got.right, right - 1e-4);
  EXPECT_GE(got.bottom, bottom - 1e-4);
}

TEST_F(StandinD2d, NaNIsLeftOutAndInfinityKept) {
  struct Case {
    const char* name;
    SinkCalls calls;
    D2D1_RECT_F want;
  };
  // A NaN drops out of its own coordinate only: the point (NaN, 5) still brings y = 5, and (3,
  // NaN) brings x = 3. These cases measure without a transform, so x and y stay apart. An infinity
  // is taken as a bound like other values.
  const Case cases[] = {
      {"NaN coordinates",
       [](ID2D1GeometrySink* s) {
         Begin(s, 0, 0);
         Line(s, kNaN, 5);
         Line(s, 3, kNaN);
       },
       {0, 0, 3, 5}},
      {"infinite coordinates",
       [](ID2D1GeometrySink* s) {
         Begin(s, 0, 0);
         Line(s, kInf, 5);
         Line(s, 3, -kInf);
       },
       {0, -kInf, kInf, 5}},
      {"NaN control point: the end points still count",
       [](ID2D1GeometrySink* s) {
         Begin(s, 0, 0);
         Cubic(s, {kNaN, kNaN}, {1, 1}, {2, 2});
       },
       {0, 0, 2, 2}},
      {"arc to NaN, then on from there",
       [](ID2D1GeometrySink* s) {
         Begin(s, 1, 1);
         Arc(s, {kNaN, 4}, 3, 0, D2D1_SWEEP_DIRECTION_CLOCKWISE, D2D1_ARC_SIZE_SMALL);
         Line(s, 2, 2);
       },
       {1, 1, 2, 4}},
      {"only NaN", [](ID2D1GeometrySink* s) { Begin(s, kNaN, kNaN); }, kEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRect(Bounds(Build(c.calls).Get()), c.want);
  }
}

// ---- Calls out of order ----

TEST_F(StandinD2d, CallsOutOfOrderPutTheSinkIntoItsErrorState) {
  struct Case {
    const char* name;
    SinkCalls calls;
  };
  // Each case makes one call that the sink's state at that moment does not allow. A Line after the
  // figure has ended is as wrong as one before any figure, and a correct Begin afterwards does not
  // make up for an early EndFigure.
  const Case cases[] = {
      {"segment before any figure", [](ID2D1GeometrySink* s) { Line(s, 5, 6); }},
      {"segment after the figure ended",
       [](ID2D1GeometrySink* s) {
         Begin(s, 2, 3);
         Line(s, 4, 5);
         Close(s);
         Line(s, 6, 7);
       }},
      {"BeginFigure while a figure is open",
       [](ID2D1GeometrySink* s) {
         Begin(s, 1, 1);
         Line(s, 2, 2);
         Begin(s, 10, 10);
       }},
      {"EndFigure without a figure",
       [](ID2D1GeometrySink* s) {
         Close(s);
         Begin(s, 1, 1);
       }},
      {"SetFillMode after the first figure",
       [](ID2D1GeometrySink* s) {
         Begin(s, 0, 0);
         Close(s);
         s->SetFillMode(D2D1_FILL_MODE_WINDING);
       }},
      {"an arc outside a figure",
       [](ID2D1GeometrySink* s) {
         Begin(s, 0, 0);
         Close(s);
         Arc(s, {4, 4}, 2, 0, D2D1_SWEEP_DIRECTION_CLOCKWISE, D2D1_ARC_SIZE_SMALL);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<ID2D1PathGeometry> g = NewGeometry();
    ComPtr<ID2D1GeometrySink> sink;
    ASSERT_EQ(g->Open(sink.Put()), S_OK);
    c.calls(sink.Get());
    // Later calls in order change nothing: the geometry stays empty.
    Begin(sink.Get(), 50, 50);
    Line(sink.Get(), 60, 60);
    // The sink's drawing calls return nothing, so Close is the first place that reports the error,
    // and the geometry then refuses to be measured.
    EXPECT_EQ(sink->Close(), D2DERR_WRONG_STATE);
    // Four different values, so that a failing GetBounds that wrote even one side would show.
    D2D1_RECT_F r = {-1, -2, -3, -4};
    EXPECT_EQ(g->GetBounds(nullptr, &r), D2DERR_WRONG_STATE);
    ExpectRect(r, {-1, -2, -3, -4});
    UINT32 n = 0;
    EXPECT_EQ(g->GetFigureCount(&n), D2DERR_WRONG_STATE);
  }
}

TEST_F(StandinD2d, CallsInOrderAndAfterClose) {
  // A lone start point counts; a figure still open at Close stays as it is.
  ComPtr<ID2D1PathGeometry> lone = Build([](ID2D1GeometrySink* s) { Begin(s, 3, 4); });
  ExpectRect(Bounds(lone.Get()), {3, 4, 3, 4});
  EXPECT_EQ(Figures(lone.Get()), 1u);
  // After Close every call is ignored, and a second Close is refused.
  ComPtr<ID2D1PathGeometry> g = Build([](ID2D1GeometrySink* s) {
    Begin(s, 1, 1);
    Line(s, 2, 3);
    Close(s);
    EXPECT_EQ(s->Close(), S_OK);
    Line(s, 100, 100);
    Begin(s, -5, -5);
    Close(s);
    // The ignored Line came outside a figure, yet it does not spoil the geometry, which is still
    // measured with S_OK below.
    EXPECT_EQ(s->Close(), D2DERR_WRONG_STATE);
  });
  ExpectRect(Bounds(g.Get()), {1, 1, 2, 3});
  EXPECT_EQ(Figures(g.Get()), 1u);
  EXPECT_EQ(Segments(g.Get()), 1u);
}

TEST_F(StandinD2d, RecordsTheFillModeWhichLeavesTheBoundsAlone) {
  auto square = [](ID2D1GeometrySink* s) {
    Begin(s, 0, 0);
    Line(s, 4, 0);
    Line(s, 4, 3);
    Close(s);
  };
  ComPtr<ID2D1PathGeometry> plain = Build(square);
  ComPtr<ID2D1PathGeometry> winding = Build([&](ID2D1GeometrySink* s) {
    s->SetFillMode(D2D1_FILL_MODE_WINDING);
    square(s);
  });
  ComPtr<ID2D1PathGeometry> alternate = Build([&](ID2D1GeometrySink* s) {
    s->SetFillMode(D2D1_FILL_MODE_WINDING);
    s->SetFillMode(D2D1_FILL_MODE_ALTERNATE);  // the last call before the first figure counts
    square(s);
  });
  // Bounds cannot show the fill mode, so StandinFillMode reads it from the geometry. Without a
  // SetFillMode call it is ALTERNATE.
  EXPECT_EQ(StandinFillMode(*plain.Get()), D2D1_FILL_MODE_ALTERNATE);
  EXPECT_EQ(StandinFillMode(*winding.Get()), D2D1_FILL_MODE_WINDING);
  EXPECT_EQ(StandinFillMode(*alternate.Get()), D2D1_FILL_MODE_ALTERNATE);
  ExpectRect(Bounds(winding.Get()), Bounds(plain.Get()));
  EXPECT_EQ(Figures(winding.Get()), 1u);
}

TEST_F(StandinD2d, PluralFormsRecordLikeTheSingleOnes) {
  const D2D1_POINT_2F lines[] = {{1, 2}, {-3, 4}};
  const D2D1_BEZIER_SEGMENT cubics[] = {{{0, 10}, {10, 10}, {10, 0}}, {{20, 0}, {20, -9}, {5, 5}}};
  const D2D1_QUADRATIC_BEZIER_SEGMENT quads[] = {{{0, -20}, {7, 7}}, {{30, 0}, {8, 1}}};
  ComPtr<ID2D1PathGeometry> plural = Build([&](ID2D1GeometrySink* s) {
    // Only this geometry sets a fill mode and segment flags, so equal bounds below also show that
    // neither affects the measuring.
    s->SetFillMode(D2D1_FILL_MODE_WINDING);
    s->SetSegmentFlags(D2D1_PATH_SEGMENT_FORCE_UNSTROKED);
    Begin(s, 0, 0);
    s->AddLines(lines, 2);
    s->AddBeziers(cubics, 2);
    s->AddQuadraticBeziers(quads, 2);
    Close(s);
  });
  ComPtr<ID2D1PathGeometry> single = Build([&](ID2D1GeometrySink* s) {
    Begin(s, 0, 0);
    for (const auto& p : lines) s->AddLine(p);
    for (const auto& b : cubics) s->AddBezier(&b);
    for (const auto& q : quads) s->AddQuadraticBezier(&q);
    Close(s);
  });
  const D2D1_MATRIX_3X2_F m = {0.6f, 0.8f, -0.8f, 0.6f, 1, 2};
  // An exact match can be asked for because both paths are given the same numbers in the same
  // order; a plural form that lost its place between elements would start the next curve from
  // another point.
  ExpectRect(Bounds(plural.Get(), &m), Bounds(single.Get(), &m));
  EXPECT_EQ(Segments(plural.Get()), 6u);
  EXPECT_EQ(Figures(plural.Get()), 1u);
}

}  // namespace
}  // namespace pathinc

