#pragma once

// Runs a reference script with Debian's Python and keeps its output beside the build, so later
// runs read the file instead of running the oracle again. The output is made again when the
// script or any input file is newer than the kept file. Only a run that succeeded is kept: a
// script that fails (its oracle missing, or the oracle itself failing) gives an error and
// leaves no file behind, and the probe runs every time, so an oracle that went missing is
// never hidden by an answer kept from an earlier run.

#include <filesystem>
#include <string>
#include <vector>

// The arguments a caller passes are quoted with shellQuote.
#include "tests/support/ShellCommand.h"

namespace qv::test {

struct OracleRows {
  // Why there is no answer: the probe or the script failed (with the script's standard
  // error). Empty when the rows are the oracle's.
  std::string error;
  // The output lines, split at tabs.
  std::vector<std::vector<std::string>> rows;
};

// probe: a shell command that succeeds only when every program and Python module the script
// uses is present (for example "command -v qpdf && python3 -c 'import pypdf'").
// linePrefix: when not empty, only the lines that start with it are returned (for example
// one file's answers, "path\t").
OracleRows cachedOracleRows(const std::filesystem::path& script, const std::string& arguments,
                            const std::string& cacheName, const std::string& probe,
                            const std::vector<std::filesystem::path>& inputs = {},
                            const std::string& linePrefix = {});

}  // namespace qv::test
