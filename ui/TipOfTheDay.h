#pragma once

// The tips of the Tip of the Day dialog and where the dialog left off. Tips are the lines of
// tips.txt that begin with neither a blank, a tab nor ";" (empty lines are skipped too).
// The next tip's byte offset, the "show at start-up" box and the tips file's time stamp
// live in the settings file's "Tips" section; when the tips file changes (its time stamp
// differs) reading starts again from its beginning. Reading wraps around at the end.
//
// A plain value used by the dialog on the user-interface thread; state() is written back
// by save().

#include <cstdint>
#include <filesystem>
#include <string>

namespace qv {

class TipOfTheDay {
 public:
  // Shown as the tip when tips.txt is missing.
  static constexpr const char* kNoFileText = "Tips file does not exist in the prescribed directory";
  // Shown when the file holds no tip line at all (the search stops after one pass).
  static constexpr const char* kNoTipText = "The tips file holds no tips.";
  // A tip is cut to this many bytes, as a 1000-byte line buffer would hold it.
  static constexpr size_t kMaxTipBytes = 999;
  // A larger tips file is not read (it is data of ours; anything bigger is not a tips file).
  static constexpr uintmax_t kMaxFileBytes = 1u << 20;

  TipOfTheDay(std::filesystem::path tipsFile, std::filesystem::path settingsFile);

  bool hasFile() const { return hasFile_; }
  // The tip at the current offset; moves the offset past it (wrapping at the end).
  std::string nextTip();

  bool showAtStartup() const { return showAtStartup_; }
  void setShowAtStartup(bool show) { showAtStartup_ = show; }
  int32_t filePos() const { return filePos_; }

  // Writes "TipOfDay", "FilePos" and "TimeStamp"; false when the file could not be written.
  bool save() const;

 private:
  std::filesystem::path settingsFile_;
  std::string text_;
  bool hasFile_ = false;
  bool showAtStartup_ = true;
  int32_t filePos_ = 0;
  std::string timeStamp_;
};

}  // namespace qv
