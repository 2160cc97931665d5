// What the stand-in's path geometry holds: its figures and segments as recorded from the sink,
// and their exact bounds (the maths of d2d/geometry_bounds.h). Plain data, no COM.
//
//   PathRecord r;
//   r.BeginFigure({0, 0}, D2D1_FIGURE_BEGIN_FILLED);
//   r.AddArc({{10, 0}, {5, 5}, 0, D2D1_SWEEP_DIRECTION_CLOCKWISE, D2D1_ARC_SIZE_SMALL});
//   r.EndFigure(D2D1_FIGURE_END_CLOSED);
//   r.Measure(Affine2D{})  -> x [0, 10], y [-5, 0]
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "d2d/d2d1_api.h"
#include "d2d/geometry_bounds.h"

namespace pathinc {

// The segments' numbers, in order, in blocks that never move: a path of millions of segments
// is recorded without copying what is already there. The numbers of one segment always stand
// in one block. Blocks grow from a few hundred numbers (small figures stay small) to 4 Mi.
class NumberBlocks {
  struct Block {
    std::unique_ptr<float[]> data;
    std::size_t size;
    std::size_t used;
  };

 public:
  // Appends one segment's numbers; throws std::bad_alloc, and then nothing has changed.
  void Append(std::initializer_list<float> numbers);

  // Takes the numbers back in the order they were appended, one segment at a time.
  class Reader {
   public:
    explicit Reader(const NumberBlocks& blocks) : blocks_(blocks.blocks_) {}
    // The next `count` numbers: those of the next segment.
    const float* Take(std::size_t count);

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

// Figures in order, each with its segments; a segment starts where the previous one of its
// figure ends, or at the figure's start. The calls that add throw std::bad_alloc and then
// leave the record as it was. Segments and ends go to the last figure, which must exist.
class PathRecord {
 public:
  void BeginFigure(D2D1_POINT_2F start, D2D1_FIGURE_BEGIN begin);
  void AddLine(D2D1_POINT_2F end);
  void AddQuadratic(const D2D1_QUADRATIC_BEZIER_SEGMENT& q);
  void AddCubic(const D2D1_BEZIER_SEGMENT& b);
  void AddArc(const D2D1_ARC_SEGMENT& a);
  void EndFigure(D2D1_FIGURE_END end);
  // The fill mode the geometry is filled with (ALTERNATE until set); the bounds do not depend
  // on it.
  void SetFillMode(D2D1_FILL_MODE mode) { fill_mode_ = mode; }
  D2D1_FILL_MODE fill_mode() const { return fill_mode_; }

  // Empties the record for good: the sink met a call out of order.
  void MarkFailed();
  bool failed() const { return failed_; }

  std::uint32_t figure_count() const { return static_cast<std::uint32_t>(figures_.size()); }
  std::uint32_t segment_count() const { return static_cast<std::uint32_t>(tags_.size()); }

  // The exact bounds of every figure's image under `m`: starts, segments and their extremes.
  BoundsBox Measure(const Affine2D& m) const;

 private:
  // Segments are stored as a tag byte each plus their numbers: a line takes 2 numbers (end), a
  // quadratic 4 (control, end), a cubic 6 (two controls, end), an arc 5 (end, radii, rotation)
  // with its flags in the tag.
  enum SegmentTag : std::uint8_t {
    kLineTag = 0,
    kQuadraticTag = 1,
    kCubicTag = 2,
    kArcTag = 3,
    kKindMask = 3,
    kArcClockwise = 4,
    kArcLarge = 8,
  };
  static constexpr std::size_t kNumbersOf[4] = {2, 4, 6, 5};

  struct Figure {
    D2D1_POINT_2F start;
    std::uint32_t segment_count;
    std::uint8_t begin;  // D2D1_FIGURE_BEGIN
    std::uint8_t end;    // D2D1_FIGURE_END; open until the figure is ended closed
  };

  // The numbers go in before the tag, so a failed step never leaves a tag without numbers.
  void AddSegment(std::uint8_t tag, std::initializer_list<float> numbers);

  std::vector<Figure> figures_;
  std::vector<std::uint8_t> tags_;  // one per segment
  NumberBlocks numbers_;            // the segments' numbers, in order
  D2D1_FILL_MODE fill_mode_ = D2D1_FILL_MODE_ALTERNATE;
  bool failed_ = false;
};

}  // namespace pathinc
