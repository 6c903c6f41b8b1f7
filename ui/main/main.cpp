// quorvane: the desktop window.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSplashScreen>
#include <QStyleFactory>
#include <QTimer>

#include <pthread.h>
#include <signal.h>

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
// How often the window looks for a request to end (SIGTERM, SIGINT, SIGHUP).
constexpr int kSignalPollMilliseconds = 200;

}  // namespace

int main(int argc, char** argv) {
  qv::installOutOfMemoryHandler();
  // A request to end from the session or the terminal closes the window the normal way, so
  // the job stops and the settings are saved. The signals are blocked here, before any
  // thread starts, and picked up by a timer: no handler runs inside Qt.
  sigset_t endSignals;
  sigemptyset(&endSignals);
  sigaddset(&endSignals, SIGTERM);
  sigaddset(&endSignals, SIGINT);
  sigaddset(&endSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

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

  const std::filesystem::path appDirectory = qv::AppDirectory(qv::ExecutableDirectory());
  const std::filesystem::path settingsPath =
      qv::SettingsFilePath(appDirectory, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));

  // One window per user and settings file: hand the files to a running one and end.
  qv::SingleInstance instance(
      qv::SingleInstance::DefaultName(QString::fromStdString(settingsPath.string())));
  if (instance.handOver(files, 500)) {
    return 0;
  }
  instance.listen();

  qv::CConverterApp app(appDirectory, settingsPath);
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
  QTimer endWatch;
  QObject::connect(&endWatch, &QTimer::timeout, &window, [&endSignals] {
    const timespec now{0, 0};
    if (sigtimedwait(&endSignals, nullptr, &now) > 0) {
      QApplication::closeAllWindows();  // dialogs too, then the main window
    }
  });
  endWatch.start(kSignalPollMilliseconds);
  const int status = application.exec();
  app.saveSettings();
  return status;
}
