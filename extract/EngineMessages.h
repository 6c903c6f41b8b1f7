#pragma once

// Where the PDF engine's messages go when the user asks to see them (the command line's
// --verbose): one line each on standard error. The engine keeps one sink per thread; threads
// without one discard the messages.

#include <memory>

namespace qv {

class ScopedErrorSink;

// While it lives, the engine's messages on the thread that made it are written to standard
// error as "Error (pos): message" (or "Error: message" without a position), each line with one
// call so lines of two threads never mix. Scopes nest; destroy them in reverse order of
// creation, on the thread that made them.
class EngineMessagesOnStandardError {
 public:
  EngineMessagesOnStandardError();
  ~EngineMessagesOnStandardError();
  EngineMessagesOnStandardError(const EngineMessagesOnStandardError&) = delete;
  EngineMessagesOnStandardError& operator=(const EngineMessagesOnStandardError&) = delete;

 private:
  std::unique_ptr<ScopedErrorSink> scope_;
};

}  // namespace qv
