/*
 * Builds the option tree's items from the option table rows that have a tree depth and keeps them
 * in step with ConvertOptions. fill creates the items and reads each value through the row's
 * member pointers. Each edit method checks the item's kind and read-only state and updates the
 * item. itemChanged then stores the value back into options, and updateEditable reapplies every
 * row's editableWhen rule. An item's number is its position in the filtered row list plus one,
 * which is how rowOf finds the item's row again.
 */
#include "app/OptionTreeModel.h"

#include "options/OptionTable.h"
#include "platform/IniFile.h"

namespace qv {

namespace {

using K = OptionItemKind;

// The trailing return covers a value outside the listed enumerators.
OptionItemKind itemKind(OptionKind kind) {
  switch (kind) {
    case OptionKind::Group:
      return K::Group;
    case OptionKind::Choice:
      return K::List;
    case OptionKind::Picture:
      return K::Picture;
    case OptionKind::Number:
      return K::Spin;
    case OptionKind::Color:
      return K::Color;
    case OptionKind::Text:
      return K::Text;
  }
  return K::Group;
}

// The option table's rows that the tree shows, in order: item n is entry n - 1.
const std::vector<const OptionRow*>& treeRows() {
  // Built once on first use; rows at kNotInTree depth are left out, so item numbers count only the
  // shown rows.
  static const std::vector<const OptionRow*> rows = [] {
    std::vector<const OptionRow*> shown;
    for (const OptionRow& row : OptionRows()) {
      if (row.treeDepth != kNotInTree) {
        shown.push_back(&row);
      }
    }
    return shown;
  }();
  return rows;
}

const OptionRow* rowOf(int number) {
  const auto& rows = treeRows();
  // Numbers outside 1..size give null, for example 0 or size + 1.
  return (number >= 1 && number <= static_cast<int>(rows.size())) ? rows[number - 1] : nullptr;
}

// A position counts only when it indexes an existing choice; -1 or anything past the end is
// outside.
bool hasChoice(const OptionItem& item, int32_t position) {
  return position >= 0 && position < static_cast<int32_t>(item.choices.size());
}

}  // namespace

void OptionTreeModel::fill(const ConvertOptions& options) {
  // The default-constructed options supply each colour item's automatic colour.
  const ConvertOptions defaults;
  items_.clear();
  // The nearest item above at each depth: the parent of an item is the last one a level up.
  std::vector<int> lastAtDepth;
  for (const OptionRow* row : treeRows()) {
    OptionItem item;
    item.number = static_cast<int>(items_.size()) + 1;
    const auto depth = static_cast<size_t>(row->treeDepth);
    // Depths 0, 1, 1 give item 1 (parent 0), item 2 (parent 1) and item 3 (parent 1). Depth 0, or
    // a depth that skips a level (beyond lastAtDepth's size), gets parent 0.
    item.parent = depth == 0 || depth > lastAtDepth.size() ? 0 : lastAtDepth[depth - 1];
    // Shrinking drops the entries for deeper levels, so a later deep row cannot attach to an item
    // from an earlier branch.
    lastAtDepth.resize(depth + 1);
    lastAtDepth[depth] = item.number;
    item.label = row->caption;
    item.help = row->help;
    item.kind = itemKind(row->kind);
    item.choices = row->choices;
    item.minimum = row->minimum;
    item.maximum = row->maximum;
    switch (item.kind) {
      case K::Group:
        break;
      case K::List:
      case K::Picture:
        // A stored value with no matching choice, such as 7 in a three-entry list, shows as no
        // selection (-1).
        item.value = hasChoice(item, options.*row->number) ? options.*row->number : -1;
        break;
      case K::Spin:
        item.value = options.*row->number;
        // The spin's text starts as the decimal form of the stored number.
        item.text = std::to_string(item.value);
        break;
      case K::Text:
        item.text = options.*row->text;
        break;
      case K::Color:
        item.value = options.*row->number;
        item.defaultColor = defaults.*row->number;
        break;
    }
    items_.push_back(std::move(item));
  }
  // With changed at 0, every row with a read-only text sets its text, whatever the item's previous
  // state.
  updateEditable(options, 0);
}

void OptionTreeModel::updateEditable(const ConvertOptions& options, int changed) {
  for (OptionItem& item : items_) {
    const OptionRow* row = rowOf(item.number);
    if (row->editableWhen == nullptr) {
      continue;
    }
    const bool wasReadOnly = item.readOnly;
    // editableWhen is a member function pointer, called on the current options.
    item.readOnly = !(options.*row->editableWhen)();
    // A text shown in place of the value while read-only; the value comes back when the
    // item turns editable (after a fill, or when the item that governs it changed).
    if (row->readOnlyText != nullptr && (changed == 0 || wasReadOnly != item.readOnly)) {
      item.text = item.readOnly ? std::string(row->readOnlyText) : options.*row->text;
    }
  }
}

const OptionItem* OptionTreeModel::item(int number) const {
  for (const OptionItem& candidate : items_) {
    if (candidate.number == number) {
      return &candidate;
    }
  }
  return nullptr;
}

OptionItem* OptionTreeModel::find(int number) {
  // Reuses the const lookup and removes const from its result, since items_ belongs to this
  // object.
  return const_cast<OptionItem*>(static_cast<const OptionTreeModel*>(this)->item(number));
}

bool OptionTreeModel::selectChoice(int number, int32_t position, ConvertOptions& options) {
  OptionItem* target = find(number);
  if (target == nullptr || target->readOnly ||
      (target->kind != K::List && target->kind != K::Picture)) {
    return false;
  }
  // An out-of-range position is accepted, but it clears the selection instead of being refused.
  target->value = hasChoice(*target, position) ? position : -1;
  itemChanged(number, options);
  return true;
}

bool OptionTreeModel::setSpinText(int number, std::string_view text, ConvertOptions& options) {
  OptionItem* target = find(number);
  if (target == nullptr || target->readOnly || target->kind != K::Spin) {
    return false;
  }
  target->text = std::string(text);
  // Text that does not parse gives the value 0, while the typed text is kept as entered.
  target->value = IniFile::parseInt(text).value_or(0);
  itemChanged(number, options);
  return true;
}

bool OptionTreeModel::setText(int number, std::string_view text, ConvertOptions& options) {
  OptionItem* target = find(number);
  if (target == nullptr || target->readOnly || target->kind != K::Text) {
    return false;
  }
  // Text is cut to IniFile::kMaxValueLength characters.
  target->text = std::string(text.substr(0, IniFile::kMaxValueLength));
  itemChanged(number, options);
  return true;
}

bool OptionTreeModel::setColor(int number, int32_t color, ConvertOptions& options) {
  OptionItem* target = find(number);
  if (target == nullptr || target->readOnly || target->kind != K::Color) {
    return false;
  }
  // Only the low 24 bits are kept: 0x7F123456 becomes 0x00123456.
  target->value = color & 0x00FFFFFF;
  itemChanged(number, options);
  return true;
}

void OptionTreeModel::store(const OptionItem& item, ConvertOptions& options) {
  const OptionRow* row = rowOf(item.number);
  // Item numbers with no table row store nothing.
  if (row == nullptr) {
    return;
  }
  switch (item.kind) {
    case K::Group:
      break;
    case K::List:
    case K::Picture:
    case K::Color:
      options.*row->number = item.value;
      break;
    case K::Spin:
      // A plain decimal conversion of the edit's text, as typed.
      options.*row->number = IniFile::parseInt(item.text).value_or(0);
      break;
    case K::Text:
      options.*row->text = item.text;
      break;
  }
}

void OptionTreeModel::itemChanged(int number, ConvertOptions& options) {
  const OptionItem* changed = item(number);
  if (changed == nullptr) {
    return;
  }
  // The store has to come first: updateEditable evaluates the rules on options, so the new value
  // must already be there before the dependent items are rechecked.
  store(*changed, options);
  updateEditable(options, number);
}

void OptionTreeModel::readBack(ConvertOptions& options) const {
  for (int number = 1; number <= 31; ++number) {
    const OptionItem* found = item(number);
    if (found == nullptr) {
      break;
    }
    store(*found, options);
  }
}

bool ResetOptions(ConvertOptions& options, OptionTreeModel& tree,
                  const std::function<bool(const std::string& question)>& ask) {
  // A missing callback counts as a no.
  if (!ask || !ask("Reset all the convert options?")) {
    return false;
  }
  // The options are reset before fill so that the tree shows the defaults.
  options = ConvertOptions{};
  tree.fill(options);
  return true;
}

}  // namespace qv
