#include "app/SettingsFile.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <system_error>

#include "platform/IniFile.h"

namespace qv {

namespace {

constexpr const char* kGeneral = "Output General";
constexpr const char* kHtml = "Output Html";
constexpr const char* kImages = "Output Images";

using O = ConvertOptions;

// Colours are 0x00BBGGRR.
constexpr int32_t kColorMax = 0x00FFFFFF;

constexpr std::array<SettingKey, 25> kKeys{{
    {kGeneral, "Page Range", &O::pageRange, nullptr, 0, 1,
     "0 all pages, 1 the pages from Start Page to End Page"},
    {kGeneral, "Start Page", &O::startPage, nullptr, 1, 1000,
     "first page converted when Page Range=1"},
    {kGeneral, "End Page", &O::endPage, nullptr, 1, 1000,
     "last page converted when Page Range=1 (a larger number than the document has means its last "
     "page)"},
    {kGeneral, "Page Zoom", &O::pageZoom, nullptr, 0, 10,
     "0 to 10 for zoom 1.0 to 2.0 in steps of 0.1 (kept for the window; the pages do not use it)"},
    {kGeneral, "Open Result", &O::openResult, nullptr, 0, 1,
     "0 open the result when the window's batch ends, 1 do not (quorvane-cli opens it only with "
     "--open)"},
    {kGeneral, "Hyperlinks", &O::hyperlinks, nullptr, 0, 1,
     "0 the PDF's links become HTML links (\"Enable\"), 1 no links (\"Unable\")"},
    {kGeneral, "Legacy Code Page", &O::legacyCodePage, nullptr, 0, 4,
     "code page of the two-byte text that older writers put in fonts without a font file: 0 "
     "Windows-1252 (none), 1 GBK (Simplified Chinese), 2 Shift-JIS (Japanese), 3 Big5 "
     "(Traditional Chinese), 4 UHC (Korean)"},
    {kHtml, "Output Title", &O::outputTitle, nullptr, 0, 1,
     "0 the PDF file's name is the site's title, 1 Custom Title"},
    {kHtml, "Custom Title", nullptr, &O::customTitle, 0, 0, "the site's title when Output Title=1"},
    {kHtml, "Keywords", nullptr, &O::keywords, 0, 0,
     "keywords meta tag of the pages; empty for none"},
    {kHtml, "Html Background", &O::htmlBackground, nullptr, 0, kColorMax,
     "colour of the pages' background, as blue*65536 + green*256 + red"},
    {kHtml, "Links", &O::linksColor, nullptr, 0, kColorMax,
     "colour of links, as blue*65536 + green*256 + red"},
    {kHtml, "Visited Links", &O::visitedLinksColor, nullptr, 0, kColorMax,
     "colour of visited links, as blue*65536 + green*256 + red"},
    {kHtml, "Active Links", &O::activeLinksColor, nullptr, 0, kColorMax,
     "colour of active and hovered links, as blue*65536 + green*256 + red"},
    {kHtml, "Frame Structure", &O::frameStructure, nullptr, 0, 2,
     "0 page list, page and navigation frames; 1 bookmarks, page and navigation frames; 2 pages "
     "only, no frames"},
    {kHtml, "Output Mode", &O::outputMode, nullptr, 0, 1,
     "with Frame Structure=2: 0 all pages in one index.htm, 1 one file per page"},
    {kHtml, "Bookmarks Background", &O::bookmarksBackground, nullptr, 0, kColorMax,
     "colour of the page list's background, as blue*65536 + green*256 + red"},
    {kHtml, "Bookmark Font", &O::bookmarkFont, nullptr, 0, 4,
     "font of the bookmark page: 0 Helvetica, 1 Times New Roman, 2 Courier New, 3 Verdana, 4 "
     "Geneva"},
    {kHtml, "Bookmark Expand", &O::bookmarkExpand, nullptr, INT32_MIN, INT32_MAX,
     "kept in the file; nothing uses it"},
    {kHtml, "Navigation Align", &O::navigationAlign, nullptr, 0, 2,
     "navigation bar: 0 left, 1 right, 2 centre"},
    {kHtml, "Navigation Background", &O::navigationBackground, nullptr, 0, kColorMax,
     "colour of the navigation bar's background, as blue*65536 + green*256 + red"},
    // No blank in this key, unlike all the others; stored files rely on the spelling.
    {kImages, "IgnoreImages", &O::ignoreImages, nullptr, 0, 1,
     "0 no page images (\"True\"), 1 every page gets its page image (\"False\")"},
    {kImages, "Images Format", &O::imagesFormat, nullptr, 0, 3,
     "page images as 0 PNG, 1 JPEG, 2 BMP, 3 GIF"},
    {kImages, "Jpeg Quality", &O::jpegQuality, nullptr, 1, 100, "JPEG quality in percent"},
    {kImages, "Jpeg Gray Scale", &O::jpegGrayScale, nullptr, 0, 1,
     "0 grey JPEG images (\"True\"), 1 colour (\"False\")"},
}};

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// True when the whole text (blanks around it aside) is a decimal number.
std::optional<int32_t> strictInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  size_t signLength = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (text.size() == signLength) {
    return std::nullopt;
  }
  for (size_t i = signLength; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return std::nullopt;
    }
  }
  return IniFile::parseInt(text);
}

}  // namespace

std::span<const SettingKey> SettingKeys() {
  return kKeys;
}

const SettingKey* FindSettingKey(std::string_view key) {
  for (const SettingKey& entry : kKeys) {
    if (equalsNoCase(entry.key, key)) {
      return &entry;
    }
  }
  return nullptr;
}

void LoadSettings(ConvertOptions& options, const std::filesystem::path& file) {
  const ConvertOptions defaults;
  IniFile ini = IniFile::load(file);
  for (const SettingKey& entry : kKeys) {
    if (entry.intField != nullptr) {
      options.*entry.intField = ini.readInt(entry.section, entry.key, defaults.*entry.intField);
    } else {
      options.*entry.textField =
          ini.readString(entry.section, entry.key, defaults.*entry.textField);
    }
  }
}

bool SaveSettings(const ConvertOptions& options, const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  IniFile ini = IniFile::load(file);
  for (const SettingKey& entry : kKeys) {
    if (entry.intField != nullptr) {
      ini.write(entry.section, entry.key, std::to_string(options.*entry.intField));
    } else {
      ini.write(entry.section, entry.key, options.*entry.textField);
    }
  }
  return ini.save(file);
}

std::optional<std::string> SetOptionFromText(ConvertOptions& options, std::string_view key,
                                             std::string_view value) {
  const SettingKey* entry = FindSettingKey(key);
  if (entry == nullptr) {
    return "unknown settings key \"" + std::string(key) + "\"";
  }
  if (entry->textField != nullptr) {
    options.*entry->textField = std::string(value.substr(0, IniFile::kMaxValueLength));
    return std::nullopt;
  }
  auto number = strictInt(value);
  if (!number) {
    return "the value of \"" + std::string(entry->key) + "\" must be a whole number, not \"" +
           std::string(value) + "\"";
  }
  if (*number < entry->minimum || *number > entry->maximum) {
    return "the value of \"" + std::string(entry->key) + "\" must lie between " +
           std::to_string(entry->minimum) + " and " + std::to_string(entry->maximum) + ", not " +
           std::to_string(*number);
  }
  options.*entry->intField = *number;
  return std::nullopt;
}

std::filesystem::path SettingsFilePath(const std::filesystem::path& appDirectory,
                                       const char* configHome, const char* home) {
  constexpr const char* kFileName = "Settings.ini";
  if (::access(appDirectory.c_str(), W_OK) == 0) {
    return appDirectory / kFileName;
  }
  if (configHome != nullptr && configHome[0] == '/') {
    return std::filesystem::path(configHome) / "quorvane" / kFileName;
  }
  if (home != nullptr && home[0] != '\0') {
    return std::filesystem::path(home) / ".config" / "quorvane" / kFileName;
  }
  return appDirectory / kFileName;
}

std::filesystem::path ExecutableDirectory() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) {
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
