#pragma once

// Writes pg_bmark.htm, the bookmark tree of the left frame: a fixed tree script followed by
// one data line per outline entry. The outline comes as the tree the document bridge reads;
// it is laid out depth first into OutlineEntry values, one per line of the tree script.

#include <filesystem>
#include <string>
#include <vector>

#include "options/ConvertOptions.h"
#include "page/PDFOutline.h"
#include "platform/FileStatus.h"

namespace qv {

struct OutlineEntry {
  int depth = 0;      // nesting level, 0 for top-level items
  std::string title;  // UTF-8, escaped for HTML text
  int page = 1;       // destination page number; 1 when the line names none
};

// The entries of the outline in depth-first order (an item, its children, its next sibling).
// An item without a title string is shown at the top level with an empty title, and left
// out when it names no destination either; an empty title is shown as one blank. Depth
// grows by at most one level from one entry to the next and stops at 64, so the tree's
// recursive drawing stays shallow.
std::vector<OutlineEntry> OutlineEntries(const PDFOutline& outline);

// Writes the bookmark page of the entries (the "no bookmarks" page when empty).
FileStatus WriteBookmarkEntries(const ConvertOptions& options,
                                const std::vector<OutlineEntry>& entries,
                                const std::filesystem::path& outputFolder,
                                const std::string& documentName, int firstPage);

// Writes output folder + pg_bmark.htm for the document's outline. The last page is not used.
FileStatus WriteBookmarkPage(const ConvertOptions& options, const PDFOutline& outline,
                             const std::filesystem::path& outputFolder,
                             const std::string& documentName, int firstPage, int lastPage);

}  // namespace qv
