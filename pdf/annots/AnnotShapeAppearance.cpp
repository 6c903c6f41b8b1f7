// Made appearances of the drawn shapes: Square, Circle, Line, Polygon, PolyLine, Ink, the
// text markups and link borders.

#include <algorithm>
#include <cmath>

#include "pdf/annots/AnnotContent.h"
#include "pdf/annots/AnnotLimits.h"
#include "pdf/annots/AnnotMakers.h"
#include "pdf/core/CPDFArray.h"
#include "pdf/core/CPDFDict.h"

namespace qv {

namespace {

// Line width and dash of a border.
void setBorderStroke(AnnotContent& c, const AnnotBorder& border) {
  c.num(border.width).op("w");
  if (border.style == 'D' && !border.dash.empty()) {
    c.raw("[");
    for (double d : border.dash) {
      c.num(d);
    }
    c.raw("] 0 d");
  }
}

// The box that holds every point, widened by `margin`.
AnnotRect boxAround(const std::vector<double>& xy, double margin) {
  AnnotRect box{xy[0], xy[1], xy[0], xy[1]};
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    box.x1 = std::min(box.x1, xy[i]);
    box.x2 = std::max(box.x2, xy[i]);
    box.y1 = std::min(box.y1, xy[i + 1]);
    box.y2 = std::max(box.y2, xy[i + 1]);
  }
  return {box.x1 - margin, box.y1 - margin, box.x2 + margin, box.y2 + margin};
}

MadeAppearance finish(AnnotContent& c, const AnnotRect& box, const CPDFDict& annot) {
  MadeAppearance made;
  made.content = c.text();
  made.box = box;
  made.opacity = readAnnotOpacity(annot);
  return made;
}

}  // namespace

std::optional<MadeAppearance> makeSquareOrCircle(const CPDFDict& annot, bool circle) {
  const std::optional<AnnotRect> rect = readAnnotRect(annot);
  if (!rect) {
    return std::nullopt;
  }
  const std::vector<double> stroke = readAnnotColor(annot.lookup("C"));
  const std::vector<double> fill = readAnnotColor(annot.lookup("IC"));
  const AnnotBorder border = readAnnotBorder(annot, 1);
  const bool stroked = !stroke.empty() && border.width > 0;
  if (!stroked && fill.empty()) {
    return std::nullopt;
  }
  // The border lies inside the rectangle.
  const double inset = stroked ? border.width / 2 : 0;
  const AnnotRect r{rect->x1 + inset, rect->y1 + inset, rect->x2 - inset, rect->y2 - inset};
  if (r.width() <= 0 || r.height() <= 0) {
    return std::nullopt;
  }
  AnnotContent c;
  c.color(stroke, true).color(fill, false);
  if (stroked) {
    setBorderStroke(c, border);
  }
  if (circle) {
    c.ellipse(r.x1, r.y1, r.x2, r.y2);
  } else {
    c.rect(r.x1, r.y1, r.width(), r.height());
  }
  c.op(stroked && !fill.empty() ? "B" : stroked ? "S" : "f");
  return finish(c, *rect, annot);
}

std::optional<MadeAppearance> makeLine(const CPDFDict& annot) {
  const std::vector<double> l = readNumberList(annot.lookup("L"), 4);
  const std::vector<double> stroke = readAnnotColor(annot.lookup("C"));
  const AnnotBorder border = readAnnotBorder(annot, 1);
  if (l.size() != 4 || stroke.empty() || border.width <= 0) {
    return std::nullopt;
  }
  AnnotContent c;
  c.color(stroke, true);
  setBorderStroke(c, border);
  c.moveTo(l[0], l[1]).lineTo(l[2], l[3]).op("S");
  return finish(c, boxAround(l, border.width), annot);
}

std::optional<MadeAppearance> makePolygon(const CPDFDict& annot, bool closed) {
  const std::vector<double> v = readNumberList(annot.lookup("Vertices"), kMaxAnnotCoordinates);
  const std::vector<double> stroke = readAnnotColor(annot.lookup("C"));
  const std::vector<double> fill =
      closed ? readAnnotColor(annot.lookup("IC")) : std::vector<double>{};
  const AnnotBorder border = readAnnotBorder(annot, 1);
  const bool stroked = !stroke.empty() && border.width > 0;
  if (v.size() < 4 || (!stroked && fill.empty())) {
    return std::nullopt;
  }
  AnnotContent c;
  c.color(stroke, true).color(fill, false);
  if (stroked) {
    setBorderStroke(c, border);
  }
  c.moveTo(v[0], v[1]);
  for (size_t i = 2; i + 1 < v.size(); i += 2) {
    c.lineTo(v[i], v[i + 1]);
  }
  if (closed) {
    c.op("h");
  }
  c.op(stroked && !fill.empty() ? "B" : stroked ? "S" : "f");
  return finish(c, boxAround(v, border.width), annot);
}

std::optional<MadeAppearance> makeInk(const CPDFDict& annot) {
  const CPDFObject inkList = annot.lookup("InkList");
  const std::vector<double> stroke = readAnnotColor(annot.lookup("C"));
  const AnnotBorder border = readAnnotBorder(annot, 1);
  if (!inkList.isArray() || stroke.empty() || border.width <= 0) {
    return std::nullopt;
  }
  AnnotContent c;
  c.color(stroke, true);
  setBorderStroke(c, border);
  // Freehand strokes have round ends and joins.
  c.raw("1 J 1 j");
  std::vector<double> all;
  int budget = kMaxAnnotCoordinates;
  for (int i = 0; i < inkList.arrayCount() && budget > 0; ++i) {
    const std::vector<double> path = readNumberList(inkList.arrayGet(i), budget);
    budget -= static_cast<int>(path.size());
    if (path.size() < 2) {
      continue;
    }
    c.moveTo(path[0], path[1]);
    // A single point still shows, as a dot.
    if (path.size() < 4) {
      c.lineTo(path[0], path[1]);
    }
    for (size_t k = 2; k + 1 < path.size(); k += 2) {
      c.lineTo(path[k], path[k + 1]);
    }
    all.insert(all.end(), path.begin(), path.end() - (path.size() % 2));
  }
  if (all.empty()) {
    return std::nullopt;
  }
  c.op("S");
  return finish(c, boxAround(all, border.width), annot);
}

std::optional<MadeAppearance> makeTextMarkup(const CPDFDict& annot, std::string_view subtype) {
  std::vector<double> q = readNumberList(annot.lookup("QuadPoints"), kMaxAnnotCoordinates);
  q.resize(q.size() - q.size() % 8);
  std::vector<double> color = readAnnotColor(annot.lookup("C"));
  if (q.empty()) {
    // Without QuadPoints the rectangle is the one marked area.
    const std::optional<AnnotRect> r = readAnnotRect(annot);
    if (!r) {
      return std::nullopt;
    }
    q = {r->x1, r->y2, r->x2, r->y2, r->x1, r->y1, r->x2, r->y1};
  }
  if (color.empty()) {
    // Viewers mark with yellow when the colour is missing; an empty array means none.
    const CPDFObject c = annot.lookup("C");
    if (c.isArray()) {
      return std::nullopt;
    }
    color = subtype == "Highlight" ? std::vector<double>{1, 1, 0} : std::vector<double>{0};
  }
  AnnotContent c;
  const bool highlight = subtype == "Highlight";
  c.color(color, highlight ? false : true);
  for (size_t i = 0; i < q.size(); i += 8) {
    // Points: upper left, upper right, lower left, lower right of the marked text (in that
    // order for real files; the arithmetic below only needs the two edges).
    const double ux1 = q[i], uy1 = q[i + 1], ux2 = q[i + 2], uy2 = q[i + 3];
    const double lx1 = q[i + 4], ly1 = q[i + 5], lx2 = q[i + 6], ly2 = q[i + 7];
    const double h = std::hypot(ux1 - lx1, uy1 - ly1);
    if (highlight) {
      c.moveTo(ux1, uy1).lineTo(ux2, uy2).lineTo(lx2, ly2).lineTo(lx1, ly1).op("h").op("f");
      continue;
    }
    const double width = std::max(h / 14, 0.5);
    // The line's place between the lower edge (0) and the upper (1).
    const double at = subtype == "StrikeOut" ? 0.45 : 0.15;
    const double x1 = lx1 + (ux1 - lx1) * at, y1 = ly1 + (uy1 - ly1) * at;
    const double x2 = lx2 + (ux2 - lx2) * at, y2 = ly2 + (uy2 - ly2) * at;
    c.num(width).op("w");
    if (subtype == "Squiggly") {
      // A zigzag along the lower edge, a wave every sixth of the line's height.
      const double len = std::hypot(x2 - x1, y2 - y1);
      const double step = std::max(h / 6, 1.0);
      const int waves = std::min(static_cast<int>(len / step), kMaxAnnotCoordinates);
      const double nx = len > 0 ? (ux1 - lx1) / std::max(h, 1e-9) : 0;
      const double ny = len > 0 ? (uy1 - ly1) / std::max(h, 1e-9) : 1;
      c.moveTo(x1, y1);
      for (int k = 1; k <= waves; ++k) {
        const double t = static_cast<double>(k) / std::max(waves, 1);
        const double lift = (k % 2) * h / 10;
        c.lineTo(x1 + (x2 - x1) * t + nx * lift, y1 + (y2 - y1) * t + ny * lift);
      }
      c.op("S");
    } else {
      c.moveTo(x1, y1).lineTo(x2, y2).op("S");
    }
  }
  MadeAppearance made = finish(c, boxAround(q, 2), annot);
  made.multiply = highlight;
  return made;
}

std::optional<MadeAppearance> makeLinkBorder(const CPDFDict& annot) {
  // A link shows a border only where it asks for one: a width in BS or Border (the
  // default border of the PDF format, [0 0 1], is left undrawn as every viewer does).
  const CPDFObject bs = annot.lookup("BS");
  const CPDFObject borderArray = annot.lookup("Border");
  if (!bs.isDict() && !borderArray.isArray()) {
    return std::nullopt;
  }
  const AnnotBorder border = readAnnotBorder(annot, bs.isDict() ? 1 : 0);
  const std::optional<AnnotRect> rect = readAnnotRect(annot);
  const CPDFObject colorArray = annot.lookup("C");
  std::vector<double> color = readAnnotColor(colorArray);
  if (color.empty() && !colorArray.isArray()) {
    color = {0};  // no colour given: black
  }
  if (!rect || border.width <= 0 || color.empty()) {
    return std::nullopt;
  }
  AnnotContent c;
  c.color(color, true);
  setBorderStroke(c, border);
  const double inset = border.width / 2;
  if (border.style == 'U') {
    c.moveTo(rect->x1, rect->y1 + inset).lineTo(rect->x2, rect->y1 + inset).op("S");
  } else {
    c.rect(rect->x1 + inset, rect->y1 + inset, rect->width() - border.width,
           rect->height() - border.width)
        .op("S");
  }
  return finish(c, *rect, annot);
}

}  // namespace qv
