#pragma once

// The command line of quorvane-cli, parsed without side effects: options, overrides and the
// files and folders named. Parsing never exits; errors come back as text for the caller.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

struct CliArguments {
  bool help = false;
  bool info = false;
  bool open = false;
  bool verbose = false;
  std::optional<std::string> settingsFile;
  std::vector<std::pair<std::string, std::string>> overrides;  // --set KEY=VALUE, in order
  std::optional<std::string> ownerPassword;
  std::optional<std::string> userPassword;
  std::vector<std::string> inputs;
};

// Parses argv[1..]; on a usage error returns none and sets error.
std::optional<CliArguments> ParseCliArguments(const std::vector<std::string>& args,
                                              std::string& error);

// The text --help prints; it ends with a line feed.
std::string CliHelpText();

// The words laid out in lines of at most width columns (a longer word gets a line of its
// own), each line indented and ending with a line feed.
std::string WrapText(std::string_view words, size_t indent, size_t width);

}  // namespace qv
