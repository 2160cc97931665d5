/*
 * Records a path as three parallel streams: figures with their start points and segment counts,
 * one tag byte per segment, and the segments' floats packed into blocks. Measure replays them
 * together: each figure's count says how many tags to read, and each tag's kind says how many
 * floats to take. Nothing stores an offset, so recording and replay must agree on order and on the
 * counts in kNumbersOf.
 */
#include "d2d/standin/path_record.h"

#include <algorithm>

namespace pathinc {

void NumberBlocks::Append(std::initializer_list<float> numbers) {
  // A segment that doesn't fit leaves the block's tail unused. After 42 cubics the first block
  // holds 252 of 256 floats, so an arc's 5 go into a new block of 512.
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < numbers.size()) {
    const std::size_t size =
        blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().size, kLargestBlock);
    // Both allocations come before the vector gains an element, so a throw from either leaves the
    // stored numbers intact.
    blocks_.reserve(blocks_.size() + 1);
    blocks_.push_back(Block{std::make_unique_for_overwrite<float[]>(size), size, 0});
  }
  Block& block = blocks_.back();
  std::copy(numbers.begin(), numbers.end(), block.data.get() + block.used);
  block.used += numbers.size();
}

const float* NumberBlocks::Reader::Take(std::size_t count) {
  // `used` excludes an abandoned tail, so running past it means the segment opened the next block:
  // at 252 of 252 used, taking 5 moves on.
  if (at_ + count > blocks_[block_].used) {
    ++block_;
    at_ = 0;
  }
  const float* numbers = blocks_[block_].data.get() + at_;
  at_ += count;
  return numbers;
}

void PathRecord::BeginFigure(D2D1_POINT_2F start, D2D1_FIGURE_BEGIN begin) {
  figures_.push_back(Figure{start, 0, static_cast<std::uint8_t>(begin),
                            static_cast<std::uint8_t>(D2D1_FIGURE_END_OPEN)});
}

void PathRecord::AddSegment(std::uint8_t tag, std::initializer_list<float> numbers) {
  numbers_.Append(numbers);
  tags_.push_back(tag);
  // Counted last, after everything that can throw, so the figures' counts add up to tags_.size().
  ++figures_.back().segment_count;
}

void PathRecord::AddLine(D2D1_POINT_2F end) {
  AddSegment(kLineTag, {end.x, end.y});
}

void PathRecord::AddQuadratic(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) {
  AddSegment(kQuadraticTag, {q.point1.x, q.point1.y, q.point2.x, q.point2.y});
}

void PathRecord::AddCubic(const D2D1_BEZIER_SEGMENT& b) {
  AddSegment(kCubicTag, {b.point1.x, b.point1.y, b.point2.x, b.point2.y, b.point3.x, b.point3.y});
}

void PathRecord::AddArc(const D2D1_ARC_SEGMENT& a) {
  // A large clockwise arc gets 3 | 4 | 8 = 15; masking with kKindMask gives back 3.
  std::uint8_t tag = kArcTag;
  if (a.sweepDirection == D2D1_SWEEP_DIRECTION_CLOCKWISE) tag |= kArcClockwise;
  if (a.arcSize == D2D1_ARC_SIZE_LARGE) tag |= kArcLarge;
  AddSegment(tag, {a.point.x, a.point.y, a.size.width, a.size.height, a.rotationAngle});
}

void PathRecord::EndFigure(D2D1_FIGURE_END end) {
  figures_.back().end = static_cast<std::uint8_t>(end);
}

void PathRecord::MarkFailed() {
  // Swapping with a temporary frees the memory, where clear() would keep the capacity.
  std::vector<Figure>().swap(figures_);
  std::vector<std::uint8_t>().swap(tags_);
  numbers_ = NumberBlocks();
  failed_ = true;
}

namespace {

BoundsPoint ToBounds(D2D1_POINT_2F p) {
  return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

}  // namespace

BoundsBox PathRecord::Measure(const Affine2D& m) const {
  BoundsBox box;
  // Runs on across figures, as the reader does; restarting either per figure would pair tags with
  // the wrong numbers.
  std::size_t segment = 0;
  NumberBlocks::Reader numbers(numbers_);
  for (const Figure& figure : figures_) {
    BoundsPoint current = ToBounds(figure.start);
    // A figure without segments still counts, as a single point.
    box.Add(m.Apply(current));
    for (std::uint32_t i = 0; i < figure.segment_count; ++i, ++segment) {
      const std::uint8_t tag = tags_[segment];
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
        // The mask leaves 0 to 3, so only arcs arrive here.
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

}  // namespace pathinc
