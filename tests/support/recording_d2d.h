// A Direct2D factory whose geometries log every sink call as a line of text, for tests.
//
//   "BeginFigure 0 0 FILLED"  "AddLine 10 0"  "AddBezier 1 2 3 4 5 6"
//   "AddQuadraticBezier 1 2 3 4"  "AddArc 50 50 10 10 0 CW LARGE"  "EndFigure CLOSED"  "Close"
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "d2d/com_ptr.h"
#include "d2d/d2d1_api.h"

namespace pathinc::testing {

using Log = std::vector<std::string>;

// How numbers are written into the log.
enum class LogNumbers {
  kShortest,    // the shortest text that reads back as the same float: "10", "0.5", "-inf"
  kNumberText,  // exactly as the include file writes them (SingleToText): " 10", " .5"
};

std::string LogNumber(float value, LogNumbers style);

// A factory that logs into `log`. `fail_create` / `fail_open` make those calls fail;
// `answer_interface` false makes QueryInterface refuse.
struct RecordingOptions {
  LogNumbers numbers = LogNumbers::kShortest;
  bool answer_interface = true;
  bool fail_create = false;
  bool fail_open = false;
};

ComPtr<ID2D1Factory> MakeRecordingFactory(std::shared_ptr<Log> log, RecordingOptions options = {});

// The builder's sink calls for `path_data` under the normalisation, and its result.
struct BuildResult {
  std::int32_t result = 0;
  Log calls;
};
BuildResult BuildAndLog(const std::string& path_data, float scale = 0.0f, float offset_x = 0.0f,
                        float offset_y = 0.0f, LogNumbers numbers = LogNumbers::kShortest);

// The sink calls that a generated Sub spells out, read back from its text, in the log format
// with LogNumbers::kNumberText. Lines the reader does not know appear as "UNEXPECTED <line>".
Log ReadBackSinkCalls(const std::string& generated_text);

}  // namespace pathinc::testing
