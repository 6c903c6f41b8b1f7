#pragma once

// The document bridge: the only door between the application and the PDF engine. A small
// set of free functions over an opaque handle. Every failure is signalled by the result;
// none of them shows a message.
//
// Ownership: DocBridgeOpen hands out a handle owned by the caller (DocBridgeHandlePtr closes
// it); page records (with their links) and outlines are owned by the caller and stay valid
// after the handle is closed. A handle is used by one thread at a time.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "extract/DocOpenProblem.h"
#include "page/PDFOutline.h"
#include "page/PDFPageRecord.h"

namespace qv {

struct DocBridgeHandle;

// The marker a live handle carries; every operation rejects a handle that lacks it.
inline constexpr uint32_t kDocBridgeMarker = 0x3FA66666;

void DocBridgeClose(DocBridgeHandle* handle);

struct DocBridgeCloser {
  void operator()(DocBridgeHandle* handle) const { DocBridgeClose(handle); }
};
using DocBridgeHandlePtr = std::unique_ptr<DocBridgeHandle, DocBridgeCloser>;

// A document that opened, or why it did not.
struct DocBridgeOpenResult {
  DocBridgeHandlePtr handle;  // null when the document did not open
  DocOpenDiagnosis failure;   // the reason when handle is null
};

// Opens a document. Passwords may be absent. dataDirectory is the application's data folder:
// the engine's configuration is looked for in its Resource/ folder (after the working
// folder), and the font-name map is its config.ini.
DocBridgeOpenResult DocBridgeOpen(const std::filesystem::path& file,
                                  const std::optional<std::string>& ownerPassword,
                                  const std::optional<std::string>& userPassword, int resolution,
                                  const std::filesystem::path& dataDirectory);

// The code page that double-byte text of fonts without a font file is read in, as the
// "Legacy Code Page" setting numbers it (0 Windows-1252, the default: no double-byte text; 1
// GBK, 2 Shift-JIS, 3 Big5, 4 UHC); fonts built after the call use it. Ignores an invalid
// handle.
void DocBridgeSetLegacyCodePage(DocBridgeHandle* handle, int setting);

// Number of pages; -1 when the handle is not valid.
int DocBridgePageCount(const DocBridgeHandle* handle);

// Extracts a page (1-based) with its link areas; none for an invalid handle or a page out of
// range. The record's pageNumber is the page asked for.
std::unique_ptr<PDFPageRecord> DocBridgeGetPage(DocBridgeHandle* handle, int pageNumber);

// Pages extracted from now on hold only their text items (and their link areas): nothing
// else is computed, and no image sample is decoded. For a caller that paints no page image.
void DocBridgeExtractTextOnly(DocBridgeHandle* handle);

// The document's outline as a tree; empty when it has none or the handle is not valid.
PDFOutline DocBridgeGetOutline(DocBridgeHandle* handle);

// Releasing a record is destroying the unique_ptr; this exists for callers that want the
// release visible, and accepts none.
inline void DocBridgeFreePage(std::unique_ptr<PDFPageRecord> record) {
  record.reset();
}

}  // namespace qv
