/*
 * Builds the viewer's configuration. The constructor first fills the built-in tables: the Mac
 * Roman reverse map, the glyph-name-to-Unicode table and the fourteen standard X display fonts. It
 * then finds and parses one pdfrc file, trying the given name, then the home folder, then the
 * program's folder. Every file this class opens goes through openConfigFile, which tries the path
 * as given and then fixed fallback folders, and takes only regular files. Names that come from
 * documents must pass isPlainFileName before they are joined to a configured folder. readFile
 * hands *this to CPDFConfigParser, and nothing else in this file fills the folder and font tables
 * that the find methods search.
 */
#include "pdf/config/CPDFConfig.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "pdf/config/CPDFConfigParser.h"
#include "pdf/config/GlyphNames.h"
#include "pdf/config/MacRomanEncoding.h"
#include "pdf/config/TeXGlyphNames.h"
#include "pdf/config/TextLineReader.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// Configuration files are read in lines of this many bytes; longer lines continue as the
// next line.
constexpr size_t kConfigLineLength = 511;
// nameToUnicode files are split the same way, at 255 bytes per line.
constexpr size_t kNameToUnicodeLineLength = 255;

// One built-in display font: its name, an X logical font description whose pixel-size field is
// left as a %s placeholder, and the name of the encoding its glyphs are looked up in.
struct StandardDisplayFont {
  const char* name;
  const char* pattern;
  const char* encoding;
};

// All fourteen use Latin1 except Symbol and ZapfDingbats, which keep their own encodings; the
// ZapfDingbats pattern also accepts any registry and encoding.
constexpr StandardDisplayFont kStandardDisplayFonts[] = {
    {"Courier", "-*-courier-medium-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Courier-Bold", "-*-courier-bold-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Courier-BoldOblique", "-*-courier-bold-o-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Courier-Oblique", "-*-courier-medium-o-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Helvetica", "-*-helvetica-medium-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Helvetica-Bold", "-*-helvetica-bold-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Helvetica-BoldOblique", "-*-helvetica-bold-o-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Helvetica-Oblique", "-*-helvetica-medium-o-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Symbol", "-*-symbol-medium-r-normal-*-%s-*-*-*-*-*-adobe-fontspecific", "Symbol"},
    {"Times-Bold", "-*-times-bold-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Times-BoldItalic", "-*-times-bold-i-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Times-Italic", "-*-times-medium-i-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Times-Roman", "-*-times-medium-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"ZapfDingbats", "-*-zapfdingbats-medium-r-normal-*-%s-*-*-*-*-*-*-*", "ZapfDingbats"},
};

bool isUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Reads `digits` upper-case hex digits of `text` from `pos`.
std::optional<uint32_t> upperHex(std::string_view text, size_t pos, size_t digits) {
  // Too few characters left, or any character outside 0-9 and A-F (lower case included), gives
  // nothing; "uni20AC" read from 3 with 4 digits gives 0x20AC, while "uni20ac" gives nothing.
  if (pos + digits > text.size()) {
    return std::nullopt;
  }
  uint32_t value = 0;
  for (size_t i = pos; i < pos + digits; ++i) {
    if (!isUpperHex(text[i])) {
      return std::nullopt;
    }
    value = value * 16 + static_cast<uint32_t>(text[i] <= '9' ? text[i] - '0' : text[i] - 'A' + 10);
  }
  return value;
}

bool isSurrogate(uint32_t value) {
  return value >= 0xD800 && value <= 0xDFFF;
}

// The Adobe Glyph List rules for names that carry their Unicode value: the part before the
// first period and the first underscore-separated component of it; "uni" followed by groups
// of four upper-case hex digits gives the first group; "u" followed by four to six gives that
// value. Only values the 16-bit table can hold are returned.
char16_t unicodeFromGlyphName(std::string_view name) {
  // Suffixes are cut first, so "uni20AC.sc" and "uni20AC_uni0301" both become "uni20AC".
  name = name.substr(0, name.find('.'));
  name = name.substr(0, name.find('_'));
  // The uni form needs whole four-digit groups, and one bad or surrogate group refuses the whole
  // name: "uni00410042" gives 0x0041, but "uniD800" gives 0.
  if (name.size() >= 7 && name.substr(0, 3) == "uni" && (name.size() - 3) % 4 == 0) {
    char16_t first = 0;
    for (size_t pos = 3; pos < name.size(); pos += 4) {
      auto value = upperHex(name, pos, 4);
      if (!value || isSurrogate(*value)) {
        return 0;
      }
      if (pos == 3) {
        first = static_cast<char16_t>(*value);
      }
    }
    return first;
  }
  // The u form takes 4 to 6 digits; "u1F600" is read but lies above 0xFFFF, so it gives 0, the
  // same as a name that matches no rule.
  if (name.size() >= 5 && name.size() <= 7 && name[0] == 'u') {
    auto value = upperHex(name, 1, name.size() - 1);
    if (value && *value <= 0xFFFF && !isSurrogate(*value)) {
      return static_cast<char16_t>(*value);
    }
  }
  return 0;
}

// File and CMap names handed to the lookups come from documents: a name must stay inside the
// folder it is looked up in.
bool isPlainFileName(std::string_view name) {
  // Refuses the empty name, "." and "..", and any name containing a slash, a backslash or a NUL,
  // so "../x" and "a/b" are both refused.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

CPDFConfigLocations CPDFConfigLocations::fromProcess(
    const std::filesystem::path& executableDirectory) {
  CPDFConfigLocations locations;
  std::error_code ec;
  // The error_code overloads return an empty path instead of throwing when a folder can't be
  // found; with an empty current folder, absolute() leaves relative paths unchanged.
  locations.currentDirectory = std::filesystem::current_path(ec);
  locations.baseDirectory = executableDirectory;
  locations.tempDirectory = std::filesystem::temp_directory_path(ec);
  // An unset HOME leaves homeDirectory empty.
  if (const char* home = std::getenv("HOME")) {
    locations.homeDirectory = std::filesystem::path(home);
  }
  return locations;
}

CPDFConfig::CPDFConfig(std::string_view fileName, CPDFConfigLocations locations)
    : locations_(std::move(locations)) {
  // The built-in tables are filled first, so entries read from the file are added on top of them.
  addBuiltInTables();
  // A given name that can't be opened is not reported; the search falls through to the home
  // folder.
  if (!fileName.empty()) {
    if (ConfigFile file = openConfigFile(std::string(fileName), "rb")) {
      readFile(std::move(file));
      return;
    }
  }
  // Without HOME, absolute() joins "." to the current folder, so the second try is pdfrc in the
  // current folder.
  std::filesystem::path home = locations_.homeDirectory.value_or(".");
  if (ConfigFile file = openConfigFile(absolute(home / "pdfrc").string(), "rb")) {
    readFile(std::move(file));
    return;
  }
  // The last place tried is the program's own folder. Reported here rather than shown to the
  // user: a batch opens one configuration per document.
  reportError(-1, "No configuration file found; trying 'pdfrc' in '%s'",
              locations_.baseDirectory.c_str());
  if (ConfigFile file =
          openConfigFile(absolute(locations_.baseDirectory / "pdfrc").string(), "rb")) {
    readFile(std::move(file));
  }
}

void CPDFConfig::addBuiltInTables() {
  const auto& macRoman = macRomanEncodingNames();
  for (size_t code = 0; code < macRoman.size(); ++code) {
    // 0xCA repeats "space"; the first code of a name is the one kept.
    if (macRoman[code] && !macRomanReverseMap_.lookup(macRoman[code])) {
      macRomanReverseMap_.add(macRoman[code], static_cast<uint32_t>(code));
    }
  }
  // Reserving room for the whole built-in list sizes the table once, instead of rehashing each
  // time the count reaches half the capacity.
  nameToUnicode_.reserve(builtInGlyphNames().size());
  for (const GlyphName& glyph : builtInGlyphNames()) {
    nameToUnicode_.add(glyph.name, glyph.unicode);
  }
  for (const GlyphName& glyph : texGlyphNames()) {
    if (!nameToUnicode_.lookup(glyph.name)) {
      nameToUnicode_.add(glyph.name, glyph.unicode);
    }
  }
  // Keyed by font name, so the fourteen entries never collide, and each gets an empty final
  // string.
  for (const StandardDisplayFont& font : kStandardDisplayFonts) {
    displayFonts_[font.name] =
        CPDFDisplayFont{CPDFDisplayFontKind::X, font.pattern, font.encoding, std::string()};
  }
}

// Relative paths resolve against the current folder recorded when the locations were made, not the
// process's folder at the time of the call.
std::filesystem::path CPDFConfig::absolute(const std::filesystem::path& path) const {
  if (path.is_absolute()) {
    return path;
  }
  return locations_.currentDirectory / path;
}

namespace {

// The temporary folder is shared by every user of the machine: a file there is only taken
// when this user owns it, so nobody else can plant a configuration or a data file.
bool ownedByThisUser(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

}  // namespace

ConfigFile CPDFConfig::openConfigFile(const std::string& name, const char* mode) const {
  // An empty name opens nothing, without trying any fallback.
  if (name.empty()) {
    return ConfigFile();
  }
  // The Resource folders use only the last path component, so "fonts/cmr10.pfb" is also looked for
  // as Resource/cmr10.pfb.
  std::filesystem::path fileName = std::filesystem::path(name).filename();
  std::string temp = locations_.tempDirectory.string();
  if (temp.empty() || temp.back() != '/') {
    temp += '/';
  }
  // The candidates are tried in this order, and the first that passes every check and opens wins:
  // the name itself, the program's Resource and Resource/CMap folders, then the temporary folder
  // with the full name appended.
  const std::filesystem::path candidates[] = {
      absolute(name),
      locations_.baseDirectory / "Resource" / fileName,
      locations_.baseDirectory / "Resource" / "CMap" / fileName,
      std::filesystem::path(temp + name),
  };
  for (const std::filesystem::path& candidate : candidates) {
    // A name with no last component, such as one ending in a slash, is tried only as given.
    if (candidate.empty() || (&candidate != &candidates[0] && fileName.empty())) {
      continue;
    }
    // Only regular files: a folder, a device or a pipe named by a document or a stray entry
    // must not block or be read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) {
      continue;
    }
    if (&candidate == &candidates[3] && !ownedByThisUser(candidate)) {
      continue;
    }
    // A file that exists but fails to open moves the search on to the next candidate.
    if (std::FILE* file = std::fopen(candidate.c_str(), mode)) {
      return ConfigFile(file, candidate);
    }
  }
  return ConfigFile();
}

void CPDFConfig::readFile(ConfigFile file) {
  // The path is recorded before reading, so it names the file even when reading fails and nothing
  // is parsed.
  configFilePath_ = file.path();
  std::string displayName = file.path().string();
  std::optional<std::string> text = file.readAll();
  if (!text) {
    return;
  }
  CPDFConfigParser parser(*this, displayName);
  // Line numbers count the pieces TextLineReader returns, so a line longer than 511 bytes advances
  // the count once per piece.
  TextLineReader lines(*text, kConfigLineLength);
  std::string_view line;
  int lineNumber = 1;
  while (lines.next(line)) {
    parser.parseLine(line, lineNumber++);
  }
}

void CPDFConfig::readNameToUnicode(const std::string& name) {
  // The name goes through the same fallback search as the configuration file, so a relative name
  // can also be found in the Resource folders or the temporary folder.
  ConfigFile file = openConfigFile(name, "rb");
  if (!file) {
    reportError(-1, "Couldn't open 'nameToUnicode' file '%s'", name.c_str());
    return;
  }
  std::string displayName = file.path().string();
  std::optional<std::string> text = file.readAll();
  if (!text) {
    return;
  }
  TextLineReader lines(*text, kNameToUnicodeLineLength);
  std::string_view line;
  int lineNumber = 1;
  while (lines.next(line)) {
    // A line must give exactly two tokens, and parseHex must accept the first; the second token is
    // the glyph name, and its entry replaces any built-in value for that name.
    std::vector<std::string_view> tokens = splitTokens(line, 2);
    uint32_t value = 0;
    if (tokens.size() == 2 && parseHex(tokens[0], value)) {
      nameToUnicode_.add(tokens[1], value & 0xFFFF);
    } else {
      reportError(-1, "Bad line in 'nameToUnicode' file (%s:%d)", displayName.c_str(), lineNumber);
    }
    // The count advances on bad lines too, so later reported numbers stay in step with the file.
    ++lineNumber;
  }
}

char16_t CPDFConfig::mapNameToUnicode(std::string_view name) const {
  // Stored entries (built-in, TeX or from nameToUnicode files) take precedence over the rules for
  // names that spell out their value; the result is 0 when neither knows the name.
  if (auto value = nameToUnicode_.lookup(name)) {
    return static_cast<char16_t>(*value);
  }
  return unicodeFromGlyphName(name);
}

std::optional<uint8_t> CPDFConfig::mapNameToMacRoman(std::string_view name) const {
  if (auto code = macRomanReverseMap_.lookup(name)) {
    return static_cast<uint8_t>(*code);
  }
  return std::nullopt;
}

ConfigFile CPDFConfig::openCIDToUnicodeFile(std::string_view collection) const {
  // A collection with no configured file opens nothing, rather than searching under the
  // collection's name.
  auto it = cidToUnicodeFiles_.find(collection);
  return it == cidToUnicodeFiles_.end() ? ConfigFile() : openConfigFile(it->second, "rb");
}

ConfigFile CPDFConfig::openUnicodeMapFile(std::string_view encoding) const {
  auto it = unicodeMapFiles_.find(encoding);
  return it == unicodeMapFiles_.end() ? ConfigFile() : openConfigFile(it->second, "rb");
}

ConfigFile CPDFConfig::findCMapFile(std::string_view collection, std::string_view cmapName) const {
  auto it = cMapDirs_.find(collection);
  // The collection must have configured folders and the CMap name must be a bare file name;
  // otherwise nothing is opened.
  if (it == cMapDirs_.end() || !isPlainFileName(cmapName)) {
    return ConfigFile();
  }
  // Folders are tried in their configured order, and the first that yields an openable file wins.
  for (const std::string& dir : it->second) {
    std::string path = dir + "/" + std::string(cmapName);
    if (ConfigFile file = openConfigFile(absolute(path).string(), "rb")) {
      return file;
    }
  }
  return ConfigFile();
}

ConfigFile CPDFConfig::findToUnicodeFile(std::string_view name) const {
  if (!isPlainFileName(name)) {
    return ConfigFile();
  }
  // The name is tried in each ToUnicode folder in configured order, the first openable file
  // winning.
  for (const std::string& dir : toUnicodeDirs_) {
    std::string path = dir + "/" + std::string(name);
    if (ConfigFile file = openConfigFile(absolute(path).string(), "rb")) {
      return file;
    }
  }
  return ConfigFile();
}

std::optional<std::filesystem::path> CPDFConfig::findFontFile(std::string_view fontName,
                                                              std::string_view ext1,
                                                              std::string_view ext2) const {
  if (!isPlainFileName(fontName)) {
    return std::nullopt;
  }
  for (const std::string& dir : fontDirs_) {
    // In each folder the first extension is tried before the second, and the second only when it
    // is non-empty: "cmr10" with ".pfb" and ".pfa" tries dir/cmr10.pfb, then dir/cmr10.pfa, before
    // moving to the next folder.
    for (int i = 0; i < 2; ++i) {
      std::string_view ext = i == 0 ? ext1 : ext2;
      if (i == 1 && ext.empty()) {
        break;
      }
      std::string path = dir + "/" + std::string(fontName) + std::string(ext);
      if (ConfigFile file = openConfigFile(absolute(path).string(), "rb")) {
        // Only the path is returned; opening the file served to check that the candidate is
        // readable.
        return file.path();
      }
    }
  }
  return std::nullopt;
}

// These lookups return a pointer to the stored entry, or null when there is none; they never fall
// back to another name or collection.
const CPDFDisplayFont* CPDFConfig::getDisplayFont(std::string_view fontName) const {
  auto it = displayFonts_.find(fontName);
  return it == displayFonts_.end() ? nullptr : &it->second;
}

const CPDFDisplayFont* CPDFConfig::getDisplayCIDFont(std::string_view collection) const {
  auto it = displayCIDFonts_.find(collection);
  return it == displayCIDFonts_.end() ? nullptr : &it->second;
}

const std::string* CPDFConfig::psFont(std::string_view fontName) const {
  auto it = psFonts_.find(fontName);
  return it == psFonts_.end() ? nullptr : &it->second;
}

const std::vector<std::string>* CPDFConfig::cMapDirs(std::string_view collection) const {
  auto it = cMapDirs_.find(collection);
  return it == cMapDirs_.end() ? nullptr : &it->second;
}

}  // namespace qv
