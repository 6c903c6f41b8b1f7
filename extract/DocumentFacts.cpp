#include "extract/DocumentFacts.h"

#include <cmath>

#include "pdf/document/CPDFDocument.h"

namespace qv {

namespace {

// The general modify bit (0x8) governs document assembly only up to revision 2 of the
// standard security handler; from revision 3 on assembly has its own bit (0x400) and the
// modify bit explicitly leaves it out. The owner password allows everything.
bool assemblyAllowed(const CPDFDocument& doc) {
  const CPDFCrossRef* xref = doc.getXRef();
  if (xref == nullptr || !xref->isEncrypted() || xref->encryption().r < 3) {
    return doc.canChange();
  }
  return xref->ownerPasswordOk() || (xref->getPermissions() & 0x400) != 0;
}

}  // namespace

std::optional<DocumentFacts> DocBridgeReadFacts(const std::filesystem::path& file,
                                                const std::optional<std::string>& ownerPassword,
                                                const std::optional<std::string>& userPassword,
                                                DocOpenDiagnosis* failure) {
  CPDFDocument doc(file.string(), ownerPassword, userPassword);
  if (!doc.ok()) {
    if (failure != nullptr) {
      *failure = DiagnoseOpenFailure(file, doc, ownerPassword, userPassword);
    }
    return std::nullopt;
  }
  DocumentFacts facts;
  facts.pdfVersion = doc.getPDFVersion();
  if (const CPDFCatalog* catalog = doc.getCatalog()) {
    if (const CPDFPage* page = catalog->getPage(1)) {
      const PDFRectangle& box = page->haveCropBox() ? page->cropBox() : page->mediaBox();
      facts.firstPageWidth = std::fabs(box.width());
      facts.firstPageHeight = std::fabs(box.height());
    }
  }
  facts.pageCount = doc.getNumPages();
  facts.canPrint = doc.canPrint();
  facts.canAssemble = assemblyAllowed(doc);
  facts.canCopy = doc.canCopy();
  facts.canAnnotate = doc.canAnnotate();
  return facts;
}

}  // namespace qv
