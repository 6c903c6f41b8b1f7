/*
 * Builds the main window: a splitter holding the left view (file list and job) and the right view
 * (option tree), one QAction per entry of Commands(), the File, Edit and Help menus, and the
 * grid's context menu. Every action calls runCommand. It handles option reset, exit and the Help
 * commands itself and hands all other commands to the left view. After each command, updateActions
 * asks the left view's canRun whether each action is enabled. The left view's stateChanged signal,
 * the Edit menu opening and the context menu request refresh that enabling too. Desktop opens and
 * the reset question go through the left view's Prompts, so tests can answer them.
 */
#include "ui/CMainFrame.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QUrl>

#include <system_error>

#include "ui/CAboutDialog.h"
#include "ui/CConverterApp.h"
#include "ui/CLeftView.h"
#include "ui/CRightView.h"
#include "ui/CTipDialog.h"
#include "ui/Icons.h"

namespace qv {

namespace {

const QColor kBackground(0xE3, 0xF6, 0xFD);
constexpr int kLeftColumnWidth = 640;

}  // namespace

// Each address comes from a build macro. An empty update or maker address hides its Help item, and
// an empty help address falls back to the README.
HelpAddresses HelpAddresses::FromBuild() {
  return {QV_HELP_URL, QV_UPDATE_URL, QV_MAKER_URL, QV_SUPPORT_EMAIL};
}

CMainFrame::CMainFrame(CConverterApp& app, HelpAddresses addresses, QWidget* parent)
    : QMainWindow(parent), app_(app), addresses_(std::move(addresses)) {
  setWindowTitle(kTitle);
  setWindowIcon(MakeIcon(IconKind::Application));
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  setPalette(palette);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  left_ = new CLeftView(app_, splitter_);
  right_ = new CRightView(app_, splitter_);
  splitter_->addWidget(left_);
  splitter_->addWidget(right_);
  splitter_->setChildrenCollapsible(false);
  // Stretch 0 for the left view and 1 for the option tree: when the window is resized, only the
  // option tree's width changes.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  // Starting widths: 640 for the left view and the rest of the minimum width, 880 - 640 = 240, for
  // the option tree.
  splitter_->setSizes({kLeftColumnWidth, kMinimumWidth - kLeftColumnWidth});
  setCentralWidget(splitter_);

  // Lets the left view copy the tree into the options before a job, and show a clicked document's
  // page count, without knowing CRightView.
  left_->setOptionHooks(
      {[this] { right_->readOptionTree(); }, [this](int pages) { right_->showPageCount(pages); }});
  buildMenus();
  connect(left_, &CLeftView::stateChanged, this, &CMainFrame::updateActions);
  connect(left_, &CLeftView::contextMenuWanted, this, [this](const QPoint& at) {
    updateActions();
    // The menu is refreshed first so its greying matches the current state. Shifting it left by
    // its own width puts its right edge at the click.
    contextMenu_->popup(at - QPoint(contextMenu_->sizeHint().width(), 0));
  });
  updateActions();
  // Starting size is 1000 x 660, larger than the minimum.
  resize(kMinimumWidth + 120, kMinimumHeight + 95);
}

void CMainFrame::buildMenus() {
  for (const CommandInfo& info : Commands()) {
    auto* action = new QAction(info.text, this);
    // Commands with no key get no shortcut.
    if (!info.key.isEmpty()) {
      action->setShortcut(info.key);
    }
    if (info.leftViewKey) {
      // The left view takes these keys; elsewhere (the option tree's editors) they type.
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      // Added to the left view, so the shortcut fires only while focus is within the left view or
      // its children.
      left_->addAction(action);
    } else {
      addAction(action);
    }
    const Command command = info.command;
    // The command is captured by value, so each action runs its own command.
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    // action() looks commands up with at(), which throws for any command not listed in Commands().
    actions_[command] = action;
  }
  action(Command::CheckNewVersion)->setVisible(!addresses_.update.isEmpty());
  action(Command::MakerSite)->setVisible(!addresses_.maker.isEmpty());

  QMenu* file = menuBar()->addMenu("&File");
  file->addAction(action(Command::OpenFile));
  file->addAction(action(Command::OpenDirectory));
  file->addSeparator();
  file->addAction(action(Command::ResetOptions));
  file->addSeparator();
  file->addAction(action(Command::Exit));

  const Command editCommands[] = {Command::OpenFileDirectory, Command::OpenWithApp,
                                  Command::RemoveSelected,    Command::RemoveAll,
                                  Command::SelectCurrent,     Command::SelectAll,
                                  Command::ClearAllSelected,  Command::InvertSelect,
                                  Command::StartConvert,      Command::StopConvert};
  QMenu* edit = menuBar()->addMenu("&Edit");
  contextMenu_ = new QMenu(this);
  // Both menus share the same QAction objects, so one setEnabled call greys an item in both menus.
  for (QMenu* menu : {edit, contextMenu_}) {
    // Open File and Open Directory lead the grid's menu, as the File menu's first items.
    if (menu == contextMenu_) {
      menu->addAction(action(Command::OpenFile));
      menu->addAction(action(Command::OpenDirectory));
      menu->addSeparator();
    }
    for (Command command : editCommands) {
      // These commands begin a new group, so each gets a separator before it.
      if (command == Command::RemoveSelected || command == Command::SelectCurrent ||
          command == Command::StartConvert) {
        menu->addSeparator();
      }
      menu->addAction(action(command));
    }
  }
  // The Edit menu's items are re-enabled at the moment it opens, not only when a command runs.
  connect(edit, &QMenu::aboutToShow, this, &CMainFrame::updateActions);

  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(action(Command::OnlineHelp));
  help->addAction(action(Command::TipOfTheDay));
  help->addSeparator();
  help->addAction(action(Command::TellFriend));
  help->addAction(action(Command::CheckNewVersion));
  help->addAction(action(Command::MakerSite));
  help->addSeparator();
  help->addAction(action(Command::About));
}

void CMainFrame::updateActions() {
  for (const auto& [command, action] : actions_) {
    action->setEnabled(left_->canRun(command));
  }
}

void CMainFrame::runCommand(Command command) {
  switch (command) {
    case Command::ResetOptions:
      resetOptions();
      break;
    case Command::Exit:
      close();
      break;
    case Command::OnlineHelp: {
      // The build's help page, else the README that ships beside the program's data.
      std::error_code ec;
      const std::filesystem::path readme = app_.appDirectory() / "README.md";
      if (!addresses_.help.isEmpty()) {
        left_->prompts().openWithDesktop(addresses_.help.toStdString());
      } else if (std::filesystem::exists(readme, ec)) {
        left_->prompts().openWithDesktop(readme);
      }
      break;
    }
    case Command::TellFriend:
      // The mailto address has no recipient, so the desktop mail program lets the user fill one
      // in.
      left_->prompts().openWithDesktop(recommendationMail().toStdString());
      break;
    case Command::CheckNewVersion:
      left_->prompts().openWithDesktop(addresses_.update.toStdString());
      break;
    case Command::MakerSite:
      left_->prompts().openWithDesktop(addresses_.maker.toStdString());
      break;
    case Command::About:
      showAbout();
      break;
    case Command::TipOfTheDay:
      showTipOfTheDay();
      break;
    // File-list, selection and job commands go to the left view, which also decides when they are
    // enabled.
    default:
      left_->run(command);
      break;
  }
  // Runs after every command, since one may have changed the list or the job.
  updateActions();
}

QString CMainFrame::recommendationMail() const {
  QString body =
      "Hello,\n\nI use Quorvane to turn PDF documents into web sites that any browser shows: "
      "every page keeps its text as text, with a page list, bookmarks and navigation.\n";
  if (!addresses_.maker.isEmpty()) {
    body += "\nYou can find it at " + addresses_.maker + "\n";
  }
  // Subject and body are percent-encoded, so spaces and newlines survive inside the mailto link.
  return "mailto:?subject=" + QString(QUrl::toPercentEncoding("Invitation from Quorvane")) +
         "&body=" + QString(QUrl::toPercentEncoding(body));
}

void CMainFrame::resetOptions() {
  // The reset question goes through Prompts::ask. The true or false result of resetOptions is not
  // used here.
  right_->resetOptions([this](const std::string& question) {
    return left_->prompts().ask(this, QString::fromStdString(question));
  });
}

void CMainFrame::showAbout() {
  CAboutDialog about(kTitle, addresses_.maker, addresses_.supportEmail, this);
  about.exec();
}

void CMainFrame::showTipOfTheDay() {
  // Tips come from tips.txt in the application directory. The settings path is passed along as
  // well.
  CTipDialog tips(app_.appDirectory() / "tips.txt", app_.settingsPath(), this);
  tips.exec();
}

void CMainFrame::activate(const QStringList& files) {
  if (isMinimized()) {
    showNormal();
  }
  show();
  raise();
  activateWindow();
  // While a job runs, handed-over paths are dropped and the list stays unchanged.
  if (!left_->isConverting()) {
    left_->addPaths(files);
  }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A running job is stopped before the close is accepted.
  if (left_->isConverting()) {
    left_->run(Command::StopConvert);
  }
  event->accept();
}

}  // namespace qv
