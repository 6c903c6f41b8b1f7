/*
 * Runs the left pane: the file grid on top, the summary log below, and the command buttons and two
 * progress bars along the bottom. The path list list_ and the grid are changed together and kept
 * row for row in step. Every command goes through run, which first checks canRun, and
 * updateButtons enables each button by that same check. Clicking a row reads the document's
 * summary on a worker QThread and posts the result back, keeping only the newest one. A conversion
 * owns a ConversionJob plus the source, site and observer it refers to, and endJob releases them
 * all together.
 */
#include "ui/CLeftView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QResizeEvent>

#include "app/BridgeDocumentSource.h"
#include "app/ConversionJob.h"
#include "app/DesktopOpener.h"
#include "app/DocumentSummary.h"
#include "app/HtmlSiteOutput.h"
#include "ui/CConverterApp.h"
#include "ui/Icons.h"
#include "ui/QtJobObserver.h"
#include "ui/SummaryHtml.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

const QColor kBackground(0xE3, 0xF6, 0xFD);

// Real dialogs and desktop opening, wrapped in the Prompts callables through which the view asks
// and tells the user.
CLeftView::Prompts defaultPrompts() {
  CLeftView::Prompts prompts;
  prompts.chooseFiles = [](QWidget* parent) {
    return QFileDialog::getOpenFileNames(parent, "Open File", QString(), "PDF Files (*.pdf)");
  };
  prompts.chooseFolder = [](QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent, "Open Directory");
  };
  prompts.message = [](QWidget* parent, const QString& text) {
    QMessageBox::information(parent, "Quorvane", text);
  };
  prompts.ask = [](QWidget* parent, const QString& question) {
    return QMessageBox::question(parent, "Quorvane", question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  prompts.openWithDesktop = [](const fs::path& target) { OpenWithDesktop(target); };
  return prompts;
}

fs::path toPath(const QString& text) {
  return fs::path(text.toStdString());
}

}  // namespace

CLeftView::CLeftView(CConverterApp& app, QWidget* parent)
    : QWidget(parent), app_(app), prompts_(defaultPrompts()) {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  setPalette(palette);
  setAcceptDrops(true);
  setMinimumWidth(640);

  grid_ = new CFileGrid(this);
  log_ = new QTextEdit(this);
  log_->setReadOnly(true);
  // The children refuse drops, so drag and drop events over them reach this widget's own handlers.
  log_->setAcceptDrops(false);
  grid_->setAcceptDrops(false);

  struct ButtonSpec {
    Command command;
    IconKind icon;
    const char* tip;
  };
  const ButtonSpec specs[] = {
      {Command::OpenFile, IconKind::OpenFile, "Open File (Ctrl+O)"},
      {Command::OpenDirectory, IconKind::OpenDirectory, "Open Directory (Ctrl+D)"},
      {Command::RemoveSelected, IconKind::RemoveSelected, "Remove Current Selected Item (Del)"},
      {Command::ClearAllSelected, IconKind::ClearAllSelected, "Clear All Selected (Ctrl+X)"},
      {Command::StartConvert, IconKind::StartConvert, "Start Convert (F5)"},
      {Command::StopConvert, IconKind::StopConvert, "Stop Convert (Shift+F5)"},
  };
  for (const ButtonSpec& spec : specs) {
    auto* button = new QPushButton(this);
    button->setIcon(MakeIcon(spec.icon));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(spec.tip);
    // The accessible name is the tip without its shortcut: "Open File (Ctrl+O)" becomes "Open
    // File".
    button->setAccessibleName(QString(spec.tip).section(" (", 0, 0));
    button->setFocusPolicy(Qt::NoFocus);
    const Command command = spec.command;
    connect(button, &QPushButton::clicked, this, [this, command] { run(command); });
    buttons_.emplace_back(command, button);
  }

  currentLabel_ = new QLabel("Current", this);
  totalLabel_ = new QLabel("Total", this);
  pageBar_ = new QProgressBar(this);
  fileBar_ = new QProgressBar(this);
  for (QProgressBar* bar : {pageBar_, fileBar_}) {
    bar->setRange(0, 100);
    bar->setTextVisible(true);
    bar->setAlignment(Qt::AlignCenter);
  }
  resetProgress(kWaitingCaption);

  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { showSummary(row); });
  connect(grid_, &CFileGrid::contextMenuWanted, this, &CLeftView::contextMenuWanted);
  connect(grid_, &QTableWidget::itemSelectionChanged, this, &CLeftView::stateChanged);
  // The list is empty at this point, so only the two open buttons start enabled.
  updateButtons();
}

CLeftView::~CLeftView() {
  // A running job is asked to stop and is waited for before the members it refers to are
  // destroyed; summary threads are also waited for, since their work posts back to this object.
  if (job_) {
    job_->requestStop();
    job_->wait();
  }
  // A thread that has already deleted itself leaves a null QPointer and is skipped.
  for (const QPointer<QThread>& thread : summaryThreads_) {
    if (thread) {
      thread->wait();
    }
  }
}

// Linear search over the six buttons; a command without a button, such as RemoveAll, gives
// nullptr.
QPushButton* CLeftView::button(Command command) const {
  for (const auto& [which, button] : buttons_) {
    if (which == command) {
      return button;
    }
  }
  return nullptr;
}

// StopConvert needs only listed files, not a running job; stopConvert itself returns when there is
// none. Commands not named here are always allowed.
bool CLeftView::canRun(Command command) const {
  const bool hasFiles = !list_.files().empty();
  switch (command) {
    case Command::OpenFile:
    case Command::OpenDirectory:
      return !isConverting();
    case Command::RemoveSelected:
    case Command::RemoveAll:
    case Command::SelectCurrent:
    case Command::SelectAll:
    case Command::ClearAllSelected:
    case Command::InvertSelect:
    case Command::StartConvert:
      return hasFiles && !isConverting();
    case Command::StopConvert:
    case Command::OpenFileDirectory:
    case Command::OpenWithApp:
      return hasFiles;
    default:
      return true;
  }
}

void CLeftView::run(Command command) {
  // A command that is not allowed right now does nothing and emits no stateChanged, even when run
  // is called directly.
  if (!canRun(command)) {
    return;
  }
  switch (command) {
    case Command::OpenFile:
      openFile();
      break;
    case Command::OpenDirectory:
      openDirectory();
      break;
    case Command::RemoveSelected:
      removeSelected();
      break;
    case Command::RemoveAll:
      removeAll();
      break;
    case Command::SelectCurrent:
      if (int row = lastHighlightedRow(); row >= 0) {
        grid_->setMarked(row, true);
      }
      break;
    case Command::SelectAll:
    case Command::ClearAllSelected:
    case Command::InvertSelect:
      for (int row = 0; row < grid_->rowCount(); ++row) {
        // SelectAll sets every mark, InvertSelect flips each one, and ClearAllSelected clears them
        // all.
        grid_->setMarked(row, command == Command::SelectAll      ? true
                              : command == Command::InvertSelect ? !grid_->isMarked(row)
                                                                 : false);
      }
      break;
    case Command::StartConvert:
      startConvert();
      break;
    case Command::StopConvert:
      stopConvert();
      break;
    case Command::OpenFileDirectory:
      if (int row = lastHighlightedRow(); row >= 0) {
        // The grid row indexes list_ directly because the two are kept in step; the folder is
        // shown in a message before the desktop opens it.
        const fs::path folder = list_.files()[static_cast<size_t>(row)].parent_path();
        prompts_.message(this, QString::fromStdString(folder.string()));
        prompts_.openWithDesktop(folder);
      }
      break;
    case Command::OpenWithApp:
      if (int row = lastHighlightedRow(); row >= 0) {
        prompts_.openWithDesktop(list_.files()[static_cast<size_t>(row)]);
      }
      break;
    default:
      break;
  }
  emit stateChanged();
}

bool CLeftView::addFile(const fs::path& file) {
  // Duplicates are found by exact path equality, which is why addPaths normalises paths first;
  // list_ is extended before the grid, so the grid never gets a row that the list lacks.
  if (std::find(list_.files().begin(), list_.files().end(), file) != list_.files().end()) {
    prompts_.message(this,
                     QString::fromStdString("File: " + file.string() + " have been imported!"));
    return false;
  }
  if (!list_.addFile(file)) {
    return false;  // the list is full
  }
  grid_->appendFile(file);
  updateButtons();
  emit stateChanged();
  return true;
}

void CLeftView::addPaths(const QStringList& paths) {
  std::error_code ec;
  for (const QString& text : paths) {
    // Making the path absolute and normal turns "dir/../a.pdf" and "a.pdf" from the same folder
    // into the same entry; errors go into ec, and an entry that is neither a folder nor a regular
    // PDF file is skipped silently.
    const fs::path path = fs::absolute(toPath(text), ec).lexically_normal();
    if (fs::is_directory(path, ec)) {
      importFolder(path);
    } else if (InputFileList::isPdfName(path) && fs::is_regular_file(path, ec)) {
      addFile(path);
    }
  }
}

void CLeftView::openFile() {
  const QStringList chosen = prompts_.chooseFiles(this);
  // A cancelled dialog gives an empty list and leaves the progress captions alone.
  if (chosen.isEmpty()) {
    return;
  }
  resetProgress(kWaitingCaption);
  for (const QString& file : chosen) {
    if (InputFileList::isPdfName(toPath(file))) {
      addFile(toPath(file));
    }
  }
}

void CLeftView::openDirectory() {
  const QString folder = prompts_.chooseFolder(this);
  if (folder.isEmpty()) {
    return;
  }
  resetProgress(kWaitingCaption);
  importFolder(toPath(folder));
}

void CLeftView::importFolder(const fs::path& folder) {
  // The folder's PDF files in import order; each then enters through addFile, so a file
  // already listed gets its message.
  InputFileList found;
  found.importFolder(folder);
  for (const fs::path& file : found.files()) {
    addFile(file);
  }
}

void CLeftView::removeSelected() {
  const QList<int> rows = grid_->highlightedRows();
  // Rows are removed from last to first so that earlier indexes stay valid: for rows 1 and 3,
  // removing row 1 first would move the old row 3 to row 2.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    grid_->removeRow(*it);
    list_.removeAt(static_cast<size_t>(*it));
  }
  log_->clear();
  updateButtons();
}

void CLeftView::removeAll() {
  grid_->setRowCount(0);
  list_.clear();
  log_->clear();
  updateButtons();
}

int CLeftView::lastHighlightedRow() const {
  const QList<int> rows = grid_->highlightedRows();
  // With nothing highlighted this falls back to the current row, which is -1 when there is none.
  return rows.isEmpty() ? grid_->currentRow() : rows.back();
}

void CLeftView::showSummary(int row) {
  if (row < 0 || static_cast<size_t>(row) >= list_.files().size()) {
    return;
  }
  const fs::path file = list_.files()[static_cast<size_t>(row)];
  // Passwords are read here on the user-interface thread; the worker gets copies and never touches
  // the widgets.
  const auto owner = grid_->password(row, CFileGrid::kOwnerPassword);
  const auto user = grid_->password(row, CFileGrid::kUserPassword);
  const int generation = ++summaryGeneration_;
  log_->setHtml(SummaryHtml(file.string() + "\n\tReading the document..."));
  // A large or damaged document can take a while to open: read it on a thread of its own
  // and hand the text back; a later click supersedes an earlier one.
  QThread* thread = QThread::create([this, file, owner, user, generation] {
    std::string reason;
    std::optional<std::string> text = DocumentSummaryText(file, owner, user, &reason);
    QString html;
    QString problem;
    int pages = -1;
    if (text) {
      html = SummaryHtml(*text);
      pages = SummaryPageCount(*text);
    } else {
      // An empty reason still yields a problem text, so a failed read always shows the problem
      // page and a message.
      problem = QString::fromStdString(reason.empty() ? "cannot be summarised" : reason);
      html = SummaryProblemHtml(QString::fromStdString(file.string()), problem);
    }
    // Queued onto this object's thread, so the log and prompts are used only from the
    // user-interface thread.
    QMetaObject::invokeMethod(
        this,
        [this, html, problem, pages, generation, file] {
          // Each click takes a new generation: clicking row 1 and then row 2 gives 1 and 2, and if
          // row 1's text arrives last, its 1 no longer matches and it is dropped.
          if (generation != summaryGeneration_) {
            return;
          }
          log_->setHtml(html);
          if (pages >= 0 && hooks_.showPageCount) {
            hooks_.showPageCount(pages);
          }
          if (!problem.isEmpty()) {
            prompts_.message(
                this, QString::fromStdString(file.filename().string()) + ": " + problem + ".");
          }
          emit summaryShown();
        },
        Qt::QueuedConnection);
  });
  // The thread deletes itself when it finishes, which nulls its QPointer; null entries are pruned
  // before each append, so the list does not grow with every click.
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  summaryThreads_.removeAll(nullptr);
  summaryThreads_.append(thread);
  thread->start();
}

void CLeftView::startConvert() {
  // The hook runs first so that the options handed to the job include what the option tree shows.
  if (hooks_.readOptionTree) {
    hooks_.readOptionTree();
  }
  std::vector<JobFile> files;
  // Only marked rows are converted, each with its own passwords; row n of the grid is file n of
  // list_.
  for (int row = 0; row < grid_->rowCount(); ++row) {
    if (grid_->isMarked(row)) {
      files.push_back({list_.files()[static_cast<size_t>(row)],
                       grid_->password(row, CFileGrid::kOwnerPassword),
                       grid_->password(row, CFileGrid::kUserPassword)});
    }
  }
  // source_, site_ and observer_ are members because the job is handed references to them, and
  // they must live as long as it does.
  source_ = std::make_unique<BridgeDocumentSource>(app_.appDirectory(), false,
                                                   app_.options().legacyCodePage);
  site_ = std::make_unique<HtmlSiteOutput>();
  observer_ = std::make_unique<QtJobObserver>(*this);
  JobSettings settings;
  settings.appDirectory = app_.appDirectory();
  job_ = std::make_unique<ConversionJob>(app_.options(), std::move(files), settings, *source_,
                                         *site_, *observer_);
  updateButtons();
  job_->start();
}

void CLeftView::stopConvert() {
  if (!job_) {
    return;
  }
  // The worker ends at its next check, before the next file or page; the controls come
  // back when it has (so a second job can never start beside it).
  job_->requestStop();
  resetProgress("Convert stopped.");
}

void CLeftView::jobControlsEnabled(bool enabled) {
  // Only the enabling call ends a job, and only when one exists, so a repeated call does nothing.
  if (enabled && job_) {
    endJob();
  }
}

void CLeftView::endJob() {
  // This is read before the job is released, since job_ is null afterwards; the job is reset first
  // because it refers to the observer, site and source reset after it.
  const bool stopped = job_->stopRequested();
  job_->wait();
  job_.reset();
  observer_.reset();
  site_.reset();
  source_.reset();
  if (stopped) {
    resetProgress("Convert stopped.");
  }
  updateButtons();
  emit stateChanged();
  emit jobEnded();
}

void CLeftView::jobResult(const fs::path& target) {
  // "Open Results": 0 opens the result when the batch ends.
  if (app_.options().openResult == 0) {
    prompts_.openWithDesktop(target);
  }
}

void CLeftView::resetProgress(const QString& caption) {
  // Empties both bars and shows the caption where the percentage would be.
  for (QProgressBar* bar : {pageBar_, fileBar_}) {
    bar->setValue(0);
    bar->setFormat(caption);
  }
}

void CLeftView::updateButtons() {
  for (const auto& [command, button] : buttons_) {
    button->setEnabled(canRun(command));
  }
}

void CLeftView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutChildren();
}

void CLeftView::layoutChildren() {
  const int x = 0;
  const int t = 0;
  const int w = width();
  const int h = height();
  const int b = h;
  // The grid takes the top half less 44 pixels and the log takes the bottom half less 52: for a
  // height of 660 the grid is 286 high, the top buttons sit at 294, the log spans 334 to 612, and
  // the bottom buttons start at 620.
  grid_->setGeometry(x, t, w, h / 2 - 44);
  const int buttonTop = t + h / 2 - 44 + 8;
  const Command top[] = {Command::OpenFile, Command::OpenDirectory, Command::RemoveSelected,
                         Command::ClearAllSelected};
  for (int i = 0; i < 4; ++i) {
    // These buttons are 32 pixels square, spaced 52 apart, starting 5 pixels from the left edge.
    button(top[i])->setGeometry(x + 5 + 52 * i, buttonTop, 32, 32);
  }
  log_->setGeometry(x, b - h / 2 + 4, w, h / 2 - 52);
  button(Command::StartConvert)->setGeometry(x + 5, b - 40, 32, 32);
  button(Command::StopConvert)->setGeometry(x + 57, b - 40, 32, 32);
  // The bars are taller than the Part's 12 pixels so their captions can be read.
  currentLabel_->setGeometry(x + 97, b - 42, 46, 16);
  pageBar_->setGeometry(x + 145, b - 42, w - 150, 16);
  totalLabel_->setGeometry(x + 97, b - 22, 46, 16);
  fileBar_->setGeometry(x + 145, b - 22, w - 150, 16);
}

void CLeftView::dragEnterEvent(QDragEnterEvent* event) {
  // During a conversion a drag is not accepted, so no drop can add files then.
  if (event->mimeData()->hasUrls() && !isConverting()) {
    event->acceptProposedAction();
  }
}

void CLeftView::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Only local files are kept and other URLs are ignored; addPaths then sorts out folders and
    // PDF names.
    if (url.isLocalFile()) {
      paths << url.toLocalFile();
    }
  }
  addPaths(paths);
  event->acceptProposedAction();
}

}  // namespace qv
