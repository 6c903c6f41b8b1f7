// Drives the real window offscreen: the file list and its commands, the password cells, the
// summary of a clicked row, the option tree, and a job started and stopped from the window.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <cstdio>
#include <map>

#include "UiTestSupport.h"
#include "app/DocumentSummary.h"
#include "app/SettingsFile.h"
#include "tests/support/TestPaths.h"
#include "ui/CConverterApp.h"
#include "ui/CLeftView.h"
#include "ui/CMainFrame.h"
#include "ui/CRightView.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The page count of a file as qpdf reads it.
int qpdfPageCount(const fs::path& file) {
  // Reads qpdf's own page count as an independent reference. Its error output is discarded, and -1
  // comes back when the pipe cannot open or the output does not start with a number, as happens
  // when qpdf is missing.
  const std::string command = "qpdf --show-npages '" + file.string() + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  int pages = -1;
  if (pipe != nullptr) {
    if (std::fscanf(pipe, "%d", &pages) != 1) {
      pages = -1;
    }
    pclose(pipe);
  }
  return pages;
}

// Each test builds a fresh scratch folder, an app whose settings file lives in that folder, and a
// window over the app, all torn down when the test ends.
class MainWindowTest : public ::testing::Test {
 protected:
  // app_ reads dir_ here, which works because dir_ is declared before app_ and so is made first;
  // dir_ is also destroyed last, after the window.
  MainWindowTest() : app_(test::binDir(), dir_ / "Settings.ini"), window_(app_, HelpAddresses{}) {
    // Every dialog the left view would show is replaced by a lambda over the fixture's fields. A
    // test sets chosenFiles_, chosenFolder_ or answer_ before triggering a command and reads
    // messages_ and opened_ afterwards, so nothing waits for a user.
    CLeftView::Prompts& prompts = left()->prompts();
    prompts.chooseFiles = [this](QWidget*) { return chosenFiles_; };
    prompts.chooseFolder = [this](QWidget*) { return chosenFolder_; };
    prompts.message = [this](QWidget*, const QString& text) { messages_ << text; };
    prompts.ask = [this](QWidget*, const QString&) { return answer_; };
    prompts.openWithDesktop = [this](const fs::path& target) { opened_.push_back(target); };
    // Shown so that geometry, visibility and the grid's visual rectangles used for mouse clicks
    // are real.
    window_.show();
  }

  CLeftView* left() { return window_.leftView(); }
  CRightView* right() { return window_.rightView(); }

  // A copy of the sample document under name (folders made as needed).
  fs::path sample(const std::string& name) {
    const fs::path file = dir_ / name;
    // With default options copy_file throws when the target exists, so each name can be used only
    // once per test.
    fs::create_directories(file.parent_path());
    fs::copy_file(test::sourceDir() / "examples" / "sample.pdf", file);
    return file;
  }
  QString q(const fs::path& file) { return QString::fromStdString(file.string()); }

  // The paths of the list must stay row for row in step with the grid's names.
  void expectListMatchesGrid() {
    // As an ASSERT inside a helper, a size mismatch returns from this function only, not from the
    // calling test.
    ASSERT_EQ(left()->files().files().size(), static_cast<size_t>(left()->grid()->rowCount()));
    for (int row = 0; row < left()->grid()->rowCount(); ++row) {
      EXPECT_EQ(left()->grid()->item(row, CFileGrid::kName)->text().toStdString(),
                left()->files().files()[static_cast<size_t>(row)].filename().string());
    }
  }

  std::map<Command, bool> enabledCommands() {
    // Refreshed first so that the enabled states match the current list and job.
    window_.updateActions();
    std::map<Command, bool> enabled;
    for (const CommandInfo& info : Commands()) {
      // The build gave no address for these: they are hidden (and so disabled).
      if (info.command != Command::CheckNewVersion && info.command != Command::MakerSite) {
        enabled[info.command] = window_.action(info.command)->isEnabled();
      }
    }
    return enabled;
  }

  test::ScratchDir dir_{"qv-ui"};
  CConverterApp app_;
  CMainFrame window_;
  QStringList chosenFiles_;
  QString chosenFolder_;
  QStringList messages_;
  bool answer_ = true;
  std::vector<fs::path> opened_;
};

TEST_F(MainWindowTest, WindowGeometryAndColours) {
  EXPECT_EQ(window_.windowTitle(), "Quorvane 2.0");
  EXPECT_EQ(window_.minimumSize(), QSize(880, 565));
  // Resizing below the minimum is clamped, so the width and height stay at least 880 by 565.
  window_.resize(300, 200);
  EXPECT_GE(window_.width(), 880);
  EXPECT_GE(window_.height(), 565);
  auto* splitter = qobject_cast<QSplitter*>(window_.centralWidget());
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->sizes().front(), 640);
  EXPECT_EQ(left()->palette().color(QPalette::Window), QColor(0xE3, 0xF6, 0xFD));
  EXPECT_EQ(left()->pageBar()->format(), "Waiting for converting.");
  EXPECT_EQ(left()->fileBar()->format(), "Waiting for converting.");
  EXPECT_EQ(left()->button(Command::StartConvert)->toolTip(), "Start Convert (F5)");
}

TEST_F(MainWindowTest, FilesAndFoldersEnterTheListOnce) {
  // With an empty list only the commands that bring files in (and the menus' others) work.
  for (const auto& [command, enabled] : enabledCommands()) {
    // Eight commands are expected to be enabled with no files listed; any other command that is
    // enabled fails with its menu text.
    const bool expected = command == Command::OpenFile || command == Command::OpenDirectory ||
                          command == Command::ResetOptions || command == Command::Exit ||
                          command == Command::OnlineHelp || command == Command::TellFriend ||
                          command == Command::About || command == Command::TipOfTheDay;
    EXPECT_EQ(enabled, expected) << CommandInfoOf(command).text;
  }

  const fs::path a = sample("a.pdf");
  const fs::path b = sample("b.PDF");
  test::writeFile(dir_ / "notes.txt", "text");
  const fs::path c = sample("sub/c.pdf");
  const fs::path d = sample("sub/deeper/d.pdf");
  // notes.txt is offered along with the two documents but does not enter the list, and no message
  // is given for it; b.PDF shows that the extension is matched regardless of case.
  chosenFiles_ = {q(a), q(b), q(dir_ / "notes.txt")};
  window_.action(Command::OpenFile)->trigger();
  ASSERT_EQ(left()->files().files(), (std::vector<fs::path>{a, b}));
  EXPECT_TRUE(messages_.isEmpty());
  // The size column shows whole kilobytes by integer division: a 3000-byte file shows "2 KB".
  EXPECT_EQ(left()->grid()->item(1, CFileGrid::kSize)->text(),
            QString::number(fs::file_size(b) / 1024) + " KB");
  EXPECT_FALSE(left()->grid()->item(1, CFileGrid::kCreated)->text().isEmpty());
  // Rows come in marked, which is the state the selection steps below start from.
  EXPECT_TRUE(left()->grid()->isMarked(1));

  // The folder brings the two files below it; the two already listed get one message each.
  chosenFolder_ = q(dir_.path());
  // The folder scan reaches sub and sub/deeper, passes over notes.txt, and appends c and d after
  // the existing rows; a and b are already listed, so each gives one message and is not added
  // twice.
  window_.action(Command::OpenDirectory)->trigger();
  EXPECT_EQ(left()->files().files(), (std::vector<fs::path>{a, b, c, d}));
  EXPECT_EQ(messages_, QStringList({"File: " + q(a) + " have been imported!",
                                    "File: " + q(b) + " have been imported!"}));
  // Dropping the folder again (or handing it over) adds nothing new.
  messages_.clear();
  // All four documents are already listed, so four messages come back; notes.txt adds none.
  left()->addPaths({q(dir_.path()), q(dir_ / "notes.txt")});
  EXPECT_EQ(messages_.size(), 4);
  expectListMatchesGrid();

  // With files listed and no job, every command works.
  for (const auto& [command, enabled] : enabledCommands()) {
    EXPECT_TRUE(enabled) << CommandInfoOf(command).text;
  }
  // These are present but hidden, which is why enabledCommands leaves them out.
  EXPECT_FALSE(window_.action(Command::CheckNewVersion)->isVisible());
  EXPECT_FALSE(window_.action(Command::MakerSite)->isVisible());
}

TEST_F(MainWindowTest, RemoveAndSelectionCommands) {
  for (const char* name : {"0.pdf", "1.pdf", "2.pdf", "3.pdf", "4.pdf"}) {
    left()->addFile(sample(name));
  }
  CFileGrid* grid = left()->grid();
  // One character per row, x for marked and . for not, so a whole selection compares as one
  // string.
  auto marks = [grid] {
    std::string text;
    for (int row = 0; row < grid->rowCount(); ++row) {
      text += grid->isMarked(row) ? 'x' : '.';
    }
    return text;
  };
  struct Step {
    Command command;
    int highlightRow;  // -1: leave the highlight
    const char* marks;
  };
  // Traced from all five rows marked: clear, invert back to all, clear, mark only highlighted row
  // 3, invert so that only row 3 is unmarked, then mark all.
  const Step steps[] = {
      {Command::ClearAllSelected, -1, "....."}, {Command::InvertSelect, -1, "xxxxx"},
      {Command::ClearAllSelected, -1, "....."}, {Command::SelectCurrent, 3, "...x."},
      {Command::InvertSelect, -1, "xxx.x"},     {Command::SelectAll, -1, "xxxxx"},
  };
  for (const Step& step : steps) {
    if (step.highlightRow >= 0) {
      grid->setCurrentCell(step.highlightRow, 1);
    }
    window_.action(step.command)->trigger();
    EXPECT_EQ(marks(), step.marks) << CommandInfoOf(step.command).text;
  }

  // Rows 2 to 4 (1 to 3 counting from 0) highlighted go together, paths with them.
  left()->log()->setPlainText("summary");
  grid->clearSelection();
  // Rows 1 to 3 are highlighted across every column while all five rows are marked, so the result
  // shows that Remove Selected follows the highlight, not the marks.
  grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, CFileGrid::kColumnCount - 1), true);
  window_.action(Command::RemoveSelected)->trigger();
  EXPECT_EQ(left()->files().files(), (std::vector<fs::path>{dir_ / "0.pdf", dir_ / "4.pdf"}));
  expectListMatchesGrid();
  EXPECT_TRUE(left()->log()->toPlainText().isEmpty());

  // Open File Directory names the folder and opens it; Open with Associated App the file.
  grid->setCurrentCell(1, 1);
  window_.action(Command::OpenFileDirectory)->trigger();
  window_.action(Command::OpenWithApp)->trigger();
  // Open File Directory both names the folder in a message and hands it to the desktop; Open with
  // Associated App only hands over the file.
  EXPECT_EQ(messages_, QStringList({q(dir_.path())}));
  EXPECT_EQ(opened_, (std::vector<fs::path>{dir_.path(), dir_ / "4.pdf"}));

  window_.action(Command::RemoveAll)->trigger();
  EXPECT_TRUE(left()->files().files().empty());
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_FALSE(window_.action(Command::StartConvert)->isEnabled());
}

TEST_F(MainWindowTest, SummaryOfAClickedRow) {
  const fs::path file = sample("report.pdf");
  // A header with no body, so opening it fails.
  test::writeFile(dir_ / "broken.pdf", "%PDF-1.4 nothing here");
  left()->addFile(file);
  left()->addFile(dir_ / "broken.pdf");
  CFileGrid* grid = left()->grid();
  // Clicking column 1 of row 0 asks for that file's summary, which is written after the click
  // returns; the wait keeps the line checks below from reading a partial log.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(0, 1)).center());
  ASSERT_TRUE(test::waitUntil([&] { return left()->log()->toPlainText().contains("Commenting"); }));

  const int pages = qpdfPageCount(file);
  // Fails rather than skips when qpdf is missing, since the page count has no other reference.
  ASSERT_GT(pages, 0) << "qpdf is missing or cannot read " << file;
  const QStringList lines = left()->log()->toPlainText().split('\n');
  ASSERT_GE(lines.size(), 13);
  EXPECT_EQ(lines[0], q(file));
  EXPECT_EQ(lines[1], "Summary:");
  // Whole kilobytes by integer division, then the exact count: a 123456-byte file shows 120 KB,
  // followed by its byte count written with thousands separators.
  EXPECT_EQ(lines[2], "\tFile Size: " + QString::number(fs::file_size(file) / 1024) + " KB (" +
                          QString::fromStdString(WithThousandsSeparators(fs::file_size(file))) +
                          " Bytes)");
  EXPECT_TRUE(lines.contains("\tNumber of Pages: " + QString::number(pages)));
  EXPECT_TRUE(lines.contains("PDF Security:"));

  // The look of each kind of line.
  QTextDocument* log = left()->log()->document();
  auto formatOfLine = [log](int line) {
    // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
    // steps right to read the line's first character rather than the start of the block.
    QTextCursor cursor(log->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::Right);
    return cursor.charFormat();
  };
  EXPECT_EQ(formatOfLine(0).foreground().color(), QColor(0, 0, 0xC0));
  EXPECT_GE(formatOfLine(0).fontWeight(), QFont::Bold);
  for (int heading : {1, 4, 8}) {
    EXPECT_TRUE(formatOfLine(heading).fontUnderline()) << lines[heading].toStdString();
    EXPECT_GE(formatOfLine(heading).fontWeight(), QFont::Bold) << lines[heading].toStdString();
  }
  EXPECT_EQ(formatOfLine(2).foreground().color(), QColor(0, 0, 0));
  EXPECT_LT(formatOfLine(2).fontWeight(), QFont::Bold);
  EXPECT_FALSE(formatOfLine(2).fontUnderline());

  // With "All Pages" the end page shows the document's page count.
  EXPECT_EQ(qobject_cast<QSpinBox*>(right()->editor(4))->value(), std::min(pages, 1000));

  // A file that does not open says why.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(1, 1)).center());
  // For a file that does not open, the reason comes through the message prompt, while the log
  // still starts with the path.
  ASSERT_TRUE(test::waitUntil([&] { return !messages_.isEmpty(); }));
  EXPECT_EQ(messages_.front(), "broken.pdf: a PDF document damaged beyond repair.");
  EXPECT_TRUE(left()->log()->toPlainText().startsWith(q(dir_ / "broken.pdf")));
}

TEST_F(MainWindowTest, PasswordCellsHideTheirTextAndReachTheJob) {
  const fs::path locked = dir_ / "locked.pdf";
  // An encrypted corpus file whose user password the cases below give as view.
  fs::copy_file(test::corpusDir() / "encrypted" / "qpdf-enc-R2-V1-U_view-O_master.pdf", locked);
  left()->addFile(locked);
  CFileGrid* grid = left()->grid();
  grid->item(0, CFileGrid::kUserPassword)->setText("view");
  auto* delegate =
      qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForColumn(CFileGrid::kUserPassword));
  ASSERT_NE(delegate, nullptr);
  // Four characters show as four bullets, U+2022.
  EXPECT_EQ(delegate->displayText(QString("view"), QLocale()), QString(4, QChar(0x2022)));

  struct Case {
    const char* userPassword;
    const char* logContains;
  };
  // The right password, no password and a wrong one each leave their own line in the log.
  const Case cases[] = {
      {"view", "the document opens, but this build cannot extract its pages yet"},
      {"", "protected by a password"},
      {"wrong", "the password given does not open it"},
  };
  for (const Case& c : cases) {
    grid->item(0, CFileGrid::kUserPassword)->setText(c.userPassword);
    left()->log()->clear();
    window_.action(Command::StartConvert)->trigger();
    // Waiting for the job to end first lets the next case start a new job.
    ASSERT_TRUE(test::waitUntil([&] { return !left()->isConverting(); }));
    ASSERT_TRUE(test::waitUntil([&] {
      return left()->log()->toPlainText().contains(c.logContains);
    })) << c.userPassword
        << ": " << left()->log()->toPlainText().toStdString();
  }
}

TEST_F(MainWindowTest, OptionTreeReadsBackIntoOptionsAndTheSettingsFile) {
  // Editors are addressed by their index in the tree; the expected fields further down show which
  // option each one sets.
  auto combo = [this](int item) { return qobject_cast<QComboBox*>(right()->editor(item)); };
  auto spin = [this](int item) { return qobject_cast<QSpinBox*>(right()->editor(item)); };
  // Enabling rules as the user meets them.
  EXPECT_FALSE(spin(3)->isEnabled());
  combo(2)->setCurrentIndex(1);
  EXPECT_TRUE(spin(3)->isEnabled());
  spin(3)->setValue(3);
  spin(4)->setValue(5);
  auto* title = qobject_cast<QLineEdit*>(right()->editor(10));
  EXPECT_FALSE(title->isEnabled());
  EXPECT_EQ(title->text(), "PDF Document Title");
  combo(9)->setCurrentIndex(1);
  ASSERT_TRUE(title->isEnabled());
  title->clear();
  QTest::keyClicks(title, "My Site");
  EXPECT_FALSE(combo(18)->isEnabled());
  combo(17)->setCurrentIndex(2);
  EXPECT_TRUE(combo(18)->isEnabled());
  combo(18)->setCurrentIndex(1);
  EXPECT_FALSE(spin(28)->isEnabled());
  combo(27)->setCurrentIndex(1);
  EXPECT_TRUE(spin(28)->isEnabled());
  spin(28)->setValue(55);
  combo(29)->setCurrentIndex(0);
  combo(26)->setCurrentIndex(0);
  // A colour through its picker's automatic colour.
  app_.options().linksColor = 0x00563412;
  // A snapshot taken before the tree is read back, holding the fields this test does not edit.
  const ConvertOptions edited = app_.options();
  right()->fillOptionTree();
  auto* links = qobject_cast<QToolButton*>(right()->editor(14));
  EXPECT_EQ(links->text(), "#123456");
  links->menu()->actions().front()->trigger();
  EXPECT_EQ(links->text(), "#3300FF");

  // From the edits above: combo 2 gives pageRange, spins 3 and 4 the pages, combo 9 and the title
  // field the title, combos 17 and 18 the frame structure and output mode, combo 27 and spin 28
  // the image format and quality, and combos 29 and 26 the grayscale and ignore-images settings.
  ConvertOptions expected = edited;
  expected.pageRange = 1;
  expected.startPage = 3;
  expected.endPage = 5;
  expected.outputTitle = 1;
  expected.customTitle = "My Site";
  expected.frameStructure = 2;
  expected.outputMode = 1;
  expected.imagesFormat = 1;
  expected.jpegQuality = 55;
  expected.jpegGrayScale = 0;
  expected.ignoreImages = 0;
  expected.linksColor = 0x00FF0033;
  right()->readOptionTree();
  EXPECT_EQ(app_.options(), expected);
  // Saved and loaded back into a fresh ConvertOptions for a round trip, then the raw file text is
  // checked for two keys as written.
  ASSERT_TRUE(app_.saveSettings());
  ConvertOptions saved;
  LoadSettings(saved, app_.settingsPath());
  EXPECT_EQ(saved, expected);
  const std::string text = test::readFile(app_.settingsPath());
  EXPECT_NE(text.find("Custom Title=My Site"), std::string::npos) << text;
  EXPECT_NE(text.find("IgnoreImages=0"), std::string::npos) << text;

  // Reset All Options: No keeps everything, Yes brings the defaults into options and tree.
  answer_ = false;
  window_.action(Command::ResetOptions)->trigger();
  EXPECT_EQ(app_.options(), expected);
  answer_ = true;
  window_.action(Command::ResetOptions)->trigger();
  EXPECT_EQ(app_.options(), ConvertOptions{});
  // Back to the default quality of 70, and disabled again as it was before combo 27 was changed.
  EXPECT_EQ(spin(28)->value(), 70);
  EXPECT_FALSE(spin(28)->isEnabled());
}

TEST_F(MainWindowTest, StartAndStopAJobWhileTheContextMenuGreys) {
  for (const char* name : {"one.pdf", "two.pdf", "three.pdf"}) {
    left()->addFile(sample(name));
  }
  window_.action(Command::StartConvert)->trigger();
  // Until the worker's end reaches the window, the job runs: the list commands are greyed
  // in the grid's menu; Stop and the two open commands are not.
  ASSERT_TRUE(left()->isConverting());
  window_.updateActions();
  std::map<QString, bool> menu;
  // Collected by menu text with separators skipped, so one map comparison checks all twelve
  // entries.
  for (QAction* action : window_.contextMenu()->actions()) {
    if (!action->isSeparator()) {
      menu[action->text()] = action->isEnabled();
    }
  }
  const std::map<QString, bool> expected = {
      {"&Open File...", false},       {"Open &Directory...", false},
      {"Open File Directory", true},  {"Open with Associated App", true},
      {"Remove Selected", false},     {"Remove All", false},
      {"Select Current Item", false}, {"Select All Items", false},
      {"Clear All Selected", false},  {"Invert Select", false},
      {"Start Convert", false},       {"Stop Convert", true},
  };
  EXPECT_EQ(menu, expected);
  for (Command command : {Command::OpenFile, Command::OpenDirectory, Command::RemoveSelected,
                          Command::ClearAllSelected, Command::StartConvert}) {
    // The left view's own buttons follow the same greying as the menu.
    EXPECT_FALSE(left()->button(command)->isEnabled()) << CommandInfoOf(command).text;
  }
  EXPECT_TRUE(left()->button(Command::StopConvert)->isEnabled());

  window_.action(Command::StopConvert)->trigger();
  // The caption changes as soon as Stop is asked for, before the worker has ended.
  EXPECT_EQ(left()->fileBar()->format(), "Convert stopped.");
  // The worker may have handled the last file before it saw the request; the batch then
  // ends as finished, as a stop during the last page does.
  ASSERT_TRUE(test::waitUntil([&] {
    const QString caption = left()->fileBar()->format();
    return !left()->isConverting() &&
           (caption == "Convert stopped." || caption == "Convert finished.");
  }));
  EXPECT_TRUE(left()->button(Command::StartConvert)->isEnabled());

  // A whole batch: every file is handled and the captions say so.
  left()->log()->clear();
  window_.action(Command::StartConvert)->trigger();
  ASSERT_TRUE(test::waitUntil([&] {
    return !left()->isConverting() && left()->fileBar()->format() == "Convert finished.";
  }));
  // One Skipped line for each of the three listed files.
  EXPECT_EQ(left()->log()->toPlainText().count("Skipped"), 3);
  // The list survives a finished batch, so Remove All still applies.
  EXPECT_TRUE(window_.action(Command::RemoveAll)->isEnabled());
}

}  // namespace
}  // namespace qv
