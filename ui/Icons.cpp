/*
 * Draws every picture of the window into pixmaps with QPainter. Each public function fills a
 * transparent square, turns on antialiasing and scales the painter by the pixel size. The helpers
 * can then draw in a unit square, one set of coordinates serves every size, and pen widths scale
 * with it. The command icons are built from a page, a folder and a round badge. The splash reuses
 * the application icon at 128 pixels.
 */
#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

const QColor kInk(0x33, 0x44, 0x66);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kFolder(0xF2, 0xC1, 0x4E);
const QColor kBlue(0x2F, 0x6F, 0xC8);
const QColor kGreen(0x2E, 0xA0, 0x43);
const QColor kRed(0xD0, 0x3A, 0x2F);

// A page with a folded corner inside the unit square's rectangle r.
void drawPage(QPainter& p, const QRectF& r) {
  // The folded corner takes 30% of the page's width. For OpenFile's page, which is 0.58 wide, that
  // is 0.174 of the icon.
  const qreal fold = r.width() * 0.3;
  QPainterPath page;
  page.moveTo(r.left(), r.top());
  page.lineTo(r.right() - fold, r.top());
  page.lineTo(r.right(), r.top() + fold);
  page.lineTo(r.right(), r.bottom());
  page.lineTo(r.left(), r.bottom());
  page.closeSubpath();
  // In unit coordinates, a 0.05 pen is 2.4 pixels wide on a 48-pixel icon and 0.8 pixels on a
  // 16-pixel one.
  p.setPen(QPen(kInk, 0.05));
  p.setBrush(kPaper);
  p.drawPath(page);
  QPainterPath corner;
  corner.moveTo(r.right() - fold, r.top());
  corner.lineTo(r.right() - fold, r.top() + fold);
  corner.lineTo(r.right(), r.top() + fold);
  p.setBrush(Qt::NoBrush);
  p.drawPath(corner);
  // Text lines.
  p.setPen(QPen(QColor(0x99, 0xA4, 0xB8), 0.05));
  // The rules start below the fold and repeat every 0.12 while they stay 0.06 above the bottom.
  // For OpenFile's page (top 0.06, bottom 0.88) that gives y = 0.314, 0.434, 0.554, 0.674 and
  // 0.794, five lines in all.
  for (qreal y = r.top() + fold + 0.08; y < r.bottom() - 0.06; y += 0.12) {
    p.drawLine(QPointF(r.left() + 0.08, y), QPointF(r.right() - 0.08, y));
  }
}

void drawFolder(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 0.05));
  // The back sheet with its tab is a shade darker. The front rectangle covers the lower 70%, so
  // only the tab and a strip of the back show above it.
  p.setBrush(kFolder.darker(110));
  QPainterPath back;
  back.moveTo(r.left(), r.bottom());
  back.lineTo(r.left(), r.top());
  back.lineTo(r.left() + r.width() * 0.38, r.top());
  back.lineTo(r.left() + r.width() * 0.48, r.top() + r.height() * 0.15);
  back.lineTo(r.right(), r.top() + r.height() * 0.15);
  back.lineTo(r.right(), r.bottom());
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(kFolder);
  p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.7));
}

void drawBadge(QPainter& p, const QColor& color, const QPointF& centre, qreal radius) {
  // The white rim sets the badge apart from the page or folder it overlaps.
  p.setPen(QPen(kPaper, 0.04));
  p.setBrush(color);
  p.drawEllipse(centre, radius, radius);
}

void paint(QPainter& p, IconKind kind) {
  switch (kind) {
    case IconKind::OpenFile:
      drawPage(p, QRectF(0.18, 0.06, 0.58, 0.82));
      // The badge sits on the page's lower right corner, and the two white strokes through its
      // centre make a plus sign.
      drawBadge(p, kBlue, QPointF(0.74, 0.74), 0.2);
      p.setPen(QPen(kPaper, 0.07, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(0.74, 0.64), QPointF(0.74, 0.84));
      p.drawLine(QPointF(0.64, 0.74), QPointF(0.84, 0.74));
      break;
    case IconKind::OpenDirectory:
      drawFolder(p, QRectF(0.08, 0.16, 0.8, 0.66));
      drawBadge(p, kBlue, QPointF(0.76, 0.76), 0.2);
      p.setPen(QPen(kPaper, 0.07, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(0.76, 0.66), QPointF(0.76, 0.86));
      p.drawLine(QPointF(0.66, 0.76), QPointF(0.86, 0.76));
      break;
    case IconKind::RemoveSelected:
      drawPage(p, QRectF(0.18, 0.06, 0.58, 0.82));
      drawBadge(p, kRed, QPointF(0.74, 0.74), 0.2);
      p.setPen(QPen(kPaper, 0.07, Qt::SolidLine, Qt::RoundCap));
      // Diagonal strokes through the badge's centre make a cross instead of the plus.
      p.drawLine(QPointF(0.67, 0.67), QPointF(0.81, 0.81));
      p.drawLine(QPointF(0.81, 0.67), QPointF(0.67, 0.81));
      break;
    case IconKind::ClearAllSelected:
      p.setPen(QPen(kInk, 0.05));
      p.setBrush(kPaper);
      for (int i = 0; i < 3; ++i) {
        // The rows sit at y = 0.12, 0.39 and 0.66. Each is a 0.2 box with a line beside it, level
        // with the box's middle.
        const qreal y = 0.12 + i * 0.27;
        p.drawRect(QRectF(0.1, y, 0.2, 0.2));
        p.drawLine(QPointF(0.42, y + 0.1), QPointF(0.9, y + 0.1));
      }
      break;
    case IconKind::StartConvert: {
      QPainterPath play;
      play.moveTo(0.26, 0.14);
      play.lineTo(0.86, 0.5);
      play.lineTo(0.26, 0.86);
      play.closeSubpath();
      p.setPen(QPen(kGreen.darker(130), 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(kGreen);
      p.drawPath(play);
      break;
    }
    case IconKind::StopConvert:
      p.setPen(QPen(kRed.darker(130), 0.05));
      p.setBrush(kRed);
      p.drawRoundedRect(QRectF(0.2, 0.2, 0.6, 0.6), 0.08, 0.08);
      break;
    case IconKind::Application: {
      drawPage(p, QRectF(0.1, 0.04, 0.56, 0.78));
      // A browser window in front of the page: the site made of it.
      const QRectF window(0.36, 0.38, 0.58, 0.5);
      p.setPen(QPen(kInk, 0.05));
      p.setBrush(kPaper);
      p.drawRoundedRect(window, 0.05, 0.05);
      p.setBrush(kBlue);
      p.drawRect(QRectF(window.left(), window.top(), window.width(), 0.1));
      p.setPen(QPen(kBlue, 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(0.56, 0.58), QPointF(0.48, 0.67), QPointF(0.56, 0.76)}));
      p.drawPolyline(QPolygonF({QPointF(0.74, 0.58), QPointF(0.82, 0.67), QPointF(0.74, 0.76)}));
      break;
    }
  }
}

}  // namespace

QPixmap DrawIcon(IconKind kind, int size) {
  QPixmap pixmap(size, size);
  // A new QPixmap's contents are undefined, so it is made transparent and only the drawn shapes
  // show on any background.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size, size);
  paint(p, kind);
  return pixmap;
}

QIcon MakeIcon(IconKind kind) {
  QIcon icon;
  // Seven sizes let QIcon pick a pixmap drawn for the size it needs rather than scale one.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(DrawIcon(kind, size));
  }
  return icon;
}

QPixmap DrawFrameStructure(int structure, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size, size);
  p.setPen(QPen(kInk, 0.06));
  p.setBrush(kPaper);
  p.drawRect(QRectF(0.05, 0.05, 0.9, 0.9));
  if (structure == 2) {
    drawPage(p, QRectF(0.25, 0.15, 0.5, 0.7));
    return pixmap;
  }
  // Navigation bar across the top, the side frame on the left.
  p.setBrush(QColor(0xC8, 0xD6, 0xEE));
  p.drawRect(QRectF(0.05, 0.05, 0.9, 0.18));
  // Any value other than 0 and 2 gets the second colour, but only structure 1 indents rows.
  p.setBrush(structure == 0 ? QColor(0xE8, 0xEC, 0xF2) : QColor(0xF6, 0xE7, 0xB8));
  p.drawRect(QRectF(0.05, 0.23, 0.3, 0.72));
  p.setPen(QPen(kInk, 0.05));
  for (int i = 0; i < 4; ++i) {
    const qreal y = 0.34 + i * 0.15;
    // Rows i = 1 and 3 move in by 0.08, which gives structure 1 a nested look.
    const qreal indent = structure == 1 && (i % 2 == 1) ? 0.08 : 0;
    p.drawLine(QPointF(0.1 + indent, y), QPointF(0.3, y));
  }
  return pixmap;
}

QPixmap DrawTipPicture(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size, size);
  p.setPen(QPen(QColor(0xB8, 0x86, 0x0B), 0.04));
  p.setBrush(QColor(0xFF, 0xE0, 0x66));
  p.drawEllipse(QRectF(0.22, 0.08, 0.56, 0.56));
  p.setBrush(QColor(0x99, 0x99, 0x99));
  p.drawRect(QRectF(0.38, 0.62, 0.24, 0.2));
  p.setPen(QPen(QColor(0x66, 0x66, 0x66), 0.04));
  p.drawLine(QPointF(0.38, 0.7), QPointF(0.62, 0.7));
  p.drawLine(QPointF(0.38, 0.76), QPointF(0.62, 0.76));
  p.drawLine(QPointF(0.44, 0.88), QPointF(0.56, 0.88));
  return pixmap;
}

QPixmap DrawSplash(const QString& title) {
  // The splash is a fixed 420 by 220 pixels, and everything below uses pixel coordinates, not the
  // unit square.
  QPixmap pixmap(420, 220);
  pixmap.fill(QColor(0xE3, 0xF6, 0xFD));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 2));
  // The rectangle is inset by one pixel so the 2-pixel border lies inside the pixmap rather than
  // half outside it.
  p.drawRect(pixmap.rect().adjusted(1, 1, -2, -2));
  p.drawPixmap(30, 46, DrawIcon(IconKind::Application, 128));
  QFont font = p.font();
  font.setPointSize(22);
  font.setBold(true);
  p.setFont(font);
  // The title's box starts right of the 128-pixel icon, since 30 + 128 < 170.
  p.drawText(QRect(170, 60, 240, 50), Qt::AlignLeft | Qt::AlignVCenter, title);
  font.setPointSize(10);
  font.setBold(false);
  p.setFont(font);
  p.drawText(QRect(170, 110, 240, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             "PDF documents into browsable HTML sites");
  return pixmap;
}

}  // namespace qv
