#pragma once

// Link areas of an extracted page: rectangles in device pixels with the target each leads to.
// The target is a typed value, as the link's action gives it; the site writers decide what
// each kind becomes in a page.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qv {

// Where on its page a destination points, in the page's default user space (PDF 1.7,
// 12.3.2.2): the kind of view and the numbers it carries (unused ones are 0).
struct PDFDestPosition {
  enum class Fit : int32_t { XYZ, Fit, FitH, FitV, FitR, FitB, FitBH, FitBV };
  Fit fit = Fit::XYZ;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  double zoom = 0;  // XYZ: 0 keeps the current zoom

  bool operator==(const PDFDestPosition&) const = default;
};

// A page of this document: 1-based, 0 when the destination names no page of the document
// (a broken reference or a named destination that is not there).
struct PDFPageTarget {
  int32_t page = 0;
  std::optional<PDFDestPosition> position;

  bool operator==(const PDFPageTarget&) const = default;
};

// A web address (a URI action).
struct PDFUriTarget {
  std::string uri;

  bool operator==(const PDFUriTarget&) const = default;
};

// A place in another PDF file (a GoToR action). destination tells whether the action named
// one; page is the 1-based page when it was an explicit one.
struct PDFFileTarget {
  std::string file;
  bool destination = false;
  std::optional<int32_t> page;

  bool operator==(const PDFFileTarget&) const = default;
};

// A file to open or run (a Launch action).
struct PDFLaunchTarget {
  std::string file;

  bool operator==(const PDFLaunchTarget&) const = default;
};

// A viewer command by name (a Named action: NextPage, PrevPage, FirstPage, LastPage, ...).
struct PDFNamedActionTarget {
  std::string name;

  bool operator==(const PDFNamedActionTarget&) const = default;
};

using PDFLinkTarget =
    std::variant<PDFPageTarget, PDFUriTarget, PDFFileTarget, PDFLaunchTarget, PDFNamedActionTarget>;

struct PDFLinkArea {
  int32_t xMin = 0;
  int32_t xMax = 0;
  int32_t yMin = 0;  // top edge
  int32_t yMax = 0;  // bottom edge
  PDFLinkTarget target;

  bool operator==(const PDFLinkArea&) const = default;
};

// In the order the links were drawn.
using PDFLinkAreaList = std::vector<PDFLinkArea>;

}  // namespace qv
