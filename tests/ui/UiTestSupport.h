#pragma once

// What the window tests share: one QApplication for the whole program (offscreen unless a
// display is chosen), and a wait that keeps the event loop turning until a condition holds.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace qv::test {

// Processes events until done() holds or timeoutMs pass; returns done().
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

}  // namespace qv::test
