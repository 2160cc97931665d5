// Every message box of the program goes through ShowMessageBox, in its own source file that the
// program links apart from the library, so that the Wine test's build of the program can take
// the boxes in its place (tests/windows/message_box_capture_win32.cpp).
//
//   ShowMessageBox("pathinc: input\\Ωmega.txt", "Untrapped Error #53 ...",
//                  MB_OKCANCEL | MB_ICONEXCLAMATION)   -> IDOK or IDCANCEL
#pragma once

#include <string_view>

namespace pathinc {

// MessageBoxW without owner, its title and text given in UTF-8 (the title empty: "Error"); the
// button pressed (IDOK, IDCANCEL, ...), 0 when no box could be made. The floating-point state
// is the same after the box as before it.
int ShowMessageBox(std::string_view title, std::string_view text, unsigned flags);

}  // namespace pathinc
