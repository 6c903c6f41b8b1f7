#pragma once

// The main window: the menu bar, a splitter with the file-list side (CLeftView) and the
// option tree (CRightView), one action per command with its key, the file grid's context
// menu, and the Help commands. Commands of the file list and the job go to the left view,
// which also says when each is enabled. User-interface thread only.

#include <QMainWindow>
#include <QSplitter>

#include <map>

#include "ui/Commands.h"

class QAction;
class QMenu;

namespace qv {

class CConverterApp;
class CLeftView;
class CRightView;

// Web and mail addresses the build gives the Help menu and the About box; an empty
// address hides its item.
struct HelpAddresses {
  QString help;
  QString update;
  QString maker;
  QString supportEmail;
  static HelpAddresses FromBuild();
};

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 880;
  static constexpr int kMinimumHeight = 565;
  static constexpr const char* kTitle = "Quorvane 2.0";

  CMainFrame(CConverterApp& app, HelpAddresses addresses, QWidget* parent = nullptr);

  // A later start handed over its files: come to the front and import them.
  void activate(const QStringList& files);

  CLeftView* leftView() const { return left_; }
  CRightView* rightView() const { return right_; }
  QAction* action(Command command) const { return actions_.at(command); }
  // The grid's context menu as it would show now (tests look at its greying).
  QMenu* contextMenu() const { return contextMenu_; }
  void updateActions();

  void showAbout();
  void showTipOfTheDay();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void runCommand(Command command);
  void resetOptions();
  QString recommendationMail() const;

  CConverterApp& app_;
  HelpAddresses addresses_;
  QSplitter* splitter_;
  CLeftView* left_;
  CRightView* right_;
  std::map<Command, QAction*> actions_;
  QMenu* contextMenu_;
};

}  // namespace qv
