#include "ui/QtJobObserver.h"

#include <QFile>
#include <QMetaObject>

#include "ui/CLeftView.h"

namespace qv {

namespace {

void setBar(QProgressBar* bar, int percent, const std::string& caption) {
  bar->setValue(percent);
  bar->setFormat(QString::fromStdString(caption));
}

}  // namespace

void QtJobObserver::controlsEnabled(bool enabled) {
  CLeftView* view = &view_;
  QMetaObject::invokeMethod(
      view, [view, enabled] { view->jobControlsEnabled(enabled); }, Qt::QueuedConnection);
}

void QtJobObserver::pageProgress(int percent, const std::string& caption) {
  CLeftView* view = &view_;
  QMetaObject::invokeMethod(
      view, [view, percent, caption] { setBar(view->pageBar(), percent, caption); },
      Qt::QueuedConnection);
}

void QtJobObserver::fileProgress(int percent, const std::string& caption) {
  CLeftView* view = &view_;
  QMetaObject::invokeMethod(
      view, [view, percent, caption] { setBar(view->fileBar(), percent, caption); },
      Qt::QueuedConnection);
}

void QtJobObserver::message(const std::string& text) {
  CLeftView* view = &view_;
  QMetaObject::invokeMethod(
      view, [view, text] { view->prompts().message(view, QString::fromStdString(text)); },
      Qt::QueuedConnection);
}

void QtJobObserver::fileSkipped(const std::filesystem::path& file, const std::string& reason) {
  // The window has no line for each skipped file in a box of its own: the log collects
  // them, so a batch of many unreadable files does not raise a box per file.
  CLeftView* view = &view_;
  const QString line = QString::fromStdString(file.string() + ": " + reason).toHtmlEscaped();
  QMetaObject::invokeMethod(
      view,
      [view, line] {
        view->log()->append("<span style=\"color:#c00000\">Skipped " + line + "</span>");
      },
      Qt::QueuedConnection);
}

void QtJobObserver::fileFailed(const std::filesystem::path& file, const FileStatus& status) {
  // The log keeps the line; the box tells at once that the site is not complete (a document
  // stops at its first failed file, so there is one box per document at most).
  CLeftView* view = &view_;
  const std::string text =
      file.string() + ": cannot write " + status.path.string() + ": " + status.reason;
  const QString line = QString::fromStdString(text).toHtmlEscaped();
  const QString box =
      QString::fromStdString("Create file error [" + status.path.string() + "]: " + status.reason);
  QMetaObject::invokeMethod(
      view,
      [view, line, box] {
        view->log()->append("<span style=\"color:#c00000\">Failed " + line + "</span>");
        view->prompts().message(view, box);
      },
      Qt::QueuedConnection);
}

void QtJobObserver::resultReady(const std::filesystem::path& target, bool /*folder*/) {
  CLeftView* view = &view_;
  QMetaObject::invokeMethod(
      view, [view, target] { view->jobResult(target); }, Qt::QueuedConnection);
}

void QtJobObserver::discardFile(const std::filesystem::path& file) {
  QFile leftover(QString::fromStdString(file.string()));
  if (!leftover.moveToTrash()) {
    JobObserver::discardFile(file);
  }
}

}  // namespace qv
