#pragma once

// The grid of the file list: one row per listed file with its selection mark (column 0),
// name, size, creation time and the owner and user password cells, which show dots instead
// of what is typed. The grid holds what the user sees and types; the list of paths itself
// is the left view's InputFileList, kept row for row in step with it.
// User-interface thread only.

#include <QTableWidget>

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

class CFileGrid : public QTableWidget {
  Q_OBJECT

 public:
  enum Column { kMark, kName, kSize, kCreated, kOwnerPassword, kUserPassword, kColumnCount };

  explicit CFileGrid(QWidget* parent = nullptr);

  // Appends the row of a file, its mark set; size and creation time come from the file.
  void appendFile(const std::filesystem::path& file);

  bool isMarked(int row) const;
  void setMarked(int row, bool marked);
  // A password cell's text; none when it is empty.
  std::optional<std::string> password(int row, Column column) const;

  // Rows of the highlighted cells, in ascending order, each once.
  QList<int> highlightedRows() const;

 signals:
  // The user pressed the right mouse button on a file row.
  void contextMenuWanted(const QPoint& globalPos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace qv
