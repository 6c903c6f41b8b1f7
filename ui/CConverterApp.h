#pragma once

// The application's state outside any window: where the program's data lives
// (appDirectory), the settings file, and the conversion options, which live from start to
// exit. Settings are loaded when the object is made and saved by saveSettings() at exit.
// Owned by main(); the windows borrow it. User-interface thread only.

#include <filesystem>

#include "options/ConvertOptions.h"

namespace qv {

class CConverterApp {
 public:
  // appDirectory: where images/, Resource/, config.lst and tips.txt are found;
  // settingsPath: the settings file (read now, written by saveSettings()).
  CConverterApp(std::filesystem::path appDirectory, std::filesystem::path settingsPath);

  bool saveSettings() const;

  ConvertOptions& options() { return options_; }
  const std::filesystem::path& appDirectory() const { return appDirectory_; }
  const std::filesystem::path& settingsPath() const { return settingsPath_; }

 private:
  std::filesystem::path appDirectory_;
  std::filesystem::path settingsPath_;
  ConvertOptions options_;
};

}  // namespace qv
