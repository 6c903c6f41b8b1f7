#pragma once

// One page of the document: its number, its attributes (inherited down the page tree) and
// its raw Contents and Annots entries. Created by CPDFCatalog while it walks the page tree
// and owned by it until the document closes. Borrows the cross-reference table.
//
// A document keeps a page object for every page while it is open, so a page keeps only what
// is small: a Contents or Annots array, or a resource dictionary, written directly in the
// page's own dictionary is read again from the page object when it is asked for (the page
// object is then usually still in the table's cache), rather than kept for every page.

#include <cstdint>
#include <memory>
#include <optional>

#include "pdf/core/CPDFDict.h"
#include "pdf/core/CPDFObject.h"
#include "pdf/core/CPDFObjectResolver.h"
#include "pdf/document/CPDFPageAttrs.h"

namespace qv {

class CPDFPage {
 public:
  // A page whose Annots or Contents is neither a reference, an array nor null is not ok();
  // both entries are then null.
  // `ref` is the page object's reference, when the tree names it by one: entries of the
  // page's own dictionary are then read again from it instead of being kept.
  CPDFPage(CPDFObjectResolver* xref, int32_t num, const CPDFDict& dict,
           std::unique_ptr<CPDFPageAttrs> attrs, bool traceFlag,
           std::optional<CPDFRef> ref = std::nullopt);

  bool ok() const { return ok_; }
  int32_t num() const { return num_; }
  const CPDFPageAttrs& attrs() const { return *attrs_; }
  const PDFRectangle& mediaBox() const { return attrs_->mediaBox(); }
  const PDFRectangle& cropBox() const { return attrs_->cropBox(); }
  const PDFRectangle& effectiveBox() const { return attrs_->effectiveBox(); }
  PDFRectangle visibleBox() const { return attrs_->visibleBox(); }
  bool haveCropBox() const { return attrs_->haveCropBox(); }
  bool limitToCropBox() const { return attrs_->limitToCropBox(); }
  int32_t rotate() const { return attrs_->rotate(); }
  // The resource dictionary (the page's own or inherited), or null.
  CPDFObject resources() const;
  bool traceFlag() const { return traceFlag_; }

  // The entries as written (a reference, an array or null) and resolved.
  CPDFObject annotsRaw() const { return entryRaw(annots_, annotsInPage_, "Annots"); }
  CPDFObject contentsRaw() const { return entryRaw(contents_, contentsInPage_, "Contents"); }
  CPDFObject annots() const { return annotsRaw().resolve(xref_); }
  CPDFObject contents() const { return contentsRaw().resolve(xref_); }

 private:
  // `kept` when `inPage` is false; else the entry `key` of the page object, read again.
  CPDFObject entryRaw(const CPDFObject& kept, bool inPage, const char* key) const;
  // The page's own dictionary, fetched again by its reference (null when it cannot be).
  CPDFObject pageDict() const;

  CPDFObjectResolver* xref_;
  int32_t num_;
  std::unique_ptr<CPDFPageAttrs> attrs_;
  std::optional<CPDFRef> ref_;
  CPDFObject annots_ = CPDFObject::makeNull();
  CPDFObject contents_ = CPDFObject::makeNull();
  // Entries left in the page object and read again from it (see the top of this file).
  bool annotsInPage_ = false;
  bool contentsInPage_ = false;
  bool resourcesInPage_ = false;
  bool ok_ = true;
  bool traceFlag_;
};

}  // namespace qv
