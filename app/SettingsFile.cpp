/*
 * Moves ConvertOptions to and from the settings file and command-line text, driven by the option
 * table. Each row with a number or text member pointer is read, written or looked up by its key.
 * The file also works out where the settings file and the shipped data live, using the
 * executable's folder, whether it is writable and the environment values passed in.
 */
#include "app/SettingsFile.h"

#include <unistd.h>

#include <cstdint>
#include <system_error>

#include "options/OptionTable.h"
#include "platform/IniFile.h"

namespace qv {

namespace {

// True when the whole text (blanks around it aside) is a decimal number.
std::optional<int32_t> strictInt(std::string_view text) {
  // Spaces and tabs are trimmed at both ends; any other whitespace makes the text fail the digit
  // check.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  // One leading sign is allowed, but a sign alone or empty text is rejected, as with "-" or "  ".
  size_t signLength = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (text.size() == signLength) {
    return std::nullopt;
  }
  for (size_t i = signLength; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return std::nullopt;
    }
  }
  // Only text that is all digits after the sign reaches the parser, and its result is returned as
  // it is.
  return IniFile::parseInt(text);
}

}  // namespace

void LoadSettings(ConvertOptions& options, const std::filesystem::path& file) {
  // Keys missing from the file fall back to the defaults, not to the values already in options.
  const ConvertOptions defaults;
  IniFile ini = IniFile::load(file);
  for (const OptionRow& row : OptionRows()) {
    if (row.number != nullptr) {
      // No range check is applied here.
      options.*row.number = ini.readInt(row.section, row.key, defaults.*row.number);
    } else if (row.text != nullptr) {
      options.*row.text = ini.readString(row.section, row.key, defaults.*row.text);
    }
  }
}

bool SaveSettings(const ConvertOptions& options, const std::filesystem::path& file) {
  std::error_code ec;
  // Errors from creating the folder are ignored here.
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  // Loading the existing file first keeps the sections and keys that the table does not write.
  IniFile ini = IniFile::load(file);
  for (const OptionRow& row : OptionRows()) {
    if (row.number != nullptr) {
      ini.write(row.section, row.key, std::to_string(options.*row.number));
    } else if (row.text != nullptr) {
      ini.write(row.section, row.key, options.*row.text);
    }
  }
  return ini.save(file);
}

std::optional<std::string> SetOptionFromText(ConvertOptions& options, std::string_view key,
                                             std::string_view value) {
  const OptionRow* entry = FindOption(key);
  if (entry == nullptr) {
    return "unknown settings key \"" + std::string(key) + "\"";
  }
  if (entry->text != nullptr) {
    // Text values get no range check, only truncation to the value length limit.
    options.*entry->text = std::string(value.substr(0, IniFile::kMaxValueLength));
    return std::nullopt;
  }
  auto number = strictInt(value);
  if (!number) {
    return "the value of \"" + std::string(entry->key) + "\" must be a whole number, not \"" +
           std::string(value) + "\"";
  }
  // A row with range 0..3 rejects "5" with a message naming 0 and 3, and options stay unchanged.
  if (*number < entry->minimum || *number > entry->maximum) {
    return "the value of \"" + std::string(entry->key) + "\" must lie between " +
           std::to_string(entry->minimum) + " and " + std::to_string(entry->maximum) + ", not " +
           std::to_string(*number);
  }
  options.*entry->number = *number;
  return std::nullopt;
}

std::filesystem::path SettingsFilePath(const std::filesystem::path& appDirectory,
                                       const char* configHome, const char* home) {
  constexpr const char* kFileName = "Settings.ini";
  // W_OK asks whether this process may write to the folder.
  if (::access(appDirectory.c_str(), W_OK) == 0) {
    return appDirectory / kFileName;
  }
  // A relative or empty XDG_CONFIG_HOME is ignored.
  if (configHome != nullptr && configHome[0] == '/') {
    return std::filesystem::path(configHome) / "quorvane" / kFileName;
  }
  if (home != nullptr && home[0] != '\0') {
    return std::filesystem::path(home) / ".config" / "quorvane" / kFileName;
  }
  // When neither variable is usable, the executable's folder is returned even though it is not
  // writable.
  return appDirectory / kFileName;
}

std::filesystem::path ExecutableDirectory() {
  std::error_code ec;
  // Resolves the Linux /proc link to the running binary.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) {
    // current_path also takes ec, so a failure there gives an empty path instead of throwing.
    return std::filesystem::current_path(ec);
  }
  return self.parent_path();
}

std::filesystem::path AppDirectory(const std::filesystem::path& executableFolder) {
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

}  // namespace qv
