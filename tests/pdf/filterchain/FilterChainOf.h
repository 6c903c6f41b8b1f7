#pragma once

// The engine's filter chain over stream data, built from the filter names and per-stage
// parameters the corpus reference scripts write: filters joined by ',', stages by '|', and a
// stage's parameters as Key=Value pairs joined by ';' (true and false as booleans, any other
// value as an integer).

#include <string>

namespace qv::test {

// `raw` decoded by the chain the factory builds from Filter and DecodeParms as given.
std::string decodeByFilterChain(const std::string& raw, const std::string& filterList,
                                const std::string& stageList);

}  // namespace qv::test
