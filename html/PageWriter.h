#pragma once

// The page writer: turns one extracted page record into its HTML page file (a head with the
// page's style classes, a body with the page image and its clickable link areas, and one
// absolutely positioned block per run of horizontal text).
//
// PageWriterState is the per-document state of the writer (the style classes and the offset
// of the current page inside a single-document index.htm). The conversion job owns one per
// document it converts and passes it to every call, in page order; nothing is kept globally.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "options/ConvertOptions.h"
#include "page/PDFLinkArea.h"
#include "page/PDFPageRecord.h"
#include "platform/FileStatus.h"

namespace qv {

// The style of a text item as a style class: compared field by field, the face name as
// exact bytes and bold and italic as the stored values.
struct PageTextStyle {
  int32_t size = 0;
  std::string fontName;
  uint32_t color = 0;
  int32_t bold = 0;
  int32_t italic = 0;
  int32_t ascent = 0;  // 0: the run's box top is guessed from the size alone

  bool operator==(const PageTextStyle&) const = default;
};

struct PageWriterState {
  // Style classes in order of first use; a class's number is its index. Emptied for every
  // page in page mode; grows over the pages of one document in single-document mode.
  std::vector<PageTextStyle> styleClasses;
  // The page being written is appended to the output folder's index.htm.
  bool singleDocument = false;
  // Vertical offset in pixels of the current page inside the single-document index.htm.
  int32_t singleDocumentTop = 0;
};

// Writes the page file of one page (or appends the page to index.htm in single-document
// mode, see html/SiteLayout.h) over its page image, which the caller has made already
// (imagePath; empty: the page has none). links may be null (no links). firstPage is the first
// page of the converted range. The status names the file that could not be written and why;
// an empty page file path is a failure too.
FileStatus WritePageHtml(PageWriterState& state, const ConvertOptions& options,
                         const PDFPageRecord& record, const PDFLinkAreaList* links,
                         const std::filesystem::path& pageFile,
                         const std::filesystem::path& imagePath, int firstPage);

// Writes the HTML of one page; used by WritePageHtml, which also keeps the per-document state.
FileStatus WritePageFile(PageWriterState& state, const ConvertOptions& options,
                         const PDFPageRecord& record, const PDFLinkAreaList* links,
                         const std::filesystem::path& pageFile,
                         const std::filesystem::path& imagePath, int firstPage);

}  // namespace qv
