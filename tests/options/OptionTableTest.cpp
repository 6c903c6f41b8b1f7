/*
 * Checks the option table against ConvertOptions. Each OptionRow carries a key, a member pointer
 * into ConvertOptions (a number or text field) and, for a choice, its captions in stored order.
 * The tests use positionOf to turn a caption into the position stored in that field, then check
 * that each ConvertOptions accessor reads that position the way the caption says. They also check
 * positions outside their lists and the structural rules every row must keep.
 */
#include "options/OptionTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace qv {
namespace {

// The position of `caption` among the choices of the option with this key.
int32_t positionOf(const char* key, const std::string& caption) {
  // An unknown key gives null here. ADD_FAILURE records a non-fatal failure, and -1 lets the test
  // go on.
  const OptionRow* row = FindOption(key);
  if (row == nullptr) {
    ADD_FAILURE() << "no option " << key;
    return -1;
  }
  const auto it = std::find(row->choices.begin(), row->choices.end(), caption);
  if (it == row->choices.end()) {
    ADD_FAILURE() << key << " has no choice " << caption;
    return -1;
  }
  // The index in choices is exactly the value the row's number field stores.
  return static_cast<int32_t>(it - row->choices.begin());
}

// The accessors against the captions the window shows for each stored position: an
// accessor that read a position the wrong way round, or a list reordered under it, fails.
TEST(OptionTableTest, AccessorsMeanWhatTheTreeShows) {
  using Accessor = bool (ConvertOptions::*)() const;
  // Each case names an accessor as a member-function pointer, which is called on options set only
  // through the row's field.
  const struct {
    const char* key;
    const char* caption;
    Accessor accessor;
    bool expected;
  } cases[] = {
      {"IgnoreImages", "False", &ConvertOptions::pageImagesOn, true},
      {"IgnoreImages", "True", &ConvertOptions::pageImagesOn, false},
      {"Jpeg Gray Scale", "True", &ConvertOptions::greyScaleJpeg, true},
      {"Jpeg Gray Scale", "False", &ConvertOptions::greyScaleJpeg, false},
      {"Hyperlinks", "Enable", &ConvertOptions::linksOn, true},
      {"Hyperlinks", "Unable", &ConvertOptions::linksOn, false},
      {"Open Result", "Yes", &ConvertOptions::opensResult, true},
      {"Open Result", "No", &ConvertOptions::opensResult, false},
      {"Page Range", "Selected Pages", &ConvertOptions::pageRangeOn, true},
      {"Page Range", "All Pages", &ConvertOptions::pageRangeOn, false},
      {"Output Title", "Custom Title", &ConvertOptions::customTitleOn, true},
      {"Output Title", "Default Title", &ConvertOptions::customTitleOn, false},
      {"Frame Structure", "Page Index, Page Contents and Navigation", &ConvertOptions::framesOn,
       true},
      {"Frame Structure", "Page Index, Page Contents and Navigation",
       &ConvertOptions::bookmarkFrameOn, false},
      {"Frame Structure", "Bookmarks, Page Contents  and Navigation", &ConvertOptions::framesOn,
       true},
      {"Frame Structure", "Bookmarks, Page Contents  and Navigation",
       &ConvertOptions::bookmarkFrameOn, true},
      {"Frame Structure", "Page Contents only - No frames", &ConvertOptions::framesOn, false},
      {"Frame Structure", "Page Contents only - No frames", &ConvertOptions::pagesOnly, true},
      {"Frame Structure", "Page Contents only - No frames", &ConvertOptions::singleDocument,
       true},  // with the default output mode, a single document
      {"Images Format", "jpg", &ConvertOptions::jpegPageImages, true},
      {"Images Format", "png", &ConvertOptions::jpegPageImages, false},
  };
  for (const auto& c : cases) {
    // Each case starts from fresh defaults so that earlier cases leave nothing behind. The
    // singleDocument case depends on the default output mode left untouched here.
    ConvertOptions options;
    // The value is assigned through the row's member pointer, so these keys must have a number
    // field.
    options.*FindOption(c.key)->number = positionOf(c.key, c.caption);
    EXPECT_EQ((options.*c.accessor)(), c.expected) << c.key << " = " << c.caption;
  }

  // singleDocument reads both the frame structure and the output mode.
  ConvertOptions pages;
  pages.frameStructure = positionOf("Frame Structure", "Page Contents only - No frames");
  pages.outputMode = positionOf("Output Mode", "Html Documents by Pages");
  EXPECT_FALSE(pages.singleDocument());
  pages.outputMode = positionOf("Output Mode", "Single Html Document");
  EXPECT_TRUE(pages.singleDocument());
  // The output mode matters only without frames.
  pages.frameStructure = positionOf("Frame Structure", "Page Index, Page Contents and Navigation");
  // Once a frame structure is chosen, the Single Html Document mode no longer yields a single
  // document.
  EXPECT_FALSE(pages.singleDocument());

  const struct {
    const char* caption;
    PageImageFormat format;
  } formats[] = {{"png", PageImageFormat::Png},
                 {"jpg", PageImageFormat::Jpeg},
                 {"bmp", PageImageFormat::Bmp},
                 {"gif", PageImageFormat::Gif}};
  for (const auto& f : formats) {
    ConvertOptions options;
    options.imagesFormat = positionOf("Images Format", f.caption);
    EXPECT_EQ(options.pageImageFormat(), f.format) << f.caption;
  }
  const struct {
    const char* caption;
    NavigationAlign align;
  } aligns[] = {{"Left", NavigationAlign::Left},
                {"Right", NavigationAlign::Right},
                {"Center", NavigationAlign::Center}};
  for (const auto& a : aligns) {
    ConvertOptions options;
    options.navigationAlign = positionOf("Navigation Align", a.caption);
    EXPECT_EQ(options.navigationAlignment(), a.align) << a.caption;
  }
  // The bookmark page's font list is the caption the tree shows for it.
  const OptionRow* font = FindOption("Bookmark Font");
  // Position i of the bookmark font must give back the caption string itself.
  for (int32_t i = 0; i < static_cast<int32_t>(font->choices.size()); ++i) {
    ConvertOptions options;
    options.bookmarkFont = i;
    EXPECT_EQ(options.bookmarkFontList(), font->choices[static_cast<size_t>(i)]);
  }
}

// A position outside its list (a hand-edited settings file, or a list read back without a
// selection) reads as the option's default meaning where the pages need one.
TEST(OptionTableTest, PositionsOutsideTheirListsHaveADefinedMeaning) {
  // -1 lies below every list and 4 and 7 lie past the format and alignment lists. The two limits
  // test the extremes.
  for (int32_t stored : {-1, 4, 7, INT32_MIN, INT32_MAX}) {
    ConvertOptions options;
    options.imagesFormat = stored;
    options.navigationAlign = stored;
    // Only 4 is bumped, to 5, so INT32_MAX is never incremented.
    options.bookmarkFont = stored + (stored == 4 ? 1 : 0);  // 4 is a font; 5 is not
    EXPECT_EQ(options.pageImageFormat(), PageImageFormat::Png) << stored;
    EXPECT_EQ(options.navigationAlignment(), NavigationAlign::Left) << stored;
    EXPECT_EQ(options.bookmarkFontList(), kBookmarkFontLists[0]) << stored;
    options.frameStructure = stored;
    // A frame structure out of range means neither frames nor a single document.
    EXPECT_FALSE(options.framesOn()) << stored;
    EXPECT_FALSE(options.singleDocument()) << stored;
  }
}

TEST(OptionTableTest, EveryKeyOnceWithItsFieldAndRange) {
  const ConvertOptions defaults;
  std::set<std::string> keys;
  int treeRows = 0;
  for (const OptionRow& row : OptionRows()) {
    // Rows outside the tree (kNotInTree) need no caption or help.
    if (row.treeDepth != kNotInTree) {
      ++treeRows;
      EXPECT_NE(row.caption, nullptr);
      EXPECT_NE(row.help, nullptr);
    }
    // Group rows are headings, with no key and no field.
    if (row.kind == OptionKind::Group) {
      EXPECT_EQ(row.key, nullptr);
      EXPECT_EQ(row.number, nullptr);
      EXPECT_EQ(row.text, nullptr);
      continue;
    }
    ASSERT_NE(row.key, nullptr);
    SCOPED_TRACE(row.key);
    std::string lower = row.key;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    EXPECT_TRUE(keys.insert(lower).second) << "key given twice";
    EXPECT_EQ(FindOption(lower), &row);
    EXPECT_NE(row.section, nullptr);
    EXPECT_NE(row.meaning, nullptr);
    // Exactly one of number and text is set.
    EXPECT_NE(row.number == nullptr, row.text == nullptr) << "one field";
    EXPECT_EQ(row.kind == OptionKind::Text, row.text != nullptr);
    if (row.kind == OptionKind::Choice || row.kind == OptionKind::Picture) {
      EXPECT_EQ(row.minimum, 0);
      // A choice or picture row covers positions 0 to choices.size() - 1.
      EXPECT_EQ(row.maximum + 1, static_cast<int32_t>(row.choices.size()));
    }
    if (row.number != nullptr) {
      // Every default value must already lie within the row's range.
      EXPECT_GE(defaults.*row.number, row.minimum);
      EXPECT_LE(defaults.*row.number, row.maximum);
    }
    // A read-only text needs the field it shows again when the row turns editable.
    if (row.readOnlyText != nullptr) {
      EXPECT_NE(row.text, nullptr);
    }
  }
  // This is the count of tree rows, so adding or removing a shown row means changing it.
  EXPECT_EQ(treeRows, 29);
  EXPECT_EQ(FindOption("No Such Key"), nullptr);
  // The lookup ignores case but not blanks.
  EXPECT_EQ(FindOption("Ignore Images"), nullptr);  // the key has no blank
}

}  // namespace
}  // namespace qv
