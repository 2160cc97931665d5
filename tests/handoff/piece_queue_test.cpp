#include "handoff/piece_queue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pathinc {
namespace {

// Many more pieces than buffers, of varied sizes: every piece is handled once, in order, with
// its bytes, and the caller always gets an empty buffer back.
TEST(PieceQueue, HandlesEveryPieceInOrderAndGivesBackEmptyBuffers) {
  std::vector<std::string> handled;
  std::vector<std::string> expected;
  {
    PieceQueue queue([&handled](std::string_view piece) { handled.emplace_back(piece); });
    queue.Start();
    std::string buffer;
    for (int i = 0; i < 200; ++i) {
      buffer.assign(static_cast<std::size_t>(1 + (i * 7919) % 5000),
                    static_cast<char>('a' + i % 26));
      buffer += std::to_string(i);
      expected.push_back(buffer);
      queue.Push(buffer);
      EXPECT_TRUE(buffer.empty()) << i;
    }
    queue.Drain();
  }
  EXPECT_EQ(handled, expected);
}

// The buffers go round: after the first few pieces, the buffer given back has the room of a
// piece already, so filling it again takes no new memory.
TEST(PieceQueue, BuffersComeBackWithTheirRoom) {
  PieceQueue queue([](std::string_view) {});
  if (!queue.Start()) GTEST_SKIP() << "no handling thread on this host";
  std::string buffer;
  buffer.reserve(1 << 16);
  for (int i = 0; i < 10; ++i) {
    buffer.assign(1 << 15, 'x');
    queue.Push(buffer);
    EXPECT_GE(buffer.capacity(), std::size_t{1} << 15) << i;
  }
  queue.Drain();
}

// Draining twice, or with nothing queued, does no harm; the pieces are handled once.
TEST(PieceQueue, DrainTwice) {
  std::string seen;
  PieceQueue queue([&seen](std::string_view piece) { seen += piece; });
  queue.Start();
  queue.Drain();
  EXPECT_EQ(seen, "");
  PieceQueue second([&seen](std::string_view piece) { seen += piece; });
  if (!second.Start()) GTEST_SKIP() << "no handling thread on this host";
  std::string buffer = "abc";
  second.Push(buffer);
  second.Drain();
  second.Drain();
  EXPECT_EQ(seen, "abc");
}

}  // namespace
}  // namespace pathinc
