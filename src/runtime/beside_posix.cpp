/*
 * Starts the thread before running anything here, so a failed start returns false with neither
 * piece run.
 */
#include <exception>
#include <thread>

#include "runtime/beside.h"

namespace pathinc {

bool RunBeside(const std::function<void()>& here, const std::function<void()>& beside) {
  std::thread thread;
  try {
    thread = std::thread(beside);
  } catch (const std::exception&) {
    return false;
  }
  here();
  thread.join();
  return true;
}

}  // namespace pathinc
