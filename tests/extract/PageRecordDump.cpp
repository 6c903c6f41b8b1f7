/*
 * Turns a page record's items and link areas into one-line strings that tests compare with
 * expected lists. DescribeRecord maps each item through DescribeItem, which tries the text, line,
 * polygon, clip and image kinds in turn with as<> and formats the first that matches. DescribeLink
 * prints a link's box and hands its target to DescribeTarget, which visits the target variant with
 * one overload per target kind.
 */
#include "PageRecordDump.h"

#include <cstdio>
#include <variant>

#include "platform/Utf8.h"

namespace qv::test {

namespace {

std::string format(const char* fmt, auto... args) {
  // snprintf cuts longer output off at 511 characters and always ends the buffer with a
  // terminator, so the returned string is never longer than that.
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

std::string rects(const std::vector<PDFRect>& list) {
  std::string out;
  for (const PDFRect& r : list) {
    // Each rectangle gets a leading blank, so an empty list gives an empty string and a clip item
    // with no rectangles prints as just "clip".
    out += format(" [%d,%d,%d,%d]", r.left, r.top, r.right, r.bottom);
  }
  return out;
}

}  // namespace

std::string DescribeItem(const PDFPageItem& item) {
  if (const auto* t = item.as<PDFTextItem>()) {
    return format(
        "text '%s' at %d,%d font %s size %d adv %d bold %d italic %d orient %d color %06X",
        Utf16ToUtf8(t->text).c_str(), t->x, t->y, t->fontName.c_str(), t->size, t->advance, t->bold,
        t->italic, t->orientation, t->color);
  }
  if (const auto* l = item.as<PDFLineItem>()) {
    return format("line %d,%d-%d,%d width %d color %06X style %d", l->x1, l->y1, l->x2, l->y2,
                  l->width, l->color, l->style);
  }
  if (const auto* p = item.as<PDFPolygonItem>()) {
    std::string points;
    for (const PDFPoint& pt : p->points) {
      points += format(" %d,%d", pt.x, pt.y);
    }
    return format("polygon mode %d color %06X:", p->fillMode, p->color) + points;
  }
  if (const auto* c = item.as<PDFClipItem>()) {
    return "clip" + rects(c->rects);
  }
  if (const auto* i = item.as<PDFImageItem>()) {
    std::string pixels;
    // Pixels are four bytes each, and the first three are printed in reverse order: a pixel whose
    // bytes are 00 00 FF prints as FF0000. The fourth byte is not shown.
    for (size_t k = 0; k < i->pixels.size(); k += 4) {
      pixels += format(" %02X%02X%02X", i->pixels[k + 2], i->pixels[k + 1], i->pixels[k]);
    }
    return format("image %dx%d at %d,%d size %dx%d colour %06X:", i->header.width, i->header.height,
                  i->destX, i->destY, i->destWidth, i->destHeight, i->palette[1]) +
           pixels;
  }
  // An item of none of the five kinds above is described as "clip none".
  return "clip none";
}

std::vector<std::string> DescribeRecord(const PDFPageRecord& record) {
  std::vector<std::string> out;
  for (const PDFPageItem& item : record.items) {
    out.push_back(DescribeItem(item));
  }
  return out;
}

std::string DescribeTarget(const PDFLinkTarget& target) {
  struct Describe {
    std::string operator()(const PDFPageTarget& t) const {
      return "page " + std::to_string(t.page);
    }
    std::string operator()(const PDFUriTarget& t) const { return "uri " + t.uri; }
    std::string operator()(const PDFFileTarget& t) const {
      // The page suffix is added only when the optional page is set, for example "file a.pdf page
      // 3".
      return "file " + t.file + (t.page ? " page " + std::to_string(*t.page) : "");
    }
    std::string operator()(const PDFLaunchTarget& t) const { return "launch " + t.file; }
    std::string operator()(const PDFNamedActionTarget& t) const { return "named " + t.name; }
  };
  return std::visit(Describe{}, target);
}

std::string DescribeLink(const PDFLinkArea& a) {
  // The x range comes first, then the y range.
  return format("link %d..%d x %d..%d -> %s", a.xMin, a.xMax, a.yMin, a.yMax,
                DescribeTarget(a.target).c_str());
}

}  // namespace qv::test
