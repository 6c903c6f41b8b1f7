#pragma once

// The window's pictures, drawn here with QPainter so that no image file ships with the
// window: the button icons, the application icon, the sketches of the three frame
// structures, the tip picture and the splash.

#include <QIcon>
#include <QPixmap>

namespace qv {

enum class IconKind {
  OpenFile,
  OpenDirectory,
  RemoveSelected,
  ClearAllSelected,
  StartConvert,
  StopConvert,
  Application,
};

QIcon MakeIcon(IconKind kind);
QPixmap DrawIcon(IconKind kind, int size);

// The layout of frame structure 0, 1 or 2 (page index, bookmarks, pages only), size by size.
QPixmap DrawFrameStructure(int structure, int size);

// The light bulb beside "Did you know...".
QPixmap DrawTipPicture(int size);

// The splash: the application icon and the program's name and version.
QPixmap DrawSplash(const QString& title);

}  // namespace qv
