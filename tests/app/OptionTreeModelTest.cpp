/*
 * Exercises OptionTreeModel, which turns a ConvertOptions into 29 numbered items for editing. Each
 * item records its parent's number, with 0 for the top level. The fill method builds the items
 * from the options. The edit calls write the changed field into the options at once, and they
 * switch dependent items between read-only and editable. The readBack method copies every item's
 * value back into the options, and ResetOptions asks a question before restoring the defaults.
 * Each test builds its own options and tree, so edits never carry between cases.
 */
#include "app/OptionTreeModel.h"

#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

// The pointer returned by item() is dereferenced unchecked, so only numbers 1 to 29 may be passed;
// item(30) gives nullptr.
bool readOnly(const OptionTreeModel& tree, int number) {
  return tree.item(number)->readOnly;
}

TEST(OptionTreeModelTest, BuildsTheItemsInOrder) {
  OptionTreeModel tree;
  tree.fill(ConvertOptions{});
  // Numbers run from 1 with no gaps, which is why items()[n - 1] is item n throughout these tests.
  ASSERT_EQ(tree.items().size(), 29u);
  for (int n = 1; n <= 29; ++n) {
    EXPECT_EQ(tree.items()[n - 1].number, n);
  }
  // The double space inside this choice text is part of the expected string.
  EXPECT_EQ(tree.item(17)->choices[1], "Bookmarks, Page Contents  and Navigation");
  EXPECT_EQ(tree.item(5)->choices.size(), 11u);
  EXPECT_EQ(tree.item(28)->label, "Jpeg Quality (%)");
  EXPECT_EQ(tree.item(28)->parent, 27);
  EXPECT_EQ(tree.item(28)->maximum, 100);
  // This number matches the Links default written by SaveSettings.
  EXPECT_EQ(tree.item(14)->defaultColor, 16711731);
  EXPECT_EQ(tree.item(6)->help, "Open the result html file or directory when finished converting.");
  EXPECT_EQ(tree.item(30), nullptr);

  // Every row's parent, label and kind, as the window has always shown them.
  using K = OptionItemKind;
  // Rows are indexed by item number minus one. A parent need not be a group: Jpeg Quality (28)
  // sits under Images Format (27), and Custom Title (10) sits under Output Html Title (9).
  const struct {
    int parent;
    const char* label;
    OptionItemKind kind;
  } rows[] = {
      {0, "Output General Options", K::Group},
      {1, "Page Range", K::List},
      {2, "Begin Page", K::Spin},
      {2, "End Page", K::Spin},
      {1, "Page Zoom", K::List},
      {1, "Open Results", K::List},
      {1, "Hyperlinks", K::List},
      {0, "Output Html Options", K::Group},
      {8, "Output Html Title", K::List},
      {9, "Custom Title", K::Text},
      {8, "Output Html KeyWords", K::Text},
      {8, "Background", K::Color},
      {8, "Links Style", K::Group},
      {13, "Links Color", K::Color},
      {13, "Visited Links Color", K::Color},
      {13, "Active Links Color", K::Color},
      {8, "Html Frame Structures", K::Picture},
      {17, "Html Output Mode", K::List},
      {8, "BookMarks", K::Group},
      {19, "Background", K::Color},
      {19, "Font", K::List},
      {8, "Navigation", K::Group},
      {22, "Align", K::List},
      {22, "Background", K::Color},
      {0, "Output Images Options", K::Group},
      {25, "Ignore Images", K::List},
      {25, "Images Format", K::List},
      {27, "Jpeg Quality (%)", K::Spin},
      {27, "Jpeg Gray Scale", K::List},
  };
  for (int n = 1; n <= 29; ++n) {
    const OptionItem& item = *tree.item(n);
    EXPECT_EQ(item.parent, rows[n - 1].parent) << n;
    EXPECT_EQ(item.label, rows[n - 1].label) << n;
    EXPECT_EQ(item.kind, rows[n - 1].kind) << n;
  }
  EXPECT_EQ(tree.item(26)->choices, (std::vector<std::string>{"True", "False"}));
  EXPECT_EQ(tree.item(3)->minimum, 1);
  EXPECT_EQ(tree.item(3)->maximum, 1000);
}

TEST(OptionTreeModelTest, EnablingFollowsTheOptions) {
  struct Case {
    int changed;    // item the user edits
    int32_t value;  // position chosen
    std::vector<int> dependents;
    bool editable;  // dependents editable afterwards
  };
  // Each case edits one item and checks its dependents. For example, Page Range position 1 makes
  // Begin Page and End Page editable, while position 0 locks them. Frame Structures position 2
  // opens Output Mode, and Images Format position 3 locks both JPEG items.
  const Case cases[] = {
      {2, 1, {3, 4}, true},    {2, 0, {3, 4}, false},    {17, 2, {18}, true}, {17, 1, {18}, false},
      {27, 1, {28, 29}, true}, {27, 3, {28, 29}, false}, {9, 1, {10}, true},  {9, 0, {10}, false},
  };
  for (const Case& c : cases) {
    ConvertOptions options;
    OptionTreeModel tree;
    tree.fill(options);
    ASSERT_TRUE(tree.selectChoice(c.changed, c.value, options));
    for (int d : c.dependents) {
      EXPECT_EQ(readOnly(tree, d), !c.editable) << "item " << c.changed << " -> " << d;
    }
  }
  // Filling from options with the dependents enabled.
  ConvertOptions options;
  options.pageRange = 1;
  options.outputTitle = 1;
  options.frameStructure = 2;
  options.imagesFormat = 1;
  options.customTitle = "Mine";
  OptionTreeModel tree;
  tree.fill(options);
  for (int n : {3, 4, 10, 18, 28, 29}) {
    EXPECT_FALSE(readOnly(tree, n)) << n;
  }
  EXPECT_EQ(tree.item(10)->text, "Mine");
  // Read-only items refuse edits.
  tree.fill(ConvertOptions{});
  EXPECT_FALSE(tree.setSpinText(3, "5", options));
}

TEST(OptionTreeModelTest, ChangesReachTheFieldAtOnce) {
  ConvertOptions options;
  options.pageRange = 1;
  OptionTreeModel tree;
  tree.fill(options);
  ASSERT_TRUE(tree.setSpinText(3, "12", options));
  EXPECT_EQ(options.startPage, 12);
  // The edit succeeds even though "x" yields 0, which is below the spin's minimum of 1. No range
  // check is applied here.
  ASSERT_TRUE(tree.setSpinText(4, "x", options));  // plain decimal conversion
  EXPECT_EQ(options.endPage, 0);
  ASSERT_TRUE(tree.setColor(12, 0x123456, options));
  EXPECT_EQ(options.htmlBackground, 0x123456);
  ASSERT_TRUE(tree.setText(11, "pdf, html", options));
  EXPECT_EQ(options.keywords, "pdf, html");
  ASSERT_TRUE(tree.selectChoice(17, 2, options));
  EXPECT_EQ(options.frameStructure, 2);
  // Item 2 is a list, so a text edit on it is refused.
  EXPECT_FALSE(tree.setText(2, "x", options));  // wrong kind
}

TEST(OptionTreeModelTest, CustomTitleShownOnlyWhenChosen) {
  ConvertOptions options;
  options.outputTitle = 1;
  options.customTitle = "Annual report";
  OptionTreeModel tree;
  tree.fill(options);
  ASSERT_TRUE(tree.selectChoice(9, 0, options));
  // When the Default Title choice is selected, item 10 shows the fixed default text while
  // customTitle still holds "Annual report". Switching back to the custom choice shows the stored
  // title again.
  EXPECT_EQ(tree.item(10)->text, "PDF Document Title");
  ASSERT_TRUE(tree.selectChoice(9, 1, options));
  EXPECT_EQ(tree.item(10)->text, "Annual report");
  // Default Title chosen when a job starts: the shown text becomes customTitle.
  ASSERT_TRUE(tree.selectChoice(9, 0, options));
  // The readBack call copies the shown text, so the custom title is replaced by the default one.
  tree.readBack(options);
  EXPECT_EQ(options.customTitle, "PDF Document Title");
}

// The file sets Page Zoom to 11, one past its eleven choices (0 to 10). It also sets Frame
// Structure to 7 and Bookmark Font to -3. Each of these leaves its list unselected, so readBack
// writes -1. Page Range is 0, so the page spins are read-only, yet they are still copied back.
TEST(OptionTreeModelTest, ReadBackKeepsReadOnlyValuesAndOutOfRangeListsGiveMinusOne) {
  test::ScratchDir dir;
  auto file = dir / "Settings.ini";
  test::writeFile(file,
                  "[Output General]\nPage Range=0\nStart Page=4\nEnd Page=9\nPage Zoom=11\n"
                  "[Output Html]\nFrame Structure=7\nBookmark Font=-3\nBookmark Expand=5\n");
  ConvertOptions options;
  LoadSettings(options, file);
  EXPECT_EQ(options.pageZoom, 11);
  OptionTreeModel tree;
  tree.fill(options);
  EXPECT_EQ(tree.item(5)->value, -1);  // no selection
  tree.readBack(options);
  EXPECT_EQ(options.pageZoom, -1);
  EXPECT_EQ(options.frameStructure, -1);
  EXPECT_EQ(options.bookmarkFont, -1);
  EXPECT_EQ(options.startPage, 4);  // read-only, still read back
  EXPECT_EQ(options.endPage, 9);
  EXPECT_EQ(options.bookmarkExpand, 5);  // no item: untouched
}

TEST(OptionTreeModelTest, ResetAsksFirst) {
  ConvertOptions options;
  options.jpegQuality = 5;
  options.bookmarkExpand = 2;
  OptionTreeModel tree;
  tree.fill(options);
  std::string asked;
  // The callback receives the question text. Returning false leaves both the options and the tree
  // as they were.
  EXPECT_FALSE(ResetOptions(options, tree, [&](const std::string& q) {
    asked = q;
    return false;
  }));
  EXPECT_EQ(asked, "Reset all the convert options?");
  EXPECT_EQ(options.jpegQuality, 5);
  EXPECT_EQ(tree.item(28)->value, 5);
  // Confirming restores the default options and refills the tree, so item 28 shows the default
  // JPEG quality of 70.
  EXPECT_TRUE(ResetOptions(options, tree, [](const std::string&) { return true; }));
  EXPECT_EQ(options, ConvertOptions{});
  EXPECT_EQ(tree.item(28)->value, 70);
}

}  // namespace
}  // namespace qv
