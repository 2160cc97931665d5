/*
 * Maps a Windows system error code to a run-time error number with one stateless switch; the
 * Windows file calls raise the number it returns.
 */
#include "files/file_errors.h"

#include "runtime/errors.h"

namespace pathinc {

int ErrorNumberForWindowsCode(std::uint32_t code) {
  switch (code) {
    case 2:
    case 18:
      return 53;
    case 3:
      return 76;
    case 4:
      return 67;
    case 5:
    case 19:
    case 32:
    case 33:
    case 36:
      return 70;
    case 6:
      return 57;
    case 7:
    case 9:
    case 10:
      return 241;
    case 8:
    case 14:
      return 7;
    case 11:
    case 12:
    case 13:
    case 22:
    case 24:
      return 51;
    case 15:
    case 20:
      return 68;
    case 17:
      return 74;
    case 21:
      return 71;
    case 23:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 34:
    case 35:
      return 72;
    case 38:
      return 62;
    case 39:
    case 112:
      return 61;
    case 87:
      return 5;
    // Every code without a case lands here, even one between listed neighbours: 36 gives 70 and 38
    // gives 62, but 37 gives 75.
    default:
      return 75;
  }
}

}  // namespace pathinc
