#include "driver/driver.h"

int main() { return pathinc::WinMain(nullptr, nullptr, "", 10); }
