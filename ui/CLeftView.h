#pragma once

// The left-hand side of the window: the file grid, the six buttons, the log and the two
// progress bars with their labels, laid out by hand on every resize. It carries out the
// file-list commands, writes a clicked file's summary into the log, and drives the
// conversion job of app/ through its observer.
//
// Dialogs, questions and the desktop opener go through Prompts so that tests can answer
// them; the defaults show real dialogs and run xdg-open. User-interface thread only; the
// job's worker reaches the view only through queued calls.

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/InputFileList.h"
#include "ui/CFileGrid.h"
#include "ui/Commands.h"

namespace qv {

class CConverterApp;
class ConversionJob;
class DocumentSource;
class JobObserver;
class SiteOutput;

class CLeftView : public QWidget {
  Q_OBJECT

 public:
  struct Prompts {
    std::function<QStringList(QWidget*)> chooseFiles;
    std::function<QString(QWidget*)> chooseFolder;
    std::function<void(QWidget*, const QString&)> message;
    std::function<bool(QWidget*, const QString&)> ask;  // a Yes/No question
    std::function<void(const std::filesystem::path&)> openWithDesktop;
  };
  // Hooks into the option tree: copy the tree into the options before a job, and show a
  // document's page count as the end page.
  struct OptionHooks {
    std::function<void()> readOptionTree;
    std::function<void(int pageCount)> showPageCount;
  };

  static constexpr const char* kWaitingCaption = "Waiting for converting.";

  CLeftView(CConverterApp& app, QWidget* parent = nullptr);
  ~CLeftView() override;

  bool canRun(Command command) const;
  void run(Command command);

  // Adds dropped or handed-over files and folders: PDF files directly, folders with every
  // PDF file below them.
  void addPaths(const QStringList& paths);
  // The one way a file enters the list; a file already listed gets the duplicate message.
  bool addFile(const std::filesystem::path& file);
  void showSummary(int row);

  bool isConverting() const { return job_ != nullptr; }
  Prompts& prompts() { return prompts_; }
  void setOptionHooks(OptionHooks hooks) { hooks_ = std::move(hooks); }

  // For the window's context menu and for tests.
  CFileGrid* grid() const { return grid_; }
  QTextEdit* log() const { return log_; }
  QProgressBar* pageBar() const { return pageBar_; }
  QProgressBar* fileBar() const { return fileBar_; }
  QPushButton* button(Command command) const;
  const InputFileList& files() const { return list_; }

 signals:
  // The list or the job changed: command enabling may differ.
  void stateChanged();
  // The summary of a clicked row is in the log (tests wait for it).
  void summaryShown();
  // A job ended (finished, stopped or at a range error).
  void jobEnded();
  void contextMenuWanted(const QPoint& globalPos);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void openFile();
  void openDirectory();
  void importFolder(const std::filesystem::path& folder);
  void removeSelected();
  void removeAll();
  void startConvert();
  void stopConvert();
  void endJob();
  int lastHighlightedRow() const;
  void resetProgress(const QString& caption);
  void updateButtons();
  void layoutChildren();

  // Called on this thread through queued calls from the job's observer.
  friend class QtJobObserver;
  void jobControlsEnabled(bool enabled);
  void jobResult(const std::filesystem::path& target);

  CConverterApp& app_;
  Prompts prompts_;
  OptionHooks hooks_;
  InputFileList list_;
  CFileGrid* grid_;
  QTextEdit* log_;
  QLabel* currentLabel_;
  QLabel* totalLabel_;
  QProgressBar* pageBar_;
  QProgressBar* fileBar_;
  std::vector<std::pair<Command, QPushButton*>> buttons_;

  // The running job and what it borrows; the worker is joined before they go.
  std::unique_ptr<DocumentSource> source_;
  std::unique_ptr<SiteOutput> site_;
  std::unique_ptr<JobObserver> observer_;
  std::unique_ptr<ConversionJob> job_;

  // Summaries read on worker threads; only the latest one reaches the log.
  QList<QPointer<QThread>> summaryThreads_;
  int summaryGeneration_ = 0;
};

}  // namespace qv
