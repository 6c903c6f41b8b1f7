#include "tests/support/OracleCache.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "tests/support/TestPaths.h"

namespace qv::test {

namespace fs = std::filesystem;

namespace {

// The lines of `file` that start with `linePrefix` (every line when it is empty), split at
// tabs. Lines of other keys are passed over without being split: a test that needs the
// answers of one file reads a large answer quickly.
std::vector<std::vector<std::string>> readRows(const fs::path& file,
                                               const std::string& linePrefix) {
  std::vector<std::vector<std::string>> rows;
  const std::string text = readFile(file);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.substr(0, linePrefix.size()) != linePrefix) {
      continue;
    }
    std::vector<std::string> fields;
    if (line.empty()) {
      rows.push_back(std::move(fields));
      continue;
    }
    size_t from = 0;
    for (;;) {
      const size_t tab = line.find('\t', from);
      fields.emplace_back(
          line.substr(from, tab == std::string_view::npos ? line.npos : tab - from));
      if (tab == std::string_view::npos) {
        break;
      }
      from = tab + 1;
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

// The last lines of a script's error output, enough to name what failed.
std::string tail(const std::string& text) {
  constexpr size_t kShown = 2000;
  return text.size() <= kShown ? text : "..." + text.substr(text.size() - kShown);
}

}  // namespace

OracleRows cachedOracleRows(const fs::path& script, const std::string& arguments,
                            const std::string& cacheName, const std::string& probe,
                            const std::vector<fs::path>& inputs, const std::string& linePrefix) {
  OracleRows result;
  const std::string probeCommand = "(" + probe + ") >/dev/null 2>&1";
  if (runShell(probeCommand) != 0) {
    result.error = "oracle missing: `" + probe + "` failed (scripts/setup installs it)";
    return result;
  }
  const fs::path cache = fs::current_path() / cacheName;
  std::error_code ec;
  bool stale = !fs::exists(cache);
  for (const fs::path& input : inputs) {
    stale = stale || fs::last_write_time(cache, ec) < fs::last_write_time(input, ec);
  }
  stale = stale || fs::last_write_time(cache, ec) < fs::last_write_time(script, ec);
  if (stale) {
    const std::string suffix = "." + std::to_string(::getpid());
    const fs::path temp = cache.string() + suffix;
    const fs::path errors = cache.string() + suffix + ".err";
    const std::string command = "/usr/bin/python3 " + shellQuote(script.string()) + " " +
                                arguments + " > " + shellQuote(temp.string()) + " 2> " +
                                shellQuote(errors.string());
    const int status = runShell(command);
    const std::string messages = readFile(errors);
    fs::remove(errors, ec);
    if (status != 0) {
      fs::remove(temp, ec);
      result.error = "oracle " + script.filename().string() + " failed (status " +
                     std::to_string(status) + "):\n" + tail(messages);
      return result;
    }
    // This process reads its own answer: test processes running side by side may replace
    // the kept file at any moment, each with a complete answer.
    result.rows = readRows(temp, linePrefix);
    fs::rename(temp, cache, ec);
    return result;
  }
  result.rows = readRows(cache, linePrefix);
  return result;
}

}  // namespace qv::test
