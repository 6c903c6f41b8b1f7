#pragma once

// The right-hand side of the window: the option tree, drawn from app/'s OptionTreeModel, and
// the help text of the selected item below it. Every edit goes to the model at once, which
// updates the options and the enabling rules; the editors are then brought in step with the
// model. User-interface thread only.

#include <QLabel>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

#include "app/OptionTreeModel.h"

namespace qv {

class CConverterApp;

class CRightView : public QWidget {
  Q_OBJECT

 public:
  explicit CRightView(CConverterApp& app, QWidget* parent = nullptr);

  // Builds the tree from the application's options (FillOptionTree).
  void fillOptionTree();
  // Copies every item's value into the application's options (ReadOptionTree).
  void readOptionTree();
  // "Reset All Options": every option back to its default when ask() says yes; the tree is
  // built again. The settings file is not written. True when the options were reset.
  bool resetOptions(const std::function<bool(const std::string& question)>& ask);
  // With "All Pages" chosen, a clicked document's page count becomes the end page.
  void showPageCount(int pageCount);

  // The editor widget of item number (null for groups); for tests and the window.
  QWidget* editor(int number) const;
  QTreeWidget* tree() const { return tree_; }
  const OptionTreeModel& model() const { return model_; }

 private:
  QWidget* makeEditor(const OptionItem& item);
  void chooseColor(int number, int32_t color);
  void syncEditors();

  CConverterApp& app_;
  OptionTreeModel model_;
  QTreeWidget* tree_;
  QLabel* help_;
  std::map<int, QTreeWidgetItem*> rows_;
  std::map<int, QWidget*> editors_;
};

}  // namespace qv
