#pragma once

// What the conversion job reads documents through: each page is extracted (a page record with
// its links), then painted into its page image. The product's source opens documents with the
// document bridge and paints with the page painter (BridgeDocumentSource); tests give the job
// doubles. An open document is owned by the job for the time it converts it and closed by
// destroying it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "extract/PageImage.h"
#include "page/PDFOutline.h"
#include "page/PDFPageRecord.h"

namespace qv {

class SourceDocument {
 public:
  virtual ~SourceDocument() = default;

  // Number of pages (0 or less for a document without usable pages).
  virtual int pageCount() = 0;
  // Extracts a page (1-based) with its link areas; none when it cannot be extracted. The
  // record's pageNumber is the page asked for.
  virtual std::unique_ptr<PDFPageRecord> page(int pageNumber) = 0;
  // Paints the page image of an extracted page and saves it beside pageFile (same name, the
  // format's extension); its path, or an empty path when no image could be written.
  virtual std::filesystem::path paintPage(const PDFPageRecord& record,
                                          const std::filesystem::path& pageFile,
                                          const PageImageOptions& options) = 0;
  // The document's outline; empty when it has none.
  virtual PDFOutline outline() { return {}; }
  // Pages extracted from now on may hold only their text items: for a conversion that paints
  // no page image, where nothing else reads the others. Sources that cannot ignore it.
  virtual void extractTextOnly() {}
};

// A document that opened, or the reason it did not, in words that follow the file's name.
struct OpenedDocument {
  std::unique_ptr<SourceDocument> document;
  std::string reason;  // set when document is null
};

class DocumentSource {
 public:
  virtual ~DocumentSource() = default;

  // Opens a document, or tells why it cannot be opened (damaged, not a PDF, a password
  // needed or wrong, ...).
  virtual OpenedDocument open(const std::filesystem::path& file,
                              const std::optional<std::string>& ownerPassword,
                              const std::optional<std::string>& userPassword, int resolution) = 0;
};

}  // namespace qv
