#pragma once

// Runs a reference script with Debian's Python and keeps its output in the folder the test
// runs from (the build folder), so later runs read the file instead of running the oracle
// again. The output is made again when the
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

// The same for a script that writes files into a folder given as its last argument, with an
// index.tsv among them: the folder (`folderName` beside the build) is kept and made again
// under the same conditions. Gives the folder's path, or sets `error` and gives an empty path.
std::filesystem::path cachedOracleFolder(const std::filesystem::path& script,
                                         const std::string& arguments,
                                         const std::string& folderName, const std::string& probe,
                                         const std::vector<std::filesystem::path>& inputs,
                                         std::string* error);

// The standard output and exit status of `command`, a reference tool reading `input` and
// nothing else, kept in the folder `folderName` beside the build (one file per command) and
// run again when `input` is newer than the kept answer. A run that could not start or was
// ended by a signal (status -1) is not kept.
CommandResult cachedCommand(const std::string& command, const std::filesystem::path& input,
                            const std::string& folderName);

}  // namespace qv::test
