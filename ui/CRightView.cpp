/*
 * Shows the option tree built from OptionTreeModel: one tree row per model item, plus an editor
 * widget in the second column for each item that is not a group. An editor change goes to a model
 * setter, which writes the application's options. syncEditors then pulls each item's value, text
 * and read-only flag back into every editor with signals blocked, so changes in enabling or
 * dependent values show up. fillOptionTree rebuilds rows and editors from the options; it runs at
 * construction, after a reset, and when a page count becomes the end page. Colours are packed
 * integers with red in the lowest byte.
 */
#include "ui/CRightView.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/CConverterApp.h"
#include "ui/Icons.h"

namespace qv {

namespace {

// Colours are 0x00BBGGRR.
QColor toQColor(int32_t color) {
  // Example: 0x00332211 gives red 0x11, green 0x22, blue 0x33.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int32_t fromQColor(const QColor& color) {
  // The inverse of toQColor; alpha is dropped and the top byte stays zero.
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QIcon swatch(int32_t color) {
  QPixmap pixmap(14, 14);
  pixmap.fill(toQColor(color));
  // A frame, so that white shows on a white button.
  QPainter painter(&pixmap);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  // The frame covers the outermost pixels of the 14 x 14 image.
  painter.drawRect(0, 0, 13, 13);
  return QIcon(pixmap);
}

}  // namespace

CRightView::CRightView(CConverterApp& app, QWidget* parent) : QWidget(parent), app_(app) {
  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({"Option", "Value"});
  tree_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  tree_->setColumnWidth(0, 185);
  tree_->setUniformRowHeights(true);
  // Rows tall enough for the editors' frames around their text.
  tree_->setStyleSheet("QTreeView::item { height: 22px; }");
  help_ = new QLabel(this);
  help_->setWordWrap(true);
  help_->setMinimumHeight(40);
  help_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  help_->setFrameShape(QFrame::StyledPanel);
  help_->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(tree_, 1);
  layout->addWidget(help_);
  // Each row keeps its help text under UserRole + 1. When there is no current row, the label is
  // cleared.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    help_->setText(current ? current->data(0, Qt::UserRole + 1).toString() : QString());
  });
  fillOptionTree();
}

void CRightView::fillOptionTree() {
  // clear() deletes the rows and their item widgets, so both maps are emptied too, or they would
  // keep deleted pointers.
  tree_->clear();
  rows_.clear();
  editors_.clear();
  model_.fill(app_.options());
  for (const OptionItem& item : model_.items()) {
    // An item is nested only if its parent's number was already seen; otherwise it becomes a
    // top-level row.
    auto parent = rows_.find(item.parent);
    auto* row =
        parent == rows_.end() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parent->second);
    row->setText(0, QString::fromStdString(item.label));
    row->setData(0, Qt::UserRole + 1, QString::fromStdString(item.help));
    row->setToolTip(0, QString::fromStdString(item.help));
    if (item.kind == OptionItemKind::Group) {
      QFont bold = row->font(0);
      bold.setBold(true);
      row->setFont(0, bold);
      // Group rows have no editor, so their bold label spans both columns.
      row->setFirstColumnSpanned(true);
    }
    rows_[item.number] = row;
  }
  // Editors are made in a second pass, once every row exists.
  for (const OptionItem& item : model_.items()) {
    if (QWidget* widget = makeEditor(item)) {
      editors_[item.number] = widget;
      tree_->setItemWidget(rows_[item.number], 1, widget);
    }
  }
  tree_->expandAll();
  tree_->setCurrentItem(tree_->topLevelItem(0));
  // Gives the new editors their starting values and enabling.
  syncEditors();
}

QWidget* CRightView::makeEditor(const OptionItem& item) {
  // The number is captured rather than the item, since a refill replaces the model's items.
  const int number = item.number;
  switch (item.kind) {
    case OptionItemKind::Group:
      return nullptr;
    case OptionItemKind::List:
    case OptionItemKind::Picture: {
      auto* box = new QComboBox();
      for (size_t i = 0; i < item.choices.size(); ++i) {
        const QString text = QString::fromStdString(item.choices[i]);
        if (item.kind == OptionItemKind::Picture) {
          // Picture choices get an 18-pixel icon drawn by DrawFrameStructure for the choice index.
          box->addItem(QIcon(DrawFrameStructure(static_cast<int>(i), 18)), text);
        } else {
          box->addItem(text);
        }
      }
      connect(box, &QComboBox::currentIndexChanged, this, [this, number](int index) {
        model_.selectChoice(number, index, app_.options());
        // A choice can change other items' values or enabling, so every editor is resynced.
        syncEditors();
      });
      return box;
    }
    case OptionItemKind::Spin: {
      auto* spin = new QSpinBox();
      spin->setRange(item.minimum, item.maximum);
      connect(spin, &QSpinBox::valueChanged, this, [this, number](int value) {
        // The model takes spin values as text, for example 12 becomes "12".
        model_.setSpinText(number, std::to_string(value), app_.options());
        syncEditors();
      });
      return spin;
    }
    case OptionItemKind::Text: {
      auto* line = new QLineEdit();
      line->setMaxLength(1023);
      // textEdited fires only for user edits, so setText in syncEditors does not loop back into
      // the model.
      connect(line, &QLineEdit::textEdited, this, [this, number](const QString& text) {
        model_.setText(number, text.toStdString(), app_.options());
      });
      return line;
    }
    case OptionItemKind::Color: {
      auto* button = new QToolButton();
      button->setPopupMode(QToolButton::InstantPopup);
      button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      auto* menu = new QMenu(button);
      // The item's default colour, fixed when the editor is built.
      const int32_t automatic = item.defaultColor;
      menu->addAction(swatch(automatic), "Automatic", this,
                      [this, number, automatic] { chooseColor(number, automatic); });
      menu->addAction("More Colors...", this, [this, number, button] {
        const OptionItem* current = model_.item(number);
        // The dialog starts from the current colour, or from 0 if the item is missing.
        const QColor chosen = QColorDialog::getColor(toQColor(current ? current->value : 0), button,
                                                     "Choose a colour");
        // A cancelled dialog returns an invalid colour, and the option is left as it was.
        if (chosen.isValid()) {
          chooseColor(number, fromQColor(chosen));
        }
      });
      button->setMenu(menu);
      return button;
    }
  }
  return nullptr;
}

void CRightView::chooseColor(int number, int32_t color) {
  model_.setColor(number, color, app_.options());
  syncEditors();
}

void CRightView::syncEditors() {
  for (const auto& [number, widget] : editors_) {
    const OptionItem* item = model_.item(number);
    if (item == nullptr) {
      continue;
    }
    // Blocks the widget's signals, so setting values here does not call the model setters again.
    QSignalBlocker block(widget);
    widget->setEnabled(!item->readOnly);
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
      box->setCurrentIndex(item->value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
      spin->setValue(item->value);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      // setText is called only when the text differs, so a line already in step keeps its cursor.
      if (line->text() != QString::fromStdString(item->text)) {
        line->setText(QString::fromStdString(item->text));
      }
    } else if (auto* button = qobject_cast<QToolButton*>(widget)) {
      button->setIcon(swatch(item->value));
      const QColor color = toQColor(item->value);
      // Example: a value of 0x000080FF shows as "#FF8000".
      button->setText(color.name(QColor::HexRgb).toUpper());
    }
  }
}

void CRightView::readOptionTree() {
  model_.readBack(app_.options());
}

bool CRightView::resetOptions(const std::function<bool(const std::string& question)>& ask) {
  // If the question is declined or the reset fails, the tree is left as it is.
  if (!ResetOptions(app_.options(), model_, ask)) {
    return false;
  }
  fillOptionTree();
  return true;
}

void CRightView::showPageCount(int pageCount) {
  // Applies only while the page range is off ("All Pages") and the count is positive.
  if (app_.options().pageRangeOn() || pageCount < 1) {
    return;
  }
  // Item 4 is read-only while "All Pages" is chosen; the tree is built again around the new
  // end page, which the options take at once as the next job start would.
  model_.readBack(app_.options());
  app_.options().endPage = pageCount;
  fillOptionTree();
}

QWidget* CRightView::editor(int number) const {
  auto it = editors_.find(number);
  return it == editors_.end() ? nullptr : it->second;
}

}  // namespace qv
