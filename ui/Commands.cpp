/*
 * Keeps the menu text, shortcut and focus rule of every command in one static table. Callers can
 * walk the table or look up one entry by its enumerator. The table is built on first use and lives
 * until the program ends, so the span and references it hands out stay valid.
 */
#include "ui/Commands.h"

#include <array>

namespace qv {

namespace {

const std::array<CommandInfo, 20>& table() {
  // There are twenty rows, one per enumerator and in the same order. An empty QKeySequence means
  // the command has no shortcut. A new enumerator needs a new row and a larger array size.
  static const std::array<CommandInfo, 20> kCommands{{
      {Command::OpenFile, "&Open File...", QKeySequence(Qt::CTRL | Qt::Key_O), false},
      {Command::OpenDirectory, "Open &Directory...", QKeySequence(Qt::CTRL | Qt::Key_D), false},
      {Command::ResetOptions, "&Reset All Options", QKeySequence(), false},
      {Command::Exit, "E&xit", QKeySequence(Qt::ALT | Qt::Key_F4), false},
      {Command::OpenFileDirectory, "Open File Directory", QKeySequence(Qt::CTRL | Qt::Key_E),
       false},
      {Command::OpenWithApp, "Open with Associated App", QKeySequence(Qt::CTRL | Qt::Key_W), false},
      {Command::RemoveSelected, "Remove Selected", QKeySequence(Qt::Key_Delete), true},
      {Command::RemoveAll, "Remove All", QKeySequence(Qt::CTRL | Qt::Key_Delete), false},
      {Command::SelectCurrent, "Select Current Item", QKeySequence(Qt::Key_Space), true},
      {Command::SelectAll, "Select All Items", QKeySequence(Qt::CTRL | Qt::Key_A), true},
      {Command::ClearAllSelected, "Clear All Selected", QKeySequence(Qt::CTRL | Qt::Key_X), true},
      {Command::InvertSelect, "Invert Select", QKeySequence(Qt::CTRL | Qt::Key_I), false},
      {Command::StartConvert, "Start Convert", QKeySequence(Qt::Key_F5), false},
      {Command::StopConvert, "Stop Convert", QKeySequence(Qt::SHIFT | Qt::Key_F5), false},
      {Command::OnlineHelp, "&Online Help", QKeySequence(Qt::Key_F1), false},
      {Command::TellFriend, "&Tell to Friend via E-mail...", QKeySequence(), false},
      {Command::CheckNewVersion, "&Check New Version...", QKeySequence(), false},
      {Command::MakerSite, "Quorvane on the &Web", QKeySequence(), false},
      {Command::About, "&About Quorvane...", QKeySequence(), false},
      {Command::TipOfTheDay, "&Tip of the Day", QKeySequence(), false},
  }};
  return kCommands;
}

}  // namespace

std::span<const CommandInfo> Commands() {
  return table();
}

const CommandInfo& CommandInfoOf(Command command) {
  // The lookup is a linear search over twenty rows, so it does not depend on the rows following
  // the enumeration's order.
  for (const CommandInfo& info : table()) {
    if (info.command == command) {
      return info;
    }
  }
  // An enumerator with no row gets the first entry (OpenFile) back instead of a failure.
  return table().front();
}

}  // namespace qv
