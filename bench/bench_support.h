// What the micro-benchmarks share: their inputs, made once per process from a fixed seed, and a
// reporter that ends the run loudly should a benchmark ever raise a run-time error.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pathinc::bench {

// Path data of about 1 MB (every command, both letter cases; see path_gen.h).
const std::string& LongPath();

// The number tokens of LongPath(), as the scanner delivers them.
const std::vector<std::string>& NumberTokens();

// Floats as the generator writes them: the coordinates of LongPath() normalised into
// [-0.5, 0.5], with the arcs' rotations and radii among them.
const std::vector<float>& GeneratedFloats();

}  // namespace pathinc::bench
