#pragma once

// The result of writing (or reading) one file above the engine: done, or failed with the
// file's path and the reason in the system's words. Every writer of a site returns one and
// every caller passes it on to the place that shows it; [[nodiscard]] makes a dropped result
// a compiler warning.

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace qv {

struct [[nodiscard]] FileStatus {
  std::filesystem::path path;  // the file the status is about (empty when done)
  std::string reason;          // why it failed; empty when done

  bool ok() const { return reason.empty(); }

  static FileStatus done() { return {}; }
  // A failure with the system's reason for errno value `errorNumber`.
  static FileStatus failed(std::filesystem::path path, int errorNumber) {
    return {std::move(path), errorNumber != 0 ? std::strerror(errorNumber) : "unknown error"};
  }
  static FileStatus failed(std::filesystem::path path, std::string reason) {
    return {std::move(path), reason.empty() ? std::string("unknown error") : std::move(reason)};
  }
};

}  // namespace qv
