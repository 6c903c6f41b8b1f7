#pragma once

// The job observer of the window: each call of the job's worker is passed to the left view
// on the user-interface thread as a queued call, so the worker never waits for the window.
// Calls that arrive after the view is gone are dropped by Qt. Removed single-document
// leftovers go to the desktop's trash.

#include "app/JobObserver.h"

namespace qv {

class CLeftView;

class QtJobObserver : public JobObserver {
 public:
  explicit QtJobObserver(CLeftView& view) : view_(view) {}

  void controlsEnabled(bool enabled) override;
  void pageProgress(int percent, const std::string& caption) override;
  void fileProgress(int percent, const std::string& caption) override;
  void message(const std::string& text) override;
  void fileSkipped(const std::filesystem::path& file, const std::string& reason) override;
  void fileFailed(const std::filesystem::path& file, const FileStatus& status) override;
  void resultReady(const std::filesystem::path& target, bool folder) override;
  void discardFile(const std::filesystem::path& file) override;

 private:
  CLeftView& view_;
};

}  // namespace qv
