/*
 * Checks how CPDFMap turns code bytes into CIDs. Maps come from CMap files found through a
 * CMapTestWorld configuration, from inline CMap text given to CPDFMap::parse, or through the
 * caching getCMap. The tests cover usecmap merging and its nesting bound, identity fallbacks,
 * malformed entries, the codespace and tree-size bounds, and cache eviction. Reports are checked
 * through an ErrorLog declared in each test. Every decoding check goes through expectDecodes,
 * which compares both the CID and the number of bytes consumed.
 */
#include "pdf/fonts/cmap/CPDFMap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CMapTestWorld.h"
#include "pdf/config/CharMapLimits.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/fonts/cmap/CharMapLookup.h"

namespace qv {
namespace {

// One decoding expectation: the input bytes, the CID decodeNext should return, and how many of the
// bytes it should report as used.
struct DecodeCase {
  std::vector<uint8_t> bytes;
  uint32_t cid;
  size_t used;
};

void expectDecodes(const CPDFMap& map, const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    // Seeded with 99, a count no case expects, so a decodeNext that leaves used unwritten fails
    // the check instead of matching by chance.
    size_t used = 99;
    EXPECT_EQ(map.decodeNext(c.bytes.data(), c.bytes.size(), used), c.cid)
        << "first byte " << int(c.bytes[0]) << " of " << c.bytes.size();
    EXPECT_EQ(used, c.used) << "first byte " << int(c.bytes[0]) << " of " << c.bytes.size();
  }
}

TEST(CPDFMapTest, CMapFileDecodesThroughItsTree) {
  test::CMapTestWorld world;
  ErrorLog log;
  RefPtr<CPDFMap> map = CPDFMap::load(world.config(), "Test-Collection", "Test-H");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->writingMode(), 0);
  EXPECT_FALSE(map->isIdentity());
  // 695 − 633 = 62 = 0x7E − 0x40, as for two codes in one contiguous range. The three-byte case
  // shows that only one code is consumed per call. The cases that fail still report bytes used:
  // one for a lone lead byte, an unmapped one-byte code or a code outside the codespace, and two
  // for a full two-byte code with no mapping.
  expectDecodes(*map, {
                          {{0x81, 0x40}, 633, 2},
                          {{0x81, 0x7E}, 695, 2},
                          {{0x81, 0x40, 0x41}, 633, 2},
                          {{0x90, 0x42}, 102, 2},
                          {{0x81, 0x50}, 5000, 2},  // from a cidchar block
                          {{0x20}, 1, 1},
                          {{0x41}, 0, 1},        // in the codespace, mapped by no range
                          {{0x81}, 0, 1},        // a lead byte without its trail byte
                          {{0x81, 0x80}, 0, 2},  // a trail byte no range covers
                          {{0xA0, 0x40}, 0, 1},  // outside the codespace
                      });
  // A code that decodes to 0 logs nothing.
  EXPECT_TRUE(log.empty());
}

TEST(CPDFMapTest, UseCMapMergesTheOtherTree) {
  test::CMapTestWorld world;
  // The result goes through getCMap rather than CPDFMap::load. Here 8140 and 20 keep Test-H's
  // CIDs, while 8141 decodes to 9000, so the two maps' entries are combined.
  RefPtr<CPDFMap> map = getCMap(world.config(), "Test-Collection", "Test-V");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->writingMode(), 1);
  expectDecodes(*map, {{{0x81, 0x40}, 633, 2}, {{0x81, 0x41}, 9000, 2}, {{0x20}, 1, 1}});
}

TEST(CPDFMapTest, UseCMapLoopsEnd) {
  test::CMapTestWorld world;
  ErrorLog log;
  // The map still loads; the usecmap chain stops at a nesting bound instead of recursing without
  // end.
  RefPtr<CPDFMap> map = getCMap(world.config(), "Test-Collection", "Loop-A");
  ASSERT_TRUE(map);
  EXPECT_GE(log.countContaining("Too many nested usecmap"), 1u);
}

TEST(CPDFMapTest, IdentityWhenNoFileIsFound) {
  test::CMapTestWorld world;
  ErrorLog log;
  // Without files for these names, the Identity maps are built in, and the -V suffix alone selects
  // writing mode 1.
  RefPtr<CPDFMap> h = CPDFMap::load(world.config(), "Adobe-Identity", "Identity-H");
  RefPtr<CPDFMap> plain = CPDFMap::load(world.config(), "Adobe-Identity", "Identity");
  RefPtr<CPDFMap> v = CPDFMap::load(world.config(), "Adobe-Identity", "Identity-V");
  ASSERT_TRUE(h && plain && v);
  EXPECT_TRUE(h->isIdentity());
  EXPECT_EQ(h->writingMode(), 0);
  EXPECT_EQ(plain->writingMode(), 0);
  EXPECT_EQ(v->writingMode(), 1);
  // An identity map reads two bytes as one big-endian CID: 0x12 0x34 gives 0x1234, and the 0x56
  // after them is left. A lone byte decodes to 0 with one byte used.
  expectDecodes(*h, {{{0x12, 0x34, 0x56}, 0x1234, 2}, {{0x56}, 0, 1}});
  EXPECT_TRUE(log.empty());
  // Any other name with no file gives a null map and exactly one report.
  EXPECT_FALSE(CPDFMap::load(world.config(), "Adobe-Identity", "Other-H"));
  EXPECT_EQ(log.count("Couldn't find 'Other-H' CMap file for 'Adobe-Identity' collection"), 1u);
}

TEST(CPDFMapTest, MalformedEntriesAreReportedAndDropped) {
  test::CMapTestWorld world;
  ErrorLog log;
  // Only the reported entries are checked by message. The entry 8140–8142 → 10 survives, while the
  // odd-digit, five-byte and non-numeric entries leave no mapping behind.
  RefPtr<CPDFMap> map = CPDFMap::parse(world.config(), "C", "Bad",
                                       "begincodespacerange <8140> <9ffc> <00> endcodespacerange\n"
                                       "begincidrange\n"
                                       "<a040> <a050> 1\n"  // lead byte outside the codespace
                                       "<8140> <8142> 10 <8143> <814> 20\n"  // odd digits: dropped
                                       "<0102030405> <0102030405> 3\n"       // five bytes: dropped
                                       "<81> <81> 7\n"  // a one-byte code on a lead byte
                                       "<8150> <8150> x\n"
                                       "endcidrange /WMode 7 def");
  EXPECT_EQ(log.count("Invalid CID (a040 - a050) in CMap"), 1u);
  EXPECT_EQ(log.count("Invalid CID (81 - 81) in CMap"), 1u);
  // /WMode 7 is not taken, so the writing mode stays 0.
  EXPECT_EQ(map->writingMode(), 0);
  // 8142 is two codes past 8140, so its CID is 10 + 2 = 12.
  expectDecodes(*map, {{{0x81, 0x42}, 12, 2}, {{0x81, 0x43}, 0, 2}, {{0x81, 0x50}, 0, 2}});
}

TEST(CPDFMapTest, CodespacePrefixesWithoutNodesDecodeToZero) {
  test::CMapTestWorld world;
  ErrorLog log;
  // GBK2K-H's layout: one-, two- and four-byte codes.
  RefPtr<CPDFMap> map = CPDFMap::parse(world.config(), "C", "Wide",
                                       "begincodespacerange <00> <7f> <81308130> <fe39fe39> "
                                       "<8140> <fefe> endcodespacerange\n"
                                       "begincidrange <81308130> <81308132> 50 endcidrange");
  // At most four nodes for three codespace ranges and one cidrange, so codespace prefixes with no
  // mapping do not each get a node.
  EXPECT_LE(map->nodeCount(), 4u);
  // 81308131 lies one past the range start, giving CID 50 + 1 = 51. Unmapped codes consume their
  // full codespace length (four, three or two bytes) and decode to 0; 41 is a one-byte code and
  // leaves 42 unread.
  expectDecodes(*map, {{{0x81, 0x30, 0x81, 0x31}, 51, 4},
                       {{0x90, 0x30, 0x81, 0x31}, 0, 4},
                       {{0x90, 0x30, 0x81}, 0, 3},
                       {{0x90, 0x40, 0x41}, 0, 2},
                       {{0x90, 0x30, 0x20}, 0, 3},
                       {{0x41, 0x42}, 0, 1}});
  EXPECT_TRUE(log.empty());
}

// Ranges past the bound are dropped with a report each; the ones kept still decode.
TEST(CPDFMapTest, CodespaceRangesAreBounded) {
  test::CMapTestWorld world;
  // Range i covers codes 2i and 2i+1, so every range is distinct; the last two go past
  // kMaxCodespaceRanges.
  std::string text = "begincodespacerange\n";
  char line[32];
  for (size_t i = 0; i < kMaxCodespaceRanges + 2; ++i) {
    std::snprintf(line, sizeof line, "<%04zx> <%04zx>\n", i * 2, i * 2 + 1);
    text += line;
  }
  ErrorLog log;
  RefPtr<CPDFMap> map = CPDFMap::parse(world.config(), "C", "Many",
                                       text +
                                           "endcodespacerange\nbegincidrange <0000> <ffff> 1 "
                                           "endcidrange");
  ASSERT_TRUE(map);
  // One report for each of the two ranges past the bound.
  EXPECT_EQ(log.count("Too many codespace ranges in CMap 'Many'"), 2u);
  // 0003 sits in a kept range (0002–0003), and the cidrange gives it 1 + 3 = 4.
  expectDecodes(*map, {{{0x00, 0x03}, 4, 2}});
}

TEST(CPDFMapTest, TreeSizeIsBounded) {
  test::CMapTestWorld world;
  // Each cidchar entry maps code <pppp00> to CID pppp + 1 under a distinct two-byte prefix, so the
  // tree needs a node per entry until the bound stops it.
  std::string text = "begincodespacerange <000000> <ffffff> endcodespacerange begincidchar\n";
  char line[32];
  for (int prefix = 0; prefix < 20000; ++prefix) {
    std::snprintf(line, sizeof line, "<%04x00> %d\n", prefix, prefix + 1);
    text += line;
  }
  ErrorLog log;
  RefPtr<CPDFMap> map = CPDFMap::parse(world.config(), "C", "Huge", text + "endcidchar");
  // The tree stops exactly at kMaxCMapTreeNodes, with a single report however many entries follow.
  EXPECT_EQ(map->nodeCount(), kMaxCMapTreeNodes);
  EXPECT_EQ(log.countContaining("too many decoding nodes"), 1u);
  // Prefix 5 gets CID 6. Prefix 0x4E20 = 20000 was never written, since the loop ends at 19999, so
  // it decodes to 0 with all three bytes used.
  expectDecodes(*map, {{{0x00, 0x05, 0x00}, 6, 3}, {{0x4E, 0x20, 0x00}, 0, 3}});
}

TEST(CPDFMapTest, CacheHandsOutTheSameMapUntilEvicted) {
  test::CMapTestWorld world;
  CPDFConfig& config = world.config();
  RefPtr<CPDFMap> first = getCMap(config, "Test-Collection", "Test-H");
  // A second lookup with the same key returns the identical map object.
  EXPECT_EQ(getCMap(config, "Test-Collection", "Test-H"), first);
  // Keys are (collection, name): four other keys push Test-H out.
  for (int i = 0; i < 4; ++i) {
    getCMap(config, "Other" + std::to_string(i), "Identity-H");
  }
  RefPtr<CPDFMap> again = getCMap(config, "Test-Collection", "Test-H");
  EXPECT_NE(again, first);
  // The count of 1 is the reference held by first alone.
  EXPECT_EQ(first->refCount(), 1);  // the cache let go of it
}

}  // namespace
}  // namespace qv
