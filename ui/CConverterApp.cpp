/*
 * The constructor fills the options from the settings file, and saveSettings writes them back to
 * that same path, returning SaveSettings' result.
 */
#include "ui/CConverterApp.h"

#include "app/SettingsFile.h"

namespace qv {

CConverterApp::CConverterApp(std::filesystem::path appDirectory, std::filesystem::path settingsPath)
    : appDirectory_(std::move(appDirectory)), settingsPath_(std::move(settingsPath)) {
  LoadSettings(options_, settingsPath_);
}

bool CConverterApp::saveSettings() const {
  return SaveSettings(options_, settingsPath_);
}

}  // namespace qv
