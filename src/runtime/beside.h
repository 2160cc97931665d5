// Two pieces of work at once: one on the calling thread, one on a thread of its own.
//
//   RunBeside([&] { ScanFirstHalf(); }, [&] { ScanSecondHalf(); })   // true: both done
//
// Where the host gives no second thread (Windows, where the run keeps to one thread, or a
// thread that cannot be started), neither runs and the caller does the work its own way.
#pragma once

#include <functional>

namespace pathinc {

// Runs `here` on the calling thread while `beside` runs on another, and returns once both are
// done; false, with neither run, when no thread could be had. Neither may throw.
bool RunBeside(const std::function<void()>& here, const std::function<void()>& beside);

}  // namespace pathinc
