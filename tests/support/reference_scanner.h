// A slow, literal rendering of the path-data normalisation, for checking the one-pass scanner:
// every step rewrites the whole text into a new string, in the order listed at
// ReferencePathTokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pathinc::testing {

// Replaces every occurrence of `pattern` in `text`, found left to right without overlap; the
// inserted replacement is not searched again.
std::string ReplaceEvery(const std::string& text, std::string_view pattern,
                         std::string_view replacement);

// The token list of `path_data`, step by step: upper-case a-z; isolate M, F0, F1, L, H, V, C, Q,
// S, T, A, Z as " X "; tabs, line feeds and commas to blanks; "  " -> " " twice; strip blanks at
// both ends; split at every blank.
std::vector<std::string> ReferencePathTokens(std::string_view path_data);

}  // namespace pathinc::testing
