// Saves a picture of the window: qv_window_screenshot OUTPUT.png ROW FILE...
// lists the files, clicks row ROW (from 0) so its summary fills the log, and saves the
// window as it is drawn on the display (run it under Xvfb for a clean, fixed-size screen).

#include <QApplication>
#include <QElapsedTimer>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "app/SettingsFile.h"
#include "ui/CConverterApp.h"
#include "ui/CLeftView.h"
#include "ui/CMainFrame.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: qv_window_screenshot OUTPUT.png ROW FILE...\n");
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  // Default options, whatever the user's settings say.
  QTemporaryDir settings;
  qv::CConverterApp app(qv::AppDirectory(qv::ExecutableDirectory() / ".." / "bin"),
                        settings.filePath("Settings.ini").toStdString());
  qv::CMainFrame window(app, qv::HelpAddresses::FromBuild());
  window.resize(1000, 660);
  window.show();
  QStringList files;
  for (int i = 3; i < argc; ++i) {
    files << QString::fromLocal8Bit(argv[i]);
  }
  window.leftView()->addPaths(files);
  bool shown = false;
  QObject::connect(window.leftView(), &qv::CLeftView::summaryShown, [&shown] { shown = true; });
  const int row = std::atoi(argv[2]);
  window.leftView()->grid()->selectRow(row);
  window.leftView()->showSummary(row);
  QElapsedTimer timer;
  timer.start();
  while ((!shown || timer.elapsed() < 1000) && timer.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
