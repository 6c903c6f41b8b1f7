/*
 * Writes the job's progress captions and messages to standard error, keeping at most one caption
 * line open, which each new caption overwrites using a carriage return and an erase-line escape.
 * printLine and finishCaptions clear or end that line first, so a message never lands after a
 * caption. captionShown_ records whether such a line is open, and mutex_ serialises the writes.
 */
#include "cli/CliObserver.h"

#include <cstdio>

#include "app/DesktopOpener.h"

namespace qv {

void CliObserver::showCaption(const std::string& caption) {
  if (!showCaptions_) {
    return;
  }
  std::lock_guard lock(mutex_);
  std::fprintf(stderr, "\r\033[K%s", caption.c_str());
  std::fflush(stderr);
  captionShown_ = true;
}

void CliObserver::pageProgress(int /*percent*/, const std::string& caption) {
  // While a batch runs the line shows the file being converted and its page.
  if (fileCaption_.empty() || caption.rfind("Page ", 0) != 0) {
    showCaption(caption);
  } else {
    showCaption(fileCaption_ + " | " + caption);
  }
}

void CliObserver::fileProgress(int /*percent*/, const std::string& caption) {
  // Any other file caption clears it, so later page captions stand alone.
  fileCaption_ = caption.rfind("File ", 0) == 0 ? caption : std::string();
  showCaption(caption);
}

void CliObserver::message(const std::string& text) {
  printLine("quorvane-cli: " + text);
}

void CliObserver::fileSkipped(const std::filesystem::path& file, const std::string& reason) {
  printLine("quorvane-cli: skipped " + file.string() + ": " + reason);
}

void CliObserver::fileFailed(const std::filesystem::path& file, const FileStatus& status) {
  printLine("quorvane-cli: failed " + file.string() + ": cannot write " + status.path.string() +
            ": " + status.reason);
}

void CliObserver::resultReady(const std::filesystem::path& target, bool /*folder*/) {
  if (openResult_) {
    OpenWithDesktop(target);  // a failure to open is not an error
  }
}

void CliObserver::printLine(const std::string& line) {
  std::lock_guard lock(mutex_);
  if (captionShown_) {
    std::fputs("\r\033[K", stderr);
    captionShown_ = false;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void CliObserver::finishCaptions() {
  std::lock_guard lock(mutex_);
  if (captionShown_) {
    std::fputs("\n", stderr);
    captionShown_ = false;
  }
}

}  // namespace qv
