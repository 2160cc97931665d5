/*
 * Hands argc and argv to RunProgram, with ProgramEntry to run.
 */
#include "cli/program.h"
#include "runtime/startup.h"

int main(int argc, char** argv) {
  return pathinc::RunProgram(pathinc::ProgramEntry, argc, argv);
}
