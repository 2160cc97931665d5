#include "driver/driver.h"
#include "runtime/startup.h"

int main(int argc, char** argv) {
  return pathinc::RunProgram(pathinc::WinMain, argc, argv);
}
