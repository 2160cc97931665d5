// The subset of Direct2D that pathinc uses, declared under Direct2D's own names and
// signatures for hosts without Direct2D. Behind it is our stand-in (standin_objects.cpp for the
// COM objects, path_record.h for what a geometry holds and its exact bounds).
#pragma once

#include <cstdint>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using UINT32 = std::uint32_t;
using FLOAT = float;
using BOOL = int;

inline constexpr HRESULT S_OK = 0;
// The failure codes set the top bit, so the cast to the signed HRESULT makes them negative, while
// S_OK is 0: 0x80004005 becomes -2147467259. A test for `< 0` therefore tells failure from
// success.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT D2DERR_WRONG_STATE = static_cast<HRESULT>(0x88990001u);

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using REFIID = const IID&;

// Compares field by field and stops at the first difference. The five interface ids below that
// begin with 2cd906 differ from each other in Data1 alone, so one wrong digit there makes
// QueryInterface answer for another interface.
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_ID2D1Factory = {
    0x06152247, 0x6F50, 0x465A, {0x92, 0x45, 0x11, 0x8B, 0xFD, 0x3B, 0x60, 0x07}};
inline constexpr IID IID_ID2D1Resource = {
    0x2cd90691, 0x12e2, 0x11dc, {0x9f, 0xed, 0x00, 0x11, 0x43, 0xa0, 0x55, 0xf9}};
inline constexpr IID IID_ID2D1Geometry = {
    0x2cd906a1, 0x12e2, 0x11dc, {0x9f, 0xed, 0x00, 0x11, 0x43, 0xa0, 0x55, 0xf9}};
inline constexpr IID IID_ID2D1PathGeometry = {
    0x2cd906a5, 0x12e2, 0x11dc, {0x9f, 0xed, 0x00, 0x11, 0x43, 0xa0, 0x55, 0xf9}};
inline constexpr IID IID_ID2D1SimplifiedGeometrySink = {
    0x2cd9069e, 0x12e2, 0x11dc, {0x9f, 0xed, 0x00, 0x11, 0x43, 0xa0, 0x55, 0xf9}};
inline constexpr IID IID_ID2D1GeometrySink = {
    0x2cd9069f, 0x12e2, 0x11dc, {0x9f, 0xed, 0x00, 0x11, 0x43, 0xa0, 0x55, 0xf9}};

struct D2D_POINT_2F {
  FLOAT x;
  FLOAT y;
};
struct D2D_SIZE_F {
  FLOAT width;
  FLOAT height;
};
// After a GetBounds that succeeds, an axis without any value reads FLT_MAX..-FLT_MAX, so left >
// right (or top > bottom) marks it as empty. Check that before subtracting: right - left would
// overflow to -inf.
struct D2D_RECT_F {
  FLOAT left;
  FLOAT top;
  FLOAT right;
  FLOAT bottom;
};
// Points are row vectors, so the translation is in the last row: x' = x * _11 + y * _21 + _31. {2,
// 0, 0, 2, 1, 1} takes (5, 10) to (11, 21).
struct D2D_MATRIX_3X2_F {
  FLOAT _11, _12;
  FLOAT _21, _22;
  FLOAT _31, _32;
};
using D2D1_POINT_2F = D2D_POINT_2F;
using D2D1_SIZE_F = D2D_SIZE_F;
using D2D1_RECT_F = D2D_RECT_F;
using D2D1_MATRIX_3X2_F = D2D_MATRIX_3X2_F;

enum D2D1_FIGURE_BEGIN : std::uint32_t {
  D2D1_FIGURE_BEGIN_FILLED = 0,
  D2D1_FIGURE_BEGIN_HOLLOW = 1,
};
enum D2D1_FIGURE_END : std::uint32_t {
  D2D1_FIGURE_END_OPEN = 0,
  D2D1_FIGURE_END_CLOSED = 1,
};
// With y growing downwards, a clockwise half circle from (0,0) to (10,0) runs from angle pi
// through 3pi/2, where the sine is -1, and so reaches y = -5; counter-clockwise it reaches y = 5.
enum D2D1_SWEEP_DIRECTION : std::uint32_t {
  D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE = 0,
  D2D1_SWEEP_DIRECTION_CLOCKWISE = 1,
};
// Matters only when the ellipse is larger than the chord needs: with radius 5 over a chord of 10
// both arcs are half circles.
enum D2D1_ARC_SIZE : std::uint32_t {
  D2D1_ARC_SIZE_SMALL = 0,
  D2D1_ARC_SIZE_LARGE = 1,
};
enum D2D1_FILL_MODE : std::uint32_t {
  D2D1_FILL_MODE_ALTERNATE = 0,
  D2D1_FILL_MODE_WINDING = 1,
};
enum D2D1_PATH_SEGMENT : std::uint32_t {
  D2D1_PATH_SEGMENT_NONE = 0,
  D2D1_PATH_SEGMENT_FORCE_UNSTROKED = 1,
  D2D1_PATH_SEGMENT_FORCE_ROUND_LINE_JOIN = 2,
};
enum D2D1_FACTORY_TYPE : std::uint32_t {
  D2D1_FACTORY_TYPE_SINGLE_THREADED = 0,
  D2D1_FACTORY_TYPE_MULTI_THREADED = 1,
};
enum D2D1_DEBUG_LEVEL : std::uint32_t {
  D2D1_DEBUG_LEVEL_NONE = 0,
  D2D1_DEBUG_LEVEL_ERROR = 1,
  D2D1_DEBUG_LEVEL_WARNING = 2,
  D2D1_DEBUG_LEVEL_INFORMATION = 3,
};

struct D2D1_FACTORY_OPTIONS {
  D2D1_DEBUG_LEVEL debugLevel;
};
// Holds no start point: the curve begins where the figure's previous segment ended, so the order
// of the sink calls is part of the shape. point3 is the end.
struct D2D1_BEZIER_SEGMENT {
  D2D1_POINT_2F point1;
  D2D1_POINT_2F point2;
  D2D1_POINT_2F point3;
};
struct D2D1_QUADRATIC_BEZIER_SEGMENT {
  D2D1_POINT_2F point1;
  D2D1_POINT_2F point2;
};
// `size` holds the radii, not the diameters: {5, 5} spans a chord of 10 exactly. rotationAngle is
// in degrees.
struct D2D1_ARC_SEGMENT {
  D2D1_POINT_2F point;
  D2D1_SIZE_F size;
  FLOAT rotationAngle;
  D2D1_SWEEP_DIRECTION sweepDirection;
  D2D1_ARC_SIZE arcSize;
};

// Interfaces: the methods that pathinc calls or implements, in Direct2D's order.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  // Protected, so that `delete` on an interface pointer does not compile and objects end through
  // Release. It is not virtual, since that would add entries to the method table; RefCounted
  // brings the virtual destructor its `delete this` needs.
  ~IUnknown() = default;
};

struct ID2D1Factory;

struct ID2D1Resource : IUnknown {
  virtual void GetFactory(ID2D1Factory** factory) const = 0;

 protected:
  ~ID2D1Resource() = default;
};

struct ID2D1Geometry : ID2D1Resource {
  virtual HRESULT GetBounds(const D2D1_MATRIX_3X2_F* worldTransform, D2D1_RECT_F* bounds) const = 0;

 protected:
  ~ID2D1Geometry() = default;
};

struct ID2D1SimplifiedGeometrySink : IUnknown {
  virtual void SetFillMode(D2D1_FILL_MODE fillMode) = 0;
  virtual void SetSegmentFlags(D2D1_PATH_SEGMENT vertexFlags) = 0;
  virtual void BeginFigure(D2D1_POINT_2F startPoint, D2D1_FIGURE_BEGIN figureBegin) = 0;
  virtual void AddLines(const D2D1_POINT_2F* points, UINT32 pointsCount) = 0;
  virtual void AddBeziers(const D2D1_BEZIER_SEGMENT* beziers, UINT32 beziersCount) = 0;
  virtual void EndFigure(D2D1_FIGURE_END figureEnd) = 0;
  // The adding calls return nothing, so an error met while recording is first reported here. Close
  // also drops the sink's reference to its geometry, and a second Close returns
  // D2DERR_WRONG_STATE.
  virtual HRESULT Close() = 0;

 protected:
  ~ID2D1SimplifiedGeometrySink() = default;
};

struct ID2D1GeometrySink : ID2D1SimplifiedGeometrySink {
  virtual void AddLine(D2D1_POINT_2F point) = 0;
  virtual void AddBezier(const D2D1_BEZIER_SEGMENT* bezier) = 0;
  virtual void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT* bezier) = 0;
  virtual void AddQuadraticBeziers(const D2D1_QUADRATIC_BEZIER_SEGMENT* beziers,
                                   UINT32 beziersCount) = 0;
  virtual void AddArc(const D2D1_ARC_SEGMENT* arc) = 0;

 protected:
  ~ID2D1GeometrySink() = default;
};

struct ID2D1PathGeometry : ID2D1Geometry {
  virtual HRESULT Open(ID2D1GeometrySink** geometrySink) = 0;
  virtual HRESULT GetSegmentCount(UINT32* count) const = 0;
  virtual HRESULT GetFigureCount(UINT32* count) const = 0;

 protected:
  ~ID2D1PathGeometry() = default;
};

struct ID2D1Factory : IUnknown {
  // The new geometry holds a reference to its factory, which therefore lives on after the caller
  // releases it.
  virtual HRESULT CreatePathGeometry(ID2D1PathGeometry** pathGeometry) = 0;

 protected:
  ~ID2D1Factory() = default;
};

namespace pathinc {
// The fill mode the sink of a stand-in geometry was given (ALTERNATE unless SetFillMode said
// otherwise; ALTERNATE for any other geometry). Direct2D itself has no such question.
D2D1_FILL_MODE StandinFillMode(const ID2D1PathGeometry& geometry);
}  // namespace pathinc

// Creates the stand-in factory. Only ID2D1Factory is offered; any other interface gives
// E_NOINTERFACE and a null factory.
HRESULT D2D1CreateFactory(D2D1_FACTORY_TYPE factoryType, REFIID riid,
                          const D2D1_FACTORY_OPTIONS* factoryOptions, void** factory);
