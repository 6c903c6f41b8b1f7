/*
 * Builds a CPDFConfig from a file name and a set of locations (current, program, temporary and
 * home folders), then checks the settings it ends up with, the reports it sends to ErrorLog, and
 * how its lookups resolve names to files. ConfigWorld gives each test its own scratch tree, and
 * its config() writes cwd/config.lst before constructing, so the file is read at construction.
 * Each test creates its ErrorLog before the call whose reports it counts; the file lookups
 * (openConfigFile, findCMapFile, findToUnicodeFile, findFontFile, openCIDToUnicodeFile) are then
 * checked for search order, folder bounds and size bounds.
 */
#include "pdf/config/CPDFConfig.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pdf/config/CPDFConfigParser.h"
#include "pdf/config/CharMapLimits.h"
#include "pdf/core/ErrorReport.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A scratch world: a current folder, a program folder, a temporary folder and a home.
class ConfigWorld {
 public:
  // bin/Resource/CMap is created up front, so the Resource and Resource/CMap folders of the
  // program folder exist even in tests that place no file there.
  ConfigWorld() {
    for (const char* dir : {"cwd", "bin/Resource/CMap", "tmp", "home"}) {
      fs::create_directories(scratch_ / dir);
    }
  }
  // The order is current, program, temporary, home; HomeDefaultsToTheCurrentFolder resets the last
  // one through the homeDirectory field.
  CPDFConfigLocations locations() const {
    return {scratch_ / "cwd", scratch_ / "bin", scratch_ / "tmp", scratch_ / "home"};
  }
  fs::path path(const std::string& relative) const { return scratch_ / relative; }
  void write(const std::string& relative, const std::string& text) const {
    fs::create_directories(path(relative).parent_path());
    test::writeFile(path(relative), text);
  }
  // A configuration read from cwd/config.lst holding `text`.
  CPDFConfig config(const std::string& text) const {
    // The file is written before construction because the constructor reads it; a write made after
    // a CPDFConfig exists does not change its settings.
    write("cwd/config.lst", text);
    return CPDFConfig("config.lst", locations());
  }

 private:
  // Each ConfigWorld owns a fresh tree, which is why ConfigurationFileSearch makes a new world per
  // case: files left by an earlier case would otherwise win the search.
  test::ScratchDir scratch_{"qv-config"};
};

// Comment lines (including a commented-out command), empty lines and whitespace-only lines add no
// report and leave every default in place: Latin1, 612 by 792 paper, Level2, Dos line ends, Low
// raster control. Symbol and Times-Roman have built-in X display fonts, while Arial has none.
TEST(CPDFConfigTest, CommentsAndBlankLinesKeepEveryDefault) {
  ConfigWorld world;
  ErrorLog log;
  CPDFConfig config = world.config("# a comment\n\n   \n#textEncoding UTF-8\n");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(config.textEncoding(), "Latin1");
  EXPECT_EQ(config.psPaperWidth(), 612);
  EXPECT_EQ(config.psPaperHeight(), 792);
  EXPECT_EQ(config.psLevel(), CPDFPSLevel::Level2);
  EXPECT_EQ(config.textEOL(), CPDFTextEOL::Dos);
  EXPECT_EQ(config.t1libControl(), CPDFRasterControl::Low);
  EXPECT_EQ(config.freetypeControl(), CPDFRasterControl::Low);
  EXPECT_TRUE(config.mapNumericCharNames());
  EXPECT_TRUE(config.psEmbedType1());
  EXPECT_TRUE(config.psEmbedTrueType());
  EXPECT_FALSE(config.psDuplex());
  EXPECT_FALSE(config.psOPI());
  EXPECT_FALSE(config.errQuiet());
  EXPECT_TRUE(config.fontDirs().empty());
  const CPDFDisplayFont* symbol = config.getDisplayFont("Symbol");
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->kind, CPDFDisplayFontKind::X);
  EXPECT_EQ(symbol->pattern, "-*-symbol-medium-r-normal-*-%s-*-*-*-*-*-adobe-fontspecific");
  EXPECT_EQ(symbol->encoding, "Symbol");
  EXPECT_EQ(config.getDisplayFont("Times-Roman")->encoding, "Latin1");
  EXPECT_EQ(config.getDisplayFont("Arial"), nullptr);
}

// In message, "CFG" stands in for the config file's full path and is replaced at run time; check
// inspects the settings after the line was applied or refused.
struct CommandCase {
  const char* line;
  const char* message;  // the report expected, or "" for none
  std::function<bool(const CPDFConfig&)> check;
};

TEST(CPDFConfigTest, CommandsAreValidatedAndApplied) {
  const CommandCase cases[] = {
      {"psPaperSize A4", "",
       [](auto& c) { return c.psPaperWidth() == 595 && c.psPaperHeight() == 842; }},
      {"psPaperSize A3", "",
       [](auto& c) { return c.psPaperWidth() == 842 && c.psPaperHeight() == 1190; }},
      {"psPaperSize legal", "", [](auto& c) { return c.psPaperHeight() == 1008; }},
      {"psPaperSize 500 700", "",
       [](auto& c) { return c.psPaperWidth() == 500 && c.psPaperHeight() == 700; }},
      {"psPaperSize letter 5", "Bad 'psPaperSize' config file command (CFG:1)",
       [](auto& c) { return c.psPaperWidth() == 612; }},
      {"psPaperSize a4", "Bad 'psPaperSize' config file command (CFG:1)",
       [](auto& c) { return c.psPaperWidth() == 612; }},
      {"psPaperSize 500 wide", "Bad 'psPaperSize' config file command (CFG:1)",
       [](auto& c) { return c.psPaperWidth() == 612; }},
      {"psDuplex yes", "", [](auto& c) { return c.psDuplex(); }},
      {"psDuplex Yes", "Bad 'psDuplex' config file command (CFG:1)",
       [](auto& c) { return !c.psDuplex(); }},
      {"psEmbedType1 no", "", [](auto& c) { return !c.psEmbedType1(); }},
      {"psEmbedTrueType no", "", [](auto& c) { return !c.psEmbedTrueType(); }},
      {"psOPI yes", "", [](auto& c) { return c.psOPI(); }},
      {"psOPI", "Bad 'psOPI' config file command (CFG:1)", [](auto& c) { return !c.psOPI(); }},
      {"errQuiet yes", "", [](auto& c) { return c.errQuiet(); }},
      {"mapNumericCharNames no", "", [](auto& c) { return !c.mapNumericCharNames(); }},
      {"mapNumericCharNames off", "Bad 'mapNumericCharNames' config file command (CFG:1)",
       [](auto& c) { return c.mapNumericCharNames(); }},
      {"psLevel level1sep", "", [](auto& c) { return c.psLevel() == CPDFPSLevel::Level1Sep; }},
      {"psLevel level3", "Bad 'psLevel' config file command (CFG:1)",
       [](auto& c) { return c.psLevel() == CPDFPSLevel::Level2; }},
      {"textEOL unix", "", [](auto& c) { return c.textEOL() == CPDFTextEOL::Unix; }},
      {"textEOL mac", "", [](auto& c) { return c.textEOL() == CPDFTextEOL::Mac; }},
      {"textEOL cr", "Bad 'textEOL' config file command (CFG:1)",
       [](auto& c) { return c.textEOL() == CPDFTextEOL::Dos; }},
      {"textEncoding UTF-8", "", [](auto& c) { return c.textEncoding() == "UTF-8"; }},
      {"textEncoding", "Bad 'textEncoding' config file command (CFG:1)",
       [](auto& c) { return c.textEncoding() == "Latin1"; }},
      {"t1libControl high", "",
       [](auto& c) { return c.t1libControl() == CPDFRasterControl::High; }},
      {"freetypeControl none", "",
       [](auto& c) { return c.freetypeControl() == CPDFRasterControl::None; }},
      {"freetypeControl max", "Bad 'freetypeControl' config file command (CFG:1)",
       [](auto& c) { return c.freetypeControl() == CPDFRasterControl::Low; }},
      {"urlCommand 'xdg-open %s'", "", [](auto& c) { return c.urlCommand() == "xdg-open %s"; }},
      {"psFile out.ps", "", [](auto& c) { return c.psFile() == "out.ps"; }},
      {"psFont Foo /fonts/foo.pfa", "",
       [](auto& c) { return c.psFont("Foo") && *c.psFont("Foo") == "/fonts/foo.pfa"; }},
      {"psFont Foo", "Bad 'psFont' config file command (CFG:1)",
       [](auto& c) { return !c.psFont("Foo"); }},
      {"fontDir \"/usr/share/my fonts\"", "",
       [](auto& c) {
         // The double quotes keep the space, so the path stays one token and one directory.
         return c.fontDirs().size() == 1 && c.fontDirs()[0] == "/usr/share/my fonts";
       }},
      {"fontDir a b", "Bad 'fontDir' config file command (CFG:1)",
       [](auto& c) { return c.fontDirs().empty(); }},
      {"toUnicodeDir /tu", "", [](auto& c) { return c.toUnicodeDirs().size() == 1; }},
      {"cMapDir Adobe-GB1", "Bad 'cMapDir' config file command (CFG:1)",
       [](auto& c) { return c.cMapDirs("Adobe-GB1") == nullptr; }},
      {"cidToUnicode Adobe-GB1", "Bad 'cidToUnicode' config file command (CFG:1)",
       [](auto&) { return true; }},
      {"unicodeMap Latin2 a b", "Bad 'unicodeMap' config file command (CFG:1)",
       [](auto&) { return true; }},
      {"nameToUnicode", "Bad 'nameToUnicode' config file command (CFG:1)",
       [](auto&) { return true; }},
      {"displayFontT1 Foo /f/foo.pfb", "",
       [](auto& c) {
         // displayFontT1 records the font as Type1 together with its file, and getDisplayFont
         // returns null for names that were never set.
         return c.getDisplayFont("Foo") &&
                c.getDisplayFont("Foo")->kind == CPDFDisplayFontKind::Type1 &&
                c.getDisplayFont("Foo")->file == "/f/foo.pfb";
       }},
      {"displayFontTT Courier /f/cour.ttf", "",
       [](auto& c) { return c.getDisplayFont("Courier")->kind == CPDFDisplayFontKind::TrueType; }},
      {"displayFontX Foo '-*-foo-%s' Latin1", "",
       [](auto& c) { return c.getDisplayFont("Foo")->pattern == "-*-foo-%s"; }},
      {"displayCIDFontX Adobe-Japan1 '-*-mincho-%s' UTF-8", "",
       [](auto& c) { return c.getDisplayCIDFont("Adobe-Japan1")->encoding == "UTF-8"; }},
      {"displayFontX Foo pattern", "Bad 'displayFont...' config file command (CFG:1)",
       [](auto& c) { return !c.getDisplayFont("Foo"); }},
      {"displayFontTT Foo", "Bad 'displayFont...' config file command (CFG:1)",
       [](auto& c) { return !c.getDisplayFont("Foo"); }},
      {"frobnicate 1", "Unknown config file command 'frobnicate' (CFG:1)",
       [](auto&) { return true; }},
  };
  ConfigWorld world;
  // This is the full path as the reports show it, substituted for the CFG placeholder below.
  const std::string cfg = world.path("cwd/config.lst").string();
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.line);
    ErrorLog log;
    CPDFConfig config = world.config(std::string(c.line) + "\n");
    std::string expected = c.message;
    // Only the first "CFG" is replaced; each message holds one.
    if (auto at = expected.find("CFG"); at != std::string::npos) {
      expected.replace(at, 3, cfg);
    }
    if (expected.empty()) {
      // gtest evaluates the streamed text only when the check fails, so front() is read only when
      // the log holds an entry.
      EXPECT_TRUE(log.empty()) << log.entries().front().message;
    } else {
      EXPECT_EQ(log.count(expected), 1u);
    }
    EXPECT_TRUE(c.check(config));
  }
}

// fontmap and fontpath each give two reports, the unknown-command one and the format-change note,
// and add nothing to fontDirs.
TEST(CPDFConfigTest, ObsoleteCommandsReportTheFormatChange) {
  ConfigWorld world;
  ErrorLog log;
  CPDFConfig config = world.config("fontmap Foo bar\nfontpath /x\n");
  EXPECT_EQ(log.count("Unknown config file command"), 2u);
  EXPECT_EQ(log.count("-- the config file format has changed"), 2u);
  EXPECT_TRUE(config.fontDirs().empty());
}

// Tokens split on spaces and tabs. A token that opens with ' or " runs to the matching quote, or
// to the end of the line when unterminated. A quote inside a token is kept as text: a"b c" gives
// a"b and c". Also, '' gives one empty token.
TEST(CPDFConfigTest, TokensHonourQuotes) {
  struct Case {
    const char* line;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"cMapDir Adobe-GB1 \"/my cmaps/gb\"", {"cMapDir", "Adobe-GB1", "/my cmaps/gb"}},
      {"a 'b \"c' d", {"a", "b \"c", "d"}},
      {"  \tx\ty  ", {"x", "y"}},
      {"a \"unterminated quote", {"a", "unterminated quote"}},
      {"a\"b c\"", {"a\"b", "c\""}},
      {"''", {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPDFConfigParser::tokenize(c.line), c.tokens) << c.line;
  }
}

TEST(CPDFConfigTest, MessagesCarryTheLineNumber) {
  ConfigWorld world;
  ErrorLog log;
  // A line longer than the 511-byte line buffer goes on as the next line.
  CPDFConfig config =
      world.config("# one\r\ntextEOL dos\r\n\r\npsLevel x\n" + std::string(511, ' ') + "bogus\n");
  const std::string cfg = world.path("cwd/config.lst").string();
  EXPECT_EQ(log.count("Bad 'psLevel' config file command (" + cfg + ":4)"), 1u);
  EXPECT_EQ(log.count("Unknown config file command 'bogus' (" + cfg + ":6)"), 1u);
  EXPECT_EQ(log.size(), 2u);
}

TEST(CPDFConfigTest, LaterSettingsReplaceAndListsGrowInOrder) {
  ConfigWorld world;
  world.write("one/X-H", "first");
  world.write("two/X-H", "second");
  world.write("two/Y-H", "only in two");
  // Both cMapDir lines for Adobe-X are kept in order. Of the two cidToUnicode lines, the later
  // replaces the earlier, so first.txt is never looked for.
  CPDFConfig config = world.config("cMapDir Adobe-X " + world.path("one").string() + "\n" +
                                   "cMapDir Adobe-X " + world.path("two").string() + "\n" +
                                   "cidToUnicode Adobe-X first.txt\ncidToUnicode Adobe-X " +
                                   world.path("two/X-H").string() + "\n");
  ASSERT_NE(config.cMapDirs("Adobe-X"), nullptr);
  EXPECT_EQ(config.cMapDirs("Adobe-X")->size(), 2u);
  ConfigFile x = config.findCMapFile("Adobe-X", "X-H");
  ASSERT_TRUE(x);
  // X-H exists in both folders; the first listed folder wins, giving "first".
  EXPECT_EQ(*x.readAll(), "first");
  ConfigFile y = config.findCMapFile("Adobe-X", "Y-H");
  ASSERT_TRUE(y);
  // Y-H is only in the second folder, so the lookup falls through to it.
  EXPECT_EQ(*y.readAll(), "only in two");
  EXPECT_FALSE(config.findCMapFile("Adobe-X", "Z-H"));
  // An unknown file name or an unknown collection both give an empty ConfigFile.
  EXPECT_FALSE(config.findCMapFile("Adobe-Other", "X-H"));
  ConfigFile cid = config.openCIDToUnicodeFile("Adobe-X");
  ASSERT_TRUE(cid);
  EXPECT_EQ(*cid.readAll(), "second");
  EXPECT_FALSE(config.openCIDToUnicodeFile("Adobe-Y"));
}

// Names that come from documents are refused for CMap and ToUnicode lookups when they hold a
// folder part or "..", are "." or empty, or name a directory, so nothing outside or below the
// listed folders is reached.
TEST(CPDFConfigTest, NamesFromDocumentsStayInsideTheirFolders) {
  ConfigWorld world;
  world.write("secret", "no");
  world.write("cmaps/sub/A", "nested");
  world.write("fonts/Foo.pfb", "font");
  fs::create_directories(world.path("cmaps/Dir"));
  CPDFConfig config = world.config("cMapDir C " + world.path("cmaps").string() + "\n" +
                                   "toUnicodeDir " + world.path("cmaps").string() + "\n" +
                                   "fontDir " + world.path("fonts").string() + "\n");
  for (const char* name : {"../secret", "sub/A", "..", ".", "", "Dir"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(config.findCMapFile("C", name));
    EXPECT_FALSE(config.findToUnicodeFile(name));
  }
  // Only Foo.pfb exists, so of the two extensions tried the .pfb path is returned.
  EXPECT_EQ(config.findFontFile("Foo", ".pfa", ".pfb"), world.path("fonts/Foo.pfb"));
  EXPECT_FALSE(config.findFontFile("../fonts/Foo", ".pfa", ".pfb"));
  EXPECT_FALSE(config.findFontFile("Foo", ".ttf", ""));
}

// Files are added from least to most preferred, so each read shows the new winner: tmp, then
// bin/Resource/CMap, then bin/Resource, then cwd.
TEST(CPDFConfigTest, OpenConfigFileSearchOrder) {
  ConfigWorld world;
  world.write("tmp/data.txt", "tmp");
  CPDFConfig config("", world.locations());
  EXPECT_EQ(*config.openConfigFile("data.txt").readAll(), "tmp");
  world.write("bin/Resource/CMap/data.txt", "cmap");
  EXPECT_EQ(*config.openConfigFile("data.txt").readAll(), "cmap");
  world.write("bin/Resource/data.txt", "resource");
  // The folders in the requested name are dropped: some/where/data.txt is found as
  // bin/Resource/data.txt.
  EXPECT_EQ(*config.openConfigFile("some/where/data.txt").readAll(), "resource");
  world.write("cwd/data.txt", "cwd");
  EXPECT_EQ(*config.openConfigFile("data.txt").readAll(), "cwd");
  EXPECT_EQ(config.openConfigFile("data.txt").path(), world.path("cwd/data.txt"));
  fs::create_directories(world.path("cwd/folder"));
  // A directory with the requested name does not count as a file, and a missing name gives an
  // empty result.
  EXPECT_FALSE(config.openConfigFile("folder"));
  EXPECT_FALSE(config.openConfigFile("missing.txt"));
}

// A file in the temporary folder owned by another user is not opened. Changing a file's owner
// needs root, so other users skip the test.
TEST(CPDFConfigTest, TemporaryFolderFileOfAnotherUserIsIgnored) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a file to another user";
  }
  ConfigWorld world;
  world.write("tmp/data.txt", "planted");
  ASSERT_EQ(::chown(world.path("tmp/data.txt").c_str(), 65534, 65534), 0);
  CPDFConfig config("", world.locations());
  EXPECT_FALSE(config.openConfigFile("data.txt"));
}

// The configuration file is searched in this order: cwd/config.lst, bin/Resource/config.lst,
// bin/Resource/CMap/config.lst, tmp/config.lst, home/pdfrc, bin/pdfrc. Each case drops the most
// preferred file. Every file sets textEncoding to its own relative path, so the encoding read
// shows which file won.
TEST(CPDFConfigTest, ConfigurationFileSearch) {
  const std::string cwd = "cwd/config.lst", resource = "bin/Resource/config.lst",
                    cmap = "bin/Resource/CMap/config.lst", tmp = "tmp/config.lst",
                    home = "home/pdfrc", bin = "bin/pdfrc";
  struct Case {
    std::vector<std::string> present;
    std::string expected;  // "" when none is read
  };
  const Case cases[] = {
      {{cwd, resource, cmap, tmp, home, bin}, cwd},
      {{resource, cmap, tmp, home, bin}, resource},
      {{cmap, tmp, home, bin}, cmap},
      {{tmp, home, bin}, tmp},
      {{home, bin}, home},
      {{bin}, bin},
      {{}, ""},
  };
  for (const Case& c : cases) {
    ConfigWorld world;
    for (const std::string& file : c.present) {
      world.write(file, "textEncoding " + file + "\n");
    }
    ErrorLog log;
    CPDFConfig config("config.lst", world.locations());
    SCOPED_TRACE(c.expected);
    if (c.expected.empty()) {
      EXPECT_FALSE(config.configFilePath());
      EXPECT_EQ(config.textEncoding(), "Latin1");
    } else {
      EXPECT_EQ(config.configFilePath(), world.path(c.expected));
      EXPECT_EQ(config.textEncoding(), c.expected);
    }
    // Falling back to the program folder is reported, never shown to the user.
    bool fellBack = c.expected.empty() || c.expected == bin;
    // A report is made when the program folder's pdfrc is read or no file is found at all, and not
    // otherwise.
    EXPECT_EQ(log.countContaining("No configuration file found"), fellBack ? 1u : 0u);
  }
}

// With no home folder, pdfrc is looked for in the current folder.
TEST(CPDFConfigTest, HomeDefaultsToTheCurrentFolder) {
  ConfigWorld world;
  world.write("cwd/pdfrc", "textEncoding here\n");
  CPDFConfigLocations locations = world.locations();
  locations.homeDirectory.reset();
  CPDFConfig config("", locations);
  EXPECT_EQ(config.textEncoding(), "here");
}

TEST(CPDFConfigTest, DataFilesAreReadUpToTheirBound) {
  // Sparse files of the bound's size and one byte more: the first is read whole, the second
  // is refused with its name, before its bytes are kept.
  ConfigWorld world;
  // The bound itself and one byte past it.
  for (const size_t size : {kMaxConfigDataFileSize, kMaxConfigDataFileSize + 1}) {
    SCOPED_TRACE(size);
    world.write("cwd/big.txt", "");
    // resize_file extends the empty file, giving the large size without writing its bytes.
    fs::resize_file(world.path("cwd/big.txt"), size);
    CPDFConfig config("", world.locations());
    // The log is created after construction, so it counts only what readAll reports.
    ErrorLog log;
    const std::optional<std::string> bytes = config.openConfigFile("big.txt").readAll();
    EXPECT_EQ(bytes.has_value(), size == kMaxConfigDataFileSize);
    if (bytes) {
      EXPECT_EQ(bytes->size(), size);
    }
    EXPECT_EQ(log.countContaining("big.txt' is too large"),
              size > kMaxConfigDataFileSize ? 1u : 0u);
  }
}

}  // namespace
}  // namespace qv
