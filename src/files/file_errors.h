// Run-time error numbers for failed file calls.
//
//   ErrorNumberForWindowsCode(3)   -> 76 ("Path not found")
//   ErrorNumberForWindowsCode(112) -> 61 ("Disk full")
//   ErrorNumberForErrno(ENOENT, FileAccess::kRead)   -> 53
//   ErrorNumberForErrno(ENOENT, FileAccess::kCreate) -> 76
#pragma once

#include <cstdint>

namespace pathinc {

enum class FileAccess { kRead, kCreate, kOther };

// The number for a Windows system error code.
int ErrorNumberForWindowsCode(std::uint32_t code);

// The number for a POSIX errno value (POSIX hosts only).
int ErrorNumberForErrno(int errno_value, FileAccess access);

}  // namespace pathinc
