#include "handoff/piece_queue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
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

// WouldWait tells the caller, before it pushes, that every buffer is in use: true while the
// handler is held up with the buffers full, false again once a buffer came back.
TEST(PieceQueue, WouldWaitWhileEveryBufferIsInUse) {
  std::mutex mutex;
  std::condition_variable released;
  bool go = false;
  std::string seen;
  PieceQueue queue([&](std::string_view piece) {
    std::unique_lock<std::mutex> lock(mutex);
    released.wait(lock, [&go] { return go; });
    seen += piece;
  });
  if (!queue.Start()) GTEST_SKIP() << "no handling thread on this host";
  EXPECT_FALSE(queue.WouldWait());
  std::string buffer;
  for (const char* piece : {"a", "b", "c"}) {
    buffer = piece;
    queue.Push(buffer);
  }
  EXPECT_TRUE(queue.WouldWait());
  {
    std::lock_guard<std::mutex> lock(mutex);
    go = true;
  }
  released.notify_all();
  for (int i = 0; i < 5000 && queue.WouldWait(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(queue.WouldWait());
  buffer = "d";
  queue.Push(buffer);
  queue.Drain();
  EXPECT_EQ(seen, "abcd");
}

// A caller that pushes buffers of different rooms in turn (events, and the text made of them)
// gets buffers back whose room stays that of its own: a used buffer is not grown to each
// piece's room, which would double the rooms round after round.
TEST(PieceQueue, RoomsOfMixedBuffersStayBounded) {
  PieceQueue queue([](std::string_view) {});
  if (!queue.Start()) GTEST_SKIP() << "no handling thread on this host";
  std::string block;
  std::string text;
  block.reserve(1000);
  text.reserve(3000);
  std::size_t largest = 0;
  for (int i = 0; i < 200; ++i) {
    block.assign(900, 'e');
    if (i % 3 == 0) {
      text.assign(2500 + static_cast<std::size_t>(i), 't');
      block.swap(text);
    }
    queue.Push(block);
    largest = std::max({largest, block.capacity(), text.capacity()});
  }
  queue.Drain();
  EXPECT_LE(largest, std::size_t{8000});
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
