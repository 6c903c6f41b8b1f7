#pragma once

// A document's outline (its bookmarks) as a tree, the way the bridge hands it to the site
// writers. The bridge bounds it: at most kMaxOutlineItems items in all and kMaxOutlineNesting
// levels, so a hostile outline cannot make it grow without end.

#include <optional>
#include <string>
#include <vector>

#include "page/PDFLinkArea.h"

namespace qv {

// The outline walk stops after this many items: outlines whose Next or First chains loop or
// fan out without end cannot make the export run forever or the tree grow without bound.
inline constexpr int kMaxOutlineItems = 100000;
// Items nested deeper than this are left out (the walk recurses once per level).
inline constexpr int kMaxOutlineNesting = 256;

struct PDFOutlineItem {
  // The title as UTF-8, whatever its encoding in the document; none when the item has no
  // title string.
  std::optional<std::string> title;
  // The page the item leads to; none when it names no destination in this document.
  std::optional<PDFPageTarget> destination;
  // The item shows its children when the document opens (a positive Count).
  bool open = false;
  std::vector<PDFOutlineItem> children;
};

// The top-level items in order; empty when the document has no outline.
using PDFOutline = std::vector<PDFOutlineItem>;

}  // namespace qv
