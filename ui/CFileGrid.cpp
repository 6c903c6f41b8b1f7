/*
 * Sets up the file table and its rows. appendFile adds one row per file: a checkable mark,
 * read-only name, size and time cells, and two editable password cells drawn by PasswordDelegate.
 * The readers (isMarked, password, highlightedRows) look cells up by row and Column, and give a
 * neutral answer when a cell is absent.
 */
#include "ui/CFileGrid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <ctime>
#include <set>
#include <system_error>

#include "app/DocumentSummary.h"

namespace qv {

namespace {

constexpr int kRowHeight = 18;
// Starting widths in pixels, indexed by Column; the last column also stretches to fill the header.
constexpr int kColumnWidths[CFileGrid::kColumnCount] = {25, 144, 100, 154, 110, 100};

// Password cells: dots for what is typed, and an editor that does not echo it.
class PasswordDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // One dot per character, so the cell shows how long the password is but never what it is.
  QString displayText(const QVariant& value, const QLocale&) const override {
    return QString(value.toString().size(), QChar(0x2022));
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setEchoMode(QLineEdit::Password);
    }
    return editor;
  }
};

// Without ItemIsEditable the cell cannot be typed into; the tooltip shows the full text when the
// cell elides it.
QTableWidgetItem* readOnlyItem(const QString& text, Qt::Alignment alignment) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  item->setToolTip(text);
  return item;
}

// Formats the time in the local zone as hours:minutes:seconds followed by month/day/year; the
// 64-byte buffer holds that with room to spare.
QString localTimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[64];
  std::strftime(text, sizeof text, "%H:%M:%S %m/%d/%Y", &local);
  return QString::fromLatin1(text);
}

}  // namespace

CFileGrid::CFileGrid(QWidget* parent) : QTableWidget(0, kColumnCount, parent) {
  setHorizontalHeaderLabels(
      {"", "File Name", "File Size", "Creation Date", "Owner Password", "User Password"});
  QFont bold = horizontalHeader()->font();
  bold.setBold(true);
  horizontalHeader()->setFont(bold);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setStretchLastSection(true);
  for (int column = 0; column < kColumnCount; ++column) {
    setColumnWidth(column, kColumnWidths[column]);
  }
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  auto* passwords = new PasswordDelegate(this);
  setItemDelegateForColumn(kOwnerPassword, passwords);
  setItemDelegateForColumn(kUserPassword, passwords);
  setStyleSheet("QTableWidget { background: white; }");
}

void CFileGrid::appendFile(const std::filesystem::path& file) {
  std::error_code ec;
  // On an error ec is set and the size cell stays empty; bytes / 1024 truncates, so a 1536-byte
  // file shows 1 KB and anything under 1024 bytes shows 0 KB.
  const uintmax_t bytes = std::filesystem::file_size(file, ec);
  const std::optional<std::time_t> created = FileCreationTime(file);
  const int row = rowCount();
  insertRow(row);
  auto* mark = new QTableWidgetItem();
  mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  mark->setCheckState(Qt::Checked);
  setItem(row, kMark, mark);
  setItem(row, kName,
          readOnlyItem(QString::fromStdString(file.filename().string()), Qt::AlignLeft));
  setItem(row, kSize,
          readOnlyItem(ec ? QString()
                          : QString::fromStdString(WithThousandsSeparators(bytes / 1024)) + " KB",
                       Qt::AlignRight));
  setItem(row, kCreated,
          readOnlyItem(created ? localTimeText(*created) : QString(), Qt::AlignRight));
  for (Column column : {kOwnerPassword, kUserPassword}) {
    auto* cell = new QTableWidgetItem();
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    setItem(row, column, cell);
  }
  setRowHeight(row, kRowHeight);
}

// item returns null for a row out of range, which reads as unmarked.
bool CFileGrid::isMarked(int row) const {
  const QTableWidgetItem* mark = item(row, kMark);
  return mark != nullptr && mark->checkState() == Qt::Checked;
}

void CFileGrid::setMarked(int row, bool marked) {
  if (QTableWidgetItem* mark = item(row, kMark)) {
    mark->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
  }
}

std::optional<std::string> CFileGrid::password(int row, Column column) const {
  const QTableWidgetItem* cell = item(row, column);
  // An empty cell counts as no password, so clearing a cell is the same as never typing one.
  if (cell == nullptr || cell->text().isEmpty()) {
    return std::nullopt;
  }
  return cell->text().toStdString();
}

// selectedIndexes has one entry per highlighted cell; the std::set drops repeats and sorts them,
// so cells in rows 3, 1 and 3 give 1, 3.
QList<int> CFileGrid::highlightedRows() const {
  std::set<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    rows.insert(index.row());
  }
  return QList<int>(rows.begin(), rows.end());
}

void CFileGrid::contextMenuEvent(QContextMenuEvent* event) {
  // On an empty grid no menu is asked for; the event is accepted either way, so it is not passed
  // on to the parent.
  if (rowCount() > 0) {
    emit contextMenuWanted(event->globalPos());
  }
  event->accept();
}

}  // namespace qv
