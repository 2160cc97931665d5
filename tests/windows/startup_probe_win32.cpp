// Start-up probe for the Wine test (.ci/windows.sh): goes through the program's own start-up
// with an entry of its own and writes what that entry finds to probe.txt, one "key value" a
// line, so that the script can check the floating-point state, the arguments and COM.
#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codegen/number_text.h"
#include "runtime/command_line.h"
#include "runtime/startup.h"
#include "runtime/upper_case.h"

namespace {

std::uint16_t control_word_at_entry = 0;

std::uint32_t CurrentMxcsr() {
  std::uint32_t value = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}

std::int32_t ProbeEntry(void* instance, void* previous_instance,
                        const std::vector<std::string>& arguments, std::int32_t show_command) {
  std::FILE* out = std::fopen("probe.txt", "wb");
  if (out == nullptr) return 3;
  std::fprintf(out, "control_word_before %04X\n", static_cast<unsigned>(control_word_at_entry));
  std::fprintf(out, "control_word %04X\n", static_cast<unsigned>(pathinc::CurrentControlWord()));
  std::fprintf(out, "mxcsr %04X\n", static_cast<unsigned>(CurrentMxcsr()));
  // 1 + 2^-60 differs from 1 only with 64-bit significands.
  volatile long double tiny = 0x1p-60L;
  const long double sum = 1.0L + tiny;
  std::fprintf(out, "extended_precision %d\n", sum != 1.0L ? 1 : 0);
  std::fprintf(out, "number_text %s\n", pathinc::SingleToText(1.0f / 3.0f).c_str());
  std::fprintf(out, "instance_is_module %d\n", instance == ::GetModuleHandleA(nullptr) ? 1 : 0);
  std::fprintf(out, "previous_instance_null %d\n", previous_instance == nullptr ? 1 : 0);
  std::fprintf(out, "show %d\n", static_cast<int>(show_command));
  // The arguments written back as the command line they were split from.
  std::fprintf(out, "command_line [%s]\n", pathinc::JoinCommandLine(arguments).c_str());
  // Already initialised apartment-threaded by the start-up: S_FALSE (1).
  const HRESULT again = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::fprintf(out, "com_again %ld\n", static_cast<long>(again));
  if (SUCCEEDED(again)) ::CoUninitialize();
  std::string text = "m10l2,z";
  pathinc::UpperCaseAnsi(text.data(), text.size());
  std::fprintf(out, "upper %s\n", text.c_str());
  const pathinc::UpperTable& table = pathinc::AnsiUpperTable();
  std::fprintf(
      out, "table_upper_a_z %d\n",
      std::equal(table.begin() + 'a', table.begin() + 'z' + 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                 [](unsigned char t, char c) { return t == static_cast<unsigned char>(c); })
          ? 1
          : 0);
  std::fprintf(out, "code_page %u\n", static_cast<unsigned>(::GetACP()));
  std::fprintf(out, "table_upper_E9 %02X\n", static_cast<unsigned>(table[0xE9]));
  std::fclose(out);
  return 7;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  __asm__ volatile("fnstcw %0" : "=m"(control_word_at_entry));
  return pathinc::RunProgram(ProbeEntry, 0, nullptr);
}
