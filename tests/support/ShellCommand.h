#pragma once

// Running other programs from a test through the POSIX shell: quoting, exit statuses and
// captured output. Every suite that starts a reference tool or a built program uses these.

#include <filesystem>
#include <string>

namespace qv::test {

// The text quoted for a POSIX shell.
std::string shellQuote(const std::string& text);

// Runs `command` through the shell; its exit status, or -1 when a signal ended it or it
// could not run.
int runShell(const std::string& command);

struct CommandResult {
  int status = -1;  // as runShell gives it
  std::string out;  // standard output
};

// Runs `command` through the shell and captures its standard output.
CommandResult runCommand(const std::string& command);

struct CapturedRun {
  int status = -1;  // as runShell gives it
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `command` through the shell with no input, keeping its standard output and error in
// out.txt and err.txt of `folder` (replaced on each run) and returning both.
CapturedRun runCapturing(const std::string& command, const std::filesystem::path& folder);

}  // namespace qv::test
