// The token list of a path data text in one call, as the scanner's tests and the benchmarks
// take it: the scan and its report, shown through the installed reporter.
//
//   SVG_GetPathTokens("m10,20L30 40z", tokens, count)  -> "M" "10" "20" "L" "30" "40" "Z", count 7
//   GetPathTokensWithin("12345", tokens, count, {4, 100}) -> "" (count 1), error 7 shown
#pragma once

#include <cstdint>
#include <string_view>

#include "pathdata/scanner.h"
#include "runtime/errors.h"

namespace pathinc {

// Splits `path_data` into `tokens` under `limits`; `count` receives the number of tokens (at
// least 1). Tag "SVG_GETP". A failed scan: run-time error 7, and the single empty token.
inline void GetPathTokensWithin(std::string_view path_data, TokenList& tokens,
                                std::int32_t& count, const TokenListLimits& limits) {
  Reports reports;
  {
    NameTag tag(reports, "SVG_GETP");
    ScanPathTokens(path_data, tokens, limits);
    count = tokens.count();
    ReportFailedScan(tokens, reports);
  }
  ShowReports(reports);
}

inline void SVG_GetPathTokens(std::string_view path_data, TokenList& tokens,
                              std::int32_t& count) {
  GetPathTokensWithin(path_data, tokens, count, TokenListLimits{});
}

}  // namespace pathinc
