#pragma once

// Every command of the window: its menu text and its key. The main window makes one action
// per command; the left view carries out the file-list and job commands and says when each
// is enabled.

#include <QKeySequence>

#include <span>

namespace qv {

enum class Command {
  OpenFile,
  OpenDirectory,
  ResetOptions,
  Exit,
  OpenFileDirectory,
  OpenWithApp,
  RemoveSelected,
  RemoveAll,
  SelectCurrent,
  SelectAll,
  ClearAllSelected,
  InvertSelect,
  StartConvert,
  StopConvert,
  OnlineHelp,
  TellFriend,
  CheckNewVersion,
  MakerSite,
  About,
  TipOfTheDay,
};

struct CommandInfo {
  Command command;
  const char* text;
  QKeySequence key;
  // The key acts only while the file list side has the focus: Space and Delete would
  // otherwise be taken from the option tree's editors.
  bool leftViewKey;
};

std::span<const CommandInfo> Commands();
const CommandInfo& CommandInfoOf(Command command);

}  // namespace qv
