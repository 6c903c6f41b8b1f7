/*
 * Tests the settings file layer. LoadSettings reads an INI-style file into ConvertOptions: a
 * missing file gives the defaults, and unparsable values fall back to defaults key by key.
 * SaveSettings writes 25 keys in three sections in a fixed order and keeps unrelated sections, so
 * a load followed by a save reproduces the file byte for byte. SetOptionFromText checks one key
 * and value against the option tree's ranges, and changes nothing when the check fails.
 * SettingsFilePath and AppDirectory choose where the settings and the shipped data live.
 */
#include "app/SettingsFile.h"

#include <gtest/gtest.h>

#include "options/OptionTable.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

// The file SaveSettings writes for the defaults: all 25 keys, in order.
const char* kDefaultFile =
    "[Output General]\n"
    "Page Range=0\n"
    "Start Page=1\n"
    "End Page=1000\n"
    "Page Zoom=0\n"
    "Open Result=0\n"
    "Hyperlinks=0\n"
    "Legacy Code Page=0\n"
    "\n"
    "[Output Html]\n"
    "Output Title=0\n"
    "Custom Title=PDF Document Title\n"
    "Keywords=\n"
    "Html Background=16777215\n"
    "Links=16711731\n"
    "Visited Links=16711884\n"
    "Active Links=255\n"
    "Frame Structure=0\n"
    "Output Mode=0\n"
    "Bookmarks Background=16777215\n"
    "Bookmark Font=0\n"
    "Bookmark Expand=0\n"
    "Navigation Align=0\n"
    "Navigation Background=16777215\n"
    "\n"
    "[Output Images]\n"
    "IgnoreImages=1\n"
    "Images Format=0\n"
    "Jpeg Quality=70\n"
    "Jpeg Gray Scale=1\n";

TEST(SettingsFileTest, MissingFileGivesDefaultsAndSaveWritesAllKeysInOrder) {
  test::ScratchDir dir;
  auto file = dir / "Settings.ini";
  ConvertOptions options;
  options.startPage = 99;
  // The startPage of 99 set beforehand is gone after the load, so loading a missing file resets
  // the options rather than merging into them.
  LoadSettings(options, file);
  EXPECT_EQ(options, ConvertOptions{});
  ASSERT_TRUE(SaveSettings(options, file));
  EXPECT_EQ(test::readFile(file), kDefaultFile);
}

TEST(SettingsFileTest, RoundTripIsByteForByteAndKeepsOtherSections) {
  test::ScratchDir dir;
  auto file = dir / "Settings.ini";
  // The extra Tips section is not an option section, and the save must carry it through unchanged.
  std::string text = std::string(kDefaultFile) + "\n[Tips]\nStartUp=1\nFilePos=120\n";
  // Non-default values everywhere that matters, including the key no item shows.
  auto replace = [&](const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
  };
  // These values cover a key with no tree item, embedded quotes (kept verbatim without escaping)
  // and a comma in a text value. They also include a JPEG quality of -12, which loads as -12 even
  // though SetOptionFromText would reject it.
  replace("Bookmark Expand=0", "Bookmark Expand=3");
  replace("Custom Title=PDF Document Title", "Custom Title=My \"Quoted\" title");
  replace("Keywords=", "Keywords=alpha, beta");
  replace("Jpeg Quality=70", "Jpeg Quality=-12");
  test::writeFile(file, text);

  ConvertOptions options;
  LoadSettings(options, file);
  EXPECT_EQ(options.bookmarkExpand, 3);
  EXPECT_EQ(options.customTitle, "My \"Quoted\" title");
  EXPECT_EQ(options.keywords, "alpha, beta");
  EXPECT_EQ(options.jpegQuality, -12);
  ASSERT_TRUE(SaveSettings(options, file));
  EXPECT_EQ(test::readFile(file), text);

  // Every field survives a save and a load.
  ConvertOptions changed;
  int32_t n = 1;
  // Each numeric field gets a distinct value (1, 2, 3 and so on) and each text field gets its own
  // key behind two leading spaces. Any swap of keys, or any trimming of whitespace, therefore
  // shows up as a mismatch.
  for (const OptionRow& row : OptionRows()) {
    if (row.number) {
      changed.*row.number = n++;
    } else if (row.text) {
      changed.*row.text = std::string("  text ") + row.key;
    }
  }
  ASSERT_TRUE(SaveSettings(changed, file));
  ConvertOptions loaded;
  LoadSettings(loaded, file);
  EXPECT_EQ(loaded, changed);
}

TEST(SettingsFileTest, BadValuesGiveDefaults) {
  test::ScratchDir dir;
  auto file = dir / "Settings.ini";
  // Section and key names match regardless of case. The unparsable "abc" leaves startPage at its
  // default of 1, while End Page still loads as 12.
  test::writeFile(file, "[output general]\nstart page=abc\nEnd Page=12\n");
  ConvertOptions options;
  LoadSettings(options, file);
  EXPECT_EQ(options.startPage, 1);
  EXPECT_EQ(options.endPage, 12);
}

TEST(SettingsFileTest, SetOptionFromText) {
  struct Case {
    const char* key;
    const char* value;
    bool ok;
  };
  // Links at 16777216 is 2 to the 24th, one past the 24-bit limit. Jpeg Quality 0 fails, so the
  // spin's minimum is above zero. End Page 1001 is one over its maximum of 1000. The value
  // 99999999999 does not fit an int32_t, and "Ignore Images" fails because the key is spelled
  // without the space.
  const Case cases[] = {
      {"Frame Structure", "2", true},
      {"frame structure", " 1 ", true},
      {"Links", "16777215", true},
      {"Custom Title", "any text", true},
      // The option tree's ranges: lists by their choices, spins by their limits, colours
      // by 24 bits; Bookmark Expand has no item and takes any number.
      {"Links", "-7", false},
      {"Links", "16777216", false},
      {"Jpeg Quality", "500", false},
      {"Jpeg Quality", "0", false},
      {"Frame Structure", "7", false},
      {"End Page", "1001", false},
      {"Bookmark Expand", "-7", true},
      {"Start Page", "", false},
      {"Start Page", "3x", false},
      {"Start Page", "1.5", false},
      {"Start Page", "99999999999", false},
      {"No Such Key", "1", false},
      {"Ignore Images", "1", false},
  };
  for (const Case& c : cases) {
    ConvertOptions options;
    auto error = SetOptionFromText(options, c.key, c.value);
    EXPECT_EQ(!error.has_value(), c.ok) << c.key << "=" << c.value;
    if (!c.ok) {
      // A rejected value leaves every field at its default, so nothing is partly written.
      EXPECT_EQ(options, ConvertOptions{});
    }
  }
  ConvertOptions options;
  // An empty optional means success. Here the uppercase key still reaches ignoreImages.
  ASSERT_FALSE(SetOptionFromText(options, "IGNOREIMAGES", "0"));
  EXPECT_EQ(options.ignoreImages, 0);
}

TEST(SettingsFileTest, LocationBesideExecutableWhenWritable) {
  test::ScratchDir dir;
  // The executable's folder is used when it can be written. Otherwise the settings go under an
  // absolute configuration directory, and a relative or null one falls back to .config in the home
  // directory.
  EXPECT_EQ(SettingsFilePath(dir.path(), "/cfg", "/home/u"), dir / "Settings.ini");
  std::filesystem::path readOnly = dir / "no-such-folder";  // cannot be written
  EXPECT_EQ(SettingsFilePath(readOnly, "/cfg", "/home/u"), "/cfg/quorvane/Settings.ini");
  EXPECT_EQ(SettingsFilePath(readOnly, "relative", "/home/u"),
            "/home/u/.config/quorvane/Settings.ini");
  EXPECT_EQ(SettingsFilePath(readOnly, nullptr, "/home/u"),
            "/home/u/.config/quorvane/Settings.ini");
}

// The shipped data beside the executable in a build tree, under ../share/quorvane beside an
// installed bin/.
TEST(SettingsFileTest, AppDirectoryOfBuildAndInstalledTrees) {
  test::ScratchDir dir;
  std::filesystem::create_directories(dir / "build" / "bin" / "images");
  std::filesystem::create_directories(dir / "prefix" / "bin");
  std::filesystem::create_directories(dir / "prefix" / "share" / "quorvane" / "images");
  std::filesystem::create_directories(dir / "bare");
  // A folder holding images counts as the data folder. An installed bin without images resolves to
  // share beside it, and a bare folder with neither resolves to itself.
  EXPECT_EQ(AppDirectory(dir / "build" / "bin"), dir / "build" / "bin");
  EXPECT_EQ(AppDirectory(dir / "prefix" / "bin"), dir / "prefix" / "share" / "quorvane");
  EXPECT_EQ(AppDirectory(dir / "bare"), dir / "bare");
}

}  // namespace
}  // namespace qv
