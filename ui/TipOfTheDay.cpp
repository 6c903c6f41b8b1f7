/*
 * Reads the saved tip state from the settings file and loads the whole tips file into memory once.
 * Tips are handed out by scanning lines from a saved byte offset. The offset and start-up flag
 * change only in memory until save() writes them back.
 */
#include "ui/TipOfTheDay.h"

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/IniFile.h"

namespace qv {

namespace {

constexpr const char* kSection = "Tips";

// The file's modification time as text, like ctime() without its line end.
std::string modificationStamp(const std::filesystem::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    return {};
  }
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  char text[64];
  std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
  return text;
}

bool isTipLine(std::string_view line) {
  // Empty lines are skipped, including a CRLF file's empty lines, which begin with '\r'.
  return !line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != ';' && line[0] != '\r';
}

}  // namespace

TipOfTheDay::TipOfTheDay(std::filesystem::path tipsFile, std::filesystem::path settingsFile)
    : settingsFile_(std::move(settingsFile)) {
  const IniFile ini = IniFile::load(settingsFile_);
  showAtStartup_ = ini.readInt(kSection, "TipOfDay", 1) != 0;
  filePos_ = ini.readInt(kSection, "FilePos", 0);
  timeStamp_ = ini.readString(kSection, "TimeStamp", "");

  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(tipsFile, ec);
  std::ifstream in(tipsFile, std::ios::binary);
  // A missing, unreadable or oversized file leaves hasFile_ false but keeps the settings values
  // read above.
  if (ec || size > kMaxFileBytes || !in) {
    return;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text_ = buffer.str();
  hasFile_ = true;
  const std::string stamp = modificationStamp(tipsFile);
  // A changed stamp means the offset may no longer point at a line start, so reading restarts at
  // 0.
  if (stamp != timeStamp_) {
    timeStamp_ = stamp;
    filePos_ = 0;
  }
  if (filePos_ < 0 || static_cast<size_t>(filePos_) > text_.size()) {
    filePos_ = 0;
  }
}

std::string TipOfTheDay::nextTip() {
  if (!hasFile_) {
    return kNoFileText;
  }
  // At most one pass over the whole file, plus the part before the start offset.
  size_t pos = static_cast<size_t>(filePos_);
  // scanned counts each line's bytes plus its newline, so a file with no tip ends after about one
  // pass. For example, take "a\n;x\nb" with offset 0. The first call returns "a" and the offset
  // becomes 2. The next call skips ";x" and returns "b", and since pos 7 is past the end, the
  // offset wraps to 0.
  for (size_t scanned = 0; scanned <= text_.size();) {
    if (pos >= text_.size()) {
      pos = 0;
      if (text_.empty()) {
        break;
      }
    }
    size_t end = text_.find('\n', pos);
    if (end == std::string::npos) {
      end = text_.size();
    }
    std::string_view line(text_.data() + pos, end - pos);
    scanned += end - pos + 1;
    pos = end + 1;
    if (isTipLine(line)) {
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
      }
      filePos_ = static_cast<int32_t>(pos >= text_.size() ? 0 : pos);
      return std::string(line.substr(0, kMaxTipBytes));
    }
  }
  filePos_ = 0;
  return kNoTipText;
}

bool TipOfTheDay::save() const {
  // The settings file is reloaded so that only these three keys change in what it holds at save
  // time.
  IniFile ini = IniFile::load(settingsFile_);
  ini.write(kSection, "TipOfDay", showAtStartup_ ? "1" : "0");
  ini.write(kSection, "FilePos", std::to_string(filePos_));
  ini.write(kSection, "TimeStamp", timeStamp_);
  return ini.save(settingsFile_);
}

}  // namespace qv
