// quorvane: the desktop window.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSplashScreen>
#include <QStyleFactory>
#include <QTimer>

#include <cstdlib>

#include "app/SettingsFile.h"
#include "pdf/core/Memory.h"
#include "ui/CConverterApp.h"
#include "ui/CLeftView.h"
#include "ui/CMainFrame.h"
#include "ui/Icons.h"
#include "ui/SingleInstance.h"
#include "ui/TipOfTheDay.h"

namespace {

// How long the splash stays unless a key or a click closes it first.
constexpr int kSplashMilliseconds = 750;

}  // namespace

int main(int argc, char** argv) {
  qv::installOutOfMemoryHandler();
  QApplication application(argc, argv);
  QApplication::setApplicationName("quorvane");
  QApplication::setApplicationDisplayName("Quorvane");
  QApplication::setDesktopFileName("quorvane");
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setWindowIcon(qv::MakeIcon(qv::IconKind::Application));

  // The arguments: files and folders to list; --no-splash skips the splash window.
  bool splash = true;
  QStringList files;
  const QStringList arguments = QApplication::arguments().mid(1);
  for (const QString& argument : arguments) {
    if (argument == "--no-splash") {
      splash = false;
    } else {
      files << QFileInfo(argument).absoluteFilePath();
    }
  }

  // One window per user: hand the files to a running one and end.
  qv::SingleInstance instance(qv::SingleInstance::DefaultName());
  if (instance.handOver(files, 500)) {
    return 0;
  }
  instance.listen();

  const std::filesystem::path appDirectory =
      qv::CConverterApp::findAppDirectory(qv::ExecutableDirectory());
  qv::CConverterApp app(
      appDirectory,
      qv::SettingsFilePath(appDirectory, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
  qv::CMainFrame window(app, qv::HelpAddresses::FromBuild());
  QObject::connect(&instance, &qv::SingleInstance::activated, &window, &qv::CMainFrame::activate);

  std::unique_ptr<QSplashScreen> splashWindow;
  if (splash) {
    splashWindow = std::make_unique<QSplashScreen>(qv::DrawSplash(qv::CMainFrame::kTitle));
    splashWindow->show();
    QTimer::singleShot(kSplashMilliseconds, splashWindow.get(), &QWidget::close);
  }
  window.show();
  if (QScreen* screen = window.screen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
  window.leftView()->addPaths(files);
  if (qv::TipOfTheDay(app.appDirectory() / "tips.txt", app.settingsPath()).showAtStartup()) {
    QTimer::singleShot(splash ? kSplashMilliseconds : 0, &window, &qv::CMainFrame::showTipOfTheDay);
  }
  const int status = application.exec();
  app.saveSettings();
  return status;
}
