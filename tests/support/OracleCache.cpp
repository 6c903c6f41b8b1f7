#include "tests/support/OracleCache.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

// True when `probe` fails; `error` then says so.
bool oracleMissing(const std::string& probe, std::string* error) {
  if (runShell("(" + probe + ") >/dev/null 2>&1") == 0) {
    return false;
  }
  *error = "oracle missing: `" + probe + "` failed (scripts/setup installs it)";
  return true;
}

// True when `kept` is missing or older than the script or any of the inputs.
bool stale(const fs::path& kept, const fs::path& script, const std::vector<fs::path>& inputs) {
  std::error_code ec;
  if (!fs::exists(kept)) {
    return true;
  }
  const auto keptTime = fs::last_write_time(kept, ec);
  if (keptTime < fs::last_write_time(script, ec)) {
    return true;
  }
  for (const fs::path& input : inputs) {
    if (keptTime < fs::last_write_time(input, ec)) {
      return true;
    }
  }
  return false;
}

// A name for the kept answer of `command` (64-bit FNV-1a of the command, in hex); the file
// also holds the command itself, so two commands of one name are told apart.
std::string answerName(const std::string& command) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : command) {
    hash = (hash ^ c) * 1099511628211ull;
  }
  char name[24];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

CommandResult cachedCommand(const std::string& command, const fs::path& input,
                            const std::string& folderName) {
  const fs::path folder = fs::current_path() / folderName;
  const fs::path kept = folder / answerName(command);
  std::error_code ec;
  // The kept file: the exit status on the first line, the command on the second, then the
  // output.
  if (fs::exists(kept) && fs::last_write_time(input, ec) <= fs::last_write_time(kept, ec)) {
    const std::string text = readFile(kept);
    const size_t first = text.find('\n');
    const size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    if (second != std::string::npos && text.compare(first + 1, second - first - 1, command) == 0) {
      return {std::atoi(text.c_str()), text.substr(second + 1)};
    }
  }
  CommandResult result = runCommand(command);
  if (result.status == -1) {
    return result;
  }
  fs::create_directories(folder, ec);
  const fs::path temp = kept.string() + "." + std::to_string(::getpid());
  writeFile(temp, std::to_string(result.status) + "\n" + command + "\n" + result.out);
  fs::rename(temp, kept, ec);
  return result;
}

fs::path cachedOracleFolder(const fs::path& script, const std::string& arguments,
                            const std::string& folderName, const std::string& probe,
                            const std::vector<fs::path>& inputs, std::string* error) {
  if (oracleMissing(probe, error)) {
    return {};
  }
  const fs::path folder = fs::current_path() / folderName;
  // The index is written last: a folder with a fresh index is complete.
  if (!stale(folder / "index.tsv", script, inputs)) {
    return folder;
  }
  std::error_code ec;
  const fs::path temp = folder.string() + "." + std::to_string(::getpid());
  const fs::path errors = temp.string() + ".err";
  fs::remove_all(temp, ec);
  const std::string command = "/usr/bin/python3 " + shellQuote(script.string()) + " " + arguments +
                              " " + shellQuote(temp.string()) + " 2> " +
                              shellQuote(errors.string());
  const int status = runShell(command);
  const std::string messages = readFile(errors);
  fs::remove(errors, ec);
  if (status != 0 || !fs::exists(temp / "index.tsv")) {
    fs::remove_all(temp, ec);
    *error = "oracle " + script.filename().string() + " failed (status " + std::to_string(status) +
             "):\n" + tail(messages);
    return {};
  }
  // The fixture makes the folder before the suites that read it start; should two processes
  // make it all the same, each puts a complete folder in place.
  fs::remove_all(folder, ec);
  fs::rename(temp, folder, ec);
  if (ec) {
    fs::remove_all(temp, ec);
    *error = "cannot keep the answers of " + script.filename().string() + " in " + folder.string();
    return {};
  }
  return folder;
}

OracleRows cachedOracleRows(const fs::path& script, const std::string& arguments,
                            const std::string& cacheName, const std::string& probe,
                            const std::vector<fs::path>& inputs, const std::string& linePrefix) {
  OracleRows result;
  if (oracleMissing(probe, &result.error)) {
    return result;
  }
  const fs::path cache = fs::current_path() / cacheName;
  if (stale(cache, script, inputs)) {
    std::error_code ec;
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
