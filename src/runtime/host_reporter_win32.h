// The report box of Windows, with the file that the report is about in its title.
//
//   ShowReportBox("input\\short.txt", "Untrapped Error #9 ...")  -> a box titled
//                                                                  "pathinc: input\short.txt"
#pragma once

#include <string_view>

#include "runtime/errors.h"

namespace pathinc {

// The report text exactly as the report gives it; an empty `input_path` leaves the system's
// title ("Error").
ReportAnswer ShowReportBox(std::string_view input_path, std::string_view report_text);

}  // namespace pathinc
