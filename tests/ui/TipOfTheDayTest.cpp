#include "ui/TipOfTheDay.h"

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"
#include "ui/CTipDialog.h"

namespace qv {
namespace {

TEST(TipOfTheDayTest, TipsSkipCommentsWrapAndRememberTheirPlace) {
  test::ScratchDir dir;
  const auto tips = dir / "tips.txt";
  const auto settings = dir / "Settings.ini";
  test::writeFile(tips, "; comment\nFirst tip\n\n indented\n\tindented\nSecond tip\r\nThird tip");
  {
    TipOfTheDay reader(tips, settings);
    ASSERT_TRUE(reader.hasFile());
    EXPECT_TRUE(reader.showAtStartup());
    EXPECT_EQ(reader.nextTip(), "First tip");
    EXPECT_EQ(reader.nextTip(), "Second tip");
    reader.setShowAtStartup(false);
    ASSERT_TRUE(reader.save());
  }
  // The next start goes on where the last one stopped, and wraps around at the end.
  TipOfTheDay again(tips, settings);
  EXPECT_FALSE(again.showAtStartup());
  EXPECT_EQ(again.nextTip(), "Third tip");
  EXPECT_EQ(again.nextTip(), "First tip");

  // A changed tips file (another time stamp) starts from its beginning.
  again.save();
  {
    std::string text = test::readFile(settings);
    const size_t at = text.find("TimeStamp=");
    text.replace(at, text.find('\n', at) - at, "TimeStamp=Mon Jan 01 00:00:00 2001");
    test::writeFile(settings, text);
  }
  EXPECT_EQ(TipOfTheDay(tips, settings).nextTip(), "First tip");
}

TEST(TipOfTheDayTest, MissingOrEmptyTipsFile) {
  test::ScratchDir dir;
  TipOfTheDay missing(dir / "none.txt", dir / "Settings.ini");
  EXPECT_FALSE(missing.hasFile());
  EXPECT_EQ(missing.nextTip(), TipOfTheDay::kNoFileText);
  // Only lines that are no tips: the search ends after one pass.
  test::writeFile(dir / "tips.txt", "; a\n b\n\n");
  EXPECT_EQ(TipOfTheDay(dir / "tips.txt", dir / "Settings.ini").nextTip(), TipOfTheDay::kNoTipText);

  CTipDialog dialog(dir / "none.txt", dir / "Settings.ini");
  EXPECT_FALSE(dialog.nextButton()->isEnabled());
  EXPECT_EQ(dialog.tipLabel()->text(), TipOfTheDay::kNoFileText);
}

TEST(TipOfTheDayTest, ShippedTipsAreTips) {
  test::ScratchDir dir;
  TipOfTheDay shipped(test::sourceDir() / "resources" / "tips.txt", dir / "Settings.ini");
  const std::string first = shipped.nextTip();
  EXPECT_NE(first, TipOfTheDay::kNoTipText);
  EXPECT_NE(first, TipOfTheDay::kNoFileText);
}

}  // namespace
}  // namespace qv
