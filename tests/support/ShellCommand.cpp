/*
 * Runs commands through the shell and reports every outcome the same way: exitStatus turns a raw
 * wait status into the program's exit code, or into -1 when the call failed or a signal ended it.
 */
#include "tests/support/ShellCommand.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/TestPaths.h"

namespace qv::test {

namespace {

int exitStatus(int raw) {
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

// Each embedded quote closes the quoted run, adds an escaped quote and reopens the run: it's
// becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

int runShell(const std::string& command) {
  return exitStatus(std::system(command.c_str()));
}

CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return result;
  }
  char buffer[65536];
  size_t n = 0;
  // Reading to end of file before pclose keeps the child from blocking on a full pipe.
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    result.out.append(buffer, n);
  }
  result.status = exitStatus(::pclose(pipe));
  return result;
}

CapturedRun runCapturing(const std::string& command, const std::filesystem::path& folder) {
  const std::filesystem::path out = folder / "out.txt";
  const std::filesystem::path err = folder / "err.txt";
  CapturedRun result;
  result.status = runShell(command + " >" + shellQuote(out.string()) + " 2>" +
                           shellQuote(err.string()) + " </dev/null");
  result.out = readFile(out);
  result.err = readFile(err);
  return result;
}

}  // namespace qv::test
