// What the fuzz targets share: the reporter of the tests (every report answered "continue"),
// and the way a broken property stops the run with its story.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/converter.h"
#include "runtime/errors.h"
#include "runtime/startup.h"
#include "support/scripted_reporter.h"
#include "svgimport/svg_import.h"

namespace pathinc::fuzz {

// Inputs longer than this are passed over: the properties hold for any length, but a fuzzer
// finds nothing more in megabytes than in kilobytes, and the hostile-input tests cover size.
inline constexpr std::size_t kMaxInputBytes = 1 << 16;

// The one converter of the process, made under the program's floating-point state.
inline Converter& TheConverter() {
  static Converter converter = [] {
    SetProgramFloatingPointState();
    return Converter();
  }();
  if (!converter.ready()) {
    std::fprintf(stderr, "no factory\n");
    std::abort();
  }
  return converter;
}

// Bytes as C-style escapes, for messages.
inline std::string Printable(std::string_view bytes, std::size_t limit = 400) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 32 && c < 127 && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (bytes.size() > limit) out += "...";
  return out;
}

// A property does not hold: say which, for which input, and abort so that the fuzzer keeps
// the input as a crash (and a replay exits with failure).
[[noreturn]] inline void Fail(const char* property, std::string_view input,
                              const std::string& detail = {}) {
  std::fprintf(stderr, "PROPERTY BROKEN: %s\n  input: \"%s\"\n", property,
               Printable(input).c_str());
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::fflush(stderr);
  std::abort();
}

// The import's path data: command letters, F0/F1, and numbers in the shortest form that a
// 32-bit float reads back exactly, each finite, separated by one blank.
inline bool IsCommandLetter(char c) {
  return std::string_view("MLCQAZF").find(c) != std::string_view::npos;
}

// Why `path_data` is not the import's dialect, or empty when it is.
inline std::string DialectFault(std::string_view path_data) {
  std::size_t p = 0;
  while (p < path_data.size()) {
    const std::size_t end = std::min(path_data.find(' ', p), path_data.size());
    const std::string token(path_data.substr(p, end - p));
    if (token.empty()) return "two blanks at " + std::to_string(p);
    if (token.size() == 1 && IsCommandLetter(token[0])) {
      // a command
    } else if (token[0] == 'F' && (token == "F0" || token == "F1")) {
      // the fill rule
    } else {
      if (token.find_first_not_of("0123456789.-+e") != std::string::npos) {
        return "token '" + token + "' is neither a command nor a number";
      }
      if (token.find('-', 1) != std::string::npos && token.find("e-") == std::string::npos) {
        return "'-' joins two numbers in '" + token + "'";
      }
      char* stop = nullptr;
      const float value = std::strtof(token.c_str(), &stop);
      if (*stop != '\0') return "token '" + token + "' is not one number";
      if (!std::isfinite(value)) return "number '" + token + "' is not finite";
      if (svgimport::FloatText(value) != token) {
        return "number '" + token + "' is not in its shortest form";
      }
    }
    p = end + 1;
  }
  return {};
}

}  // namespace pathinc::fuzz

// Checks `condition` for `input`; the detail expression is evaluated only on failure.
#define FUZZ_CHECK(condition, input, ...)                                                  \
  do {                                                                                     \
    if (!(condition)) ::pathinc::fuzz::Fail(#condition, input __VA_OPT__(, ) __VA_ARGS__); \
  } while (false)

namespace pathinc::fuzz {

// The import's path data converts whole and raises no report (`input` names the fuzz input).
inline void CheckConvertsWithoutReports(std::string_view input, const std::string& path_data) {
  testing::ScriptedReporter reporter;
  ScopedReporter scope(reporter);
  Reports raised;
  const Conversion converted = TheConverter().Convert(path_data, "fuzz", raised);
  ShowReports(raised);
  FUZZ_CHECK(converted.complete, input, "path data: " + Printable(path_data));
  FUZZ_CHECK(reporter.shown == 0, input,
             std::to_string(reporter.shown) + " reports; path data: " + Printable(path_data));
}

}  // namespace pathinc::fuzz
