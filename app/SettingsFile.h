#pragma once

// The settings file: every option of the option table (options/OptionTable) under its
// section and key, in the table's order, read and written through the INI service. Loading never
// fails (a missing or unreadable file gives the defaults); saving rewrites the file atomically and
// keeps every other section (the tip-of-the-day state lives in the same file).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "options/ConvertOptions.h"

namespace qv {

// Reads every key into options; a missing key gives the field's default.
void LoadSettings(ConvertOptions& options, const std::filesystem::path& file);

// Writes every field under its key, creating the file, its folder and its sections when
// needed. False when the file could not be written (callers at exit may ignore it).
bool SaveSettings(const ConvertOptions& options, const std::filesystem::path& file);

// Sets one field from its key's text, as the command line's overrides do: numbers must be
// whole decimal numbers (blanks around them allowed) inside the option table's range. On failure
// returns a message for the user (naming the allowed range) and leaves options unchanged.
// Loading a settings file does not apply the ranges: a stored value outside them is kept,
// as the option tree keeps it (a list then shows no selection).
std::optional<std::string> SetOptionFromText(ConvertOptions& options, std::string_view key,
                                             std::string_view value);

// Where the settings file lives: beside the executable (appDirectory) when that folder is
// writable, else $XDG_CONFIG_HOME/quorvane/ (an absolute XDG_CONFIG_HOME only), else
// $HOME/.config/quorvane/. configHome and home are the values of those variables (null when
// unset); the environment is not read here so callers and tests decide.
std::filesystem::path SettingsFilePath(const std::filesystem::path& appDirectory,
                                       const char* configHome, const char* home);

// The folder of the running executable; the current folder when it cannot be found.
std::filesystem::path ExecutableDirectory();

// The folder of the data that ships with the programs (appDirectory: images/, Resource/,
// config.lst, tips.txt): the executable's own folder in a build tree, or ../share/quorvane
// beside an installed bin/. The first of the two that holds images/; the executable's
// folder when neither does.
std::filesystem::path AppDirectory(const std::filesystem::path& executableFolder);

}  // namespace qv
