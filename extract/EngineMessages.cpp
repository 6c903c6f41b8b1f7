/*
 * While an EngineMessagesOnStandardError lives, it keeps an engine error sink installed on the
 * thread that created it, and the sink writes each message to standard error as one formatted
 * line.
 */
#include "extract/EngineMessages.h"

#include <cstdio>
#include <string>

#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

void writeLine(int64_t pos, std::string_view message) {
  std::string line = "Error";
  // A negative position means the message has none, so the parenthesised part is left out.
  if (pos >= 0) {
    line += " (" + std::to_string(pos) + ")";
  }
  line += ": ";
  line += message;
  line += '\n';
  // The whole line goes out in a single fwrite.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

EngineMessagesOnStandardError::EngineMessagesOnStandardError()
    : scope_(std::make_unique<ScopedErrorSink>(writeLine)) {}

EngineMessagesOnStandardError::~EngineMessagesOnStandardError() = default;

}  // namespace qv
