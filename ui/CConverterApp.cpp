#include "ui/CConverterApp.h"

#include <system_error>

#include "app/SettingsFile.h"

namespace qv {

CConverterApp::CConverterApp(std::filesystem::path appDirectory, std::filesystem::path settingsPath)
    : appDirectory_(std::move(appDirectory)), settingsPath_(std::move(settingsPath)) {
  LoadSettings(options_, settingsPath_);
}

std::filesystem::path CConverterApp::findAppDirectory(
    const std::filesystem::path& executableFolder) {
  std::error_code ec;
  if (std::filesystem::is_directory(executableFolder / "images", ec)) {
    return executableFolder;
  }
  const std::filesystem::path installed =
      (executableFolder / ".." / "share" / "quorvane").lexically_normal();
  if (std::filesystem::is_directory(installed / "images", ec)) {
    return installed;
  }
  return executableFolder;
}

bool CConverterApp::saveSettings() const {
  return SaveSettings(options_, settingsPath_);
}

}  // namespace qv
