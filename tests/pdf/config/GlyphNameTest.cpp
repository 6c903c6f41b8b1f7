/*
 * Checks how glyph names become character codes: the sorted built-in name table, the Adobe Glyph
 * List naming rules for names outside it, the MacRoman reverse map, and nameToUnicode files listed
 * in a config file, which add and override entries. CPDFNameToCharCode, the open hash table behind
 * these maps, is tested for its growth rule and for matching results between reserved and grown
 * tables.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pdf/config/CPDFConfig.h"
#include "pdf/config/CPDFNameToCharCode.h"
#include "pdf/config/GlyphNames.h"
#include "pdf/config/MacRomanEncoding.h"
#include "pdf/core/ErrorReport.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The current folder is dir itself, so config.lst and data files written at its top are found
// there.
CPDFConfigLocations scratchLocations(const fs::path& dir) {
  return {dir, dir / "bin", dir / "tmp", dir / "home"};
}

TEST(GlyphNameTest, BuiltInTableIsSortedWithUniqueNames) {
  auto names = builtInGlyphNames();
  ASSERT_GT(names.size(), 4000u);
  for (size_t i = 1; i < names.size(); ++i) {
    // Strictly increasing strcmp order proves sorting and uniqueness at once.
    ASSERT_LT(std::strcmp(names[i - 1].name, names[i].name), 0) << names[i].name;
  }
}

// Names in no table follow the naming rules: uni needs exactly four uppercase hex digits per code,
// and of several codes the first is taken. A dot suffix is dropped, and u takes four to six
// digits. Values past 16 bits, surrogates (D800), lowercase hex and wrong lengths all give 0.
TEST(GlyphNameTest, NamesMapThroughTheBuiltInTable) {
  test::ScratchDir dir;
  CPDFConfig config("", scratchLocations(dir.path()));
  struct Case {
    const char* name;
    char16_t unicode;
  };
  const Case cases[] = {
      {"A", 0x41},
      {"AE", 0xC6},
      {"fi", 0xFB01},
      {"endash", 0x2013},
      {"quotedblleft", 0x201C},
      {"Euro", 0x20AC},
      {"minus", 0x2212},
      {"Omega", 0x2126},
      {"afii10017", 0x410},
      // Expert-set names read as the plain characters.
      {"Asmall", 0x41},
      {"AEsmall", 0xC6},
      {"Aacutesmall", 0xC1},
      {"zerooldstyle", 0x30},
      {"dollaroldstyle", 0x24},
      {"zerosuperior", 0x2070},
      {"zeroinferior", 0x2080},
      {"Gravesmall", 0x60},
      {"asuperior", 0x61},
      // Symbol font pieces keep their private-use values; dingbats come from their own list.
      {"braceex", 0xF8F4},
      {"a1", 0x2701},
      // TeX font names outside Adobe's list.
      {"prime", 0x2032},
      {"negationslash", 0x338},
      {"angbracketleft", 0x27E8},
      {"rho1", 0x3F1},
      {"squaresolid", 0x25A0},
      // Not in any table: the Adobe Glyph List naming rules.
      {"uni20AC", 0x20AC},
      {"uni00410042", 0x41},
      {"uni0041.sc", 0x41},
      {"u1F600", 0},
      {"u20AC", 0x20AC},
      {"u0020AC", 0x20AC},
      {"uniD800", 0},
      {"uni20ac", 0},
      {"uni20A", 0},
      {"u12", 0},
      {"g3A", 0},
      {"", 0},
      {"nosuchglyph", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(config.mapNameToUnicode(c.name), c.unicode) << c.name;
  }
}

TEST(GlyphNameTest, MacRomanReverseMapHoldsTheNamedCodes) {
  const auto& names = macRomanEncodingNames();
  int named = 0;
  for (const char* name : names) {
    named += name != nullptr;
  }
  // 208 of the 256 MacRoman codes carry a name; the rest are null.
  EXPECT_EQ(named, 208);
  test::ScratchDir dir;
  CPDFConfig config("", scratchLocations(dir.path()));
  EXPECT_EQ(config.mapNameToMacRoman("Adieresis"), 0x80);
  EXPECT_EQ(config.mapNameToMacRoman("space"), 0x20);
  EXPECT_EQ(config.mapNameToMacRoman("caron"), 0xFF);
  EXPECT_EQ(config.mapNameToMacRoman("apple"), std::nullopt);
}

TEST(GlyphNameTest, NameToUnicodeFilesAddAndOverride) {
  test::ScratchDir dir;
  fs::create_directories(dir / "bin");
  test::writeFile(dir / "names1.txt", "20AC Euro2\n0041 B\nbogus\n1F600 smile\n");
  test::writeFile(dir / "names2.txt", "0043\tB\r\n");
  test::writeFile(dir / "config.lst",
                  "nameToUnicode names1.txt\nnameToUnicode names2.txt\nnameToUnicode none.txt\n");
  ErrorLog log;
  CPDFConfig config("config.lst", scratchLocations(dir.path()));
  EXPECT_EQ(config.mapNameToUnicode("Euro2"), 0x20AC);
  EXPECT_EQ(config.mapNameToUnicode("B"), 0x43);        // the later file wins
  EXPECT_EQ(config.mapNameToUnicode("smile"), 0xF600);  // cut to 16 bits
  EXPECT_EQ(config.mapNameToUnicode("Euro"), 0x20AC);
  EXPECT_EQ(log.count("Bad line in 'nameToUnicode' file (" + (dir / "names1.txt").string() + ":3)"),
            1u);
  EXPECT_EQ(log.count("Couldn't open 'nameToUnicode' file 'none.txt'"), 1u);
}

TEST(CPDFNameToCharCodeTest, GrowsAndReplaces) {
  CPDFNameToCharCode table;
  // Capacity starts at 31 and after one growth step is 63.
  EXPECT_EQ(table.capacity(), 31u);
  for (int i = 0; i < 14; ++i) {
    table.add("n" + std::to_string(i), i);
  }
  EXPECT_EQ(table.capacity(), 31u);
  // Growth happens when the size reaches half the capacity: 15 names against 31 slots trigger it.
  table.add("n14", 14);  // the 15th name reaches half the capacity
  EXPECT_EQ(table.capacity(), 63u);
  table.add("n3", 300);
  // Adding an existing name replaces its code, so the size stays 15.
  EXPECT_EQ(table.size(), 15u);
  for (int i = 0; i < 2000; ++i) {
    table.add("m" + std::to_string(i), i);
  }
  EXPECT_EQ(table.lookup("n3"), 300u);
  EXPECT_EQ(table.lookup("m1999"), 1999u);
  EXPECT_EQ(table.lookup("m2000"), std::nullopt);
  EXPECT_LE(table.size() * 2, table.capacity());
}

// A table sized up front ends at the capacity that adding the names one by one reaches, and
// finds the same names; the empty name is a name like any other.
TEST(CPDFNameToCharCodeTest, ReservedTableMatchesGrownTable) {
  CPDFNameToCharCode grown;
  CPDFNameToCharCode reserved;
  // reserve(1001) picks the final capacity at once, so adding all 1001 names never grows the
  // table.
  reserved.reserve(1001);
  const size_t capacityBefore = reserved.capacity();
  for (int i = 0; i < 1000; ++i) {
    grown.add("g" + std::to_string(i), i);
    reserved.add("g" + std::to_string(i), i);
  }
  grown.add("", 7);
  reserved.add("", 7);
  EXPECT_EQ(reserved.capacity(), capacityBefore);
  EXPECT_EQ(reserved.capacity(), grown.capacity());
  EXPECT_EQ(reserved.size(), 1001u);
  for (const char* name : {"g0", "g517", "g999", ""}) {
    EXPECT_EQ(reserved.lookup(name), grown.lookup(name)) << name;
    EXPECT_TRUE(reserved.lookup(name).has_value()) << name;
  }
  EXPECT_EQ(reserved.lookup("g1000"), std::nullopt);
  EXPECT_EQ(reserved.lookup("g"), std::nullopt);
}

}  // namespace
}  // namespace qv
