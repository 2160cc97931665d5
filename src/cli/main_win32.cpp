// The entry of pathinc.exe: a GUI program with the ANSI WinMain entry. Everything the entry
// takes comes again from the system inside the start-up, which then calls the program's entry
// (the options, then the batch in the program's own WinMain).
#include <windows.h>

#include "cli/program.h"
#include "runtime/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return pathinc::RunProgram(pathinc::ProgramEntry, 0, nullptr);
}
