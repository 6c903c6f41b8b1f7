#include "pdf/document/CPDFPage.h"

#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

bool isRefArrayOrNull(const CPDFObject& value) {
  return value.isRef() || value.isArray() || value.isNull();
}

}  // namespace

CPDFPage::CPDFPage(CPDFObjectResolver* xref, int32_t num, const CPDFDict& dict,
                   std::unique_ptr<CPDFPageAttrs> attrs, bool traceFlag, std::optional<CPDFRef> ref)
    : xref_(xref), num_(num), attrs_(std::move(attrs)), ref_(ref), traceFlag_(traceFlag) {
  annots_ = dict.lookupRaw("Annots");
  if (!isRefArrayOrNull(annots_)) {
    reportError(-1, "Page annotations object (page %d) is wrong type (%s)", num_,
                annots_.typeName());
    annots_ = CPDFObject::makeNull();
    ok_ = false;
    return;
  }
  contents_ = dict.lookupRaw("Contents");
  if (!isRefArrayOrNull(contents_)) {
    reportError(-1, "Page contents object (page %d) is wrong type (%s)", num_,
                contents_.typeName());
    annots_ = CPDFObject::makeNull();
    contents_ = CPDFObject::makeNull();
    ok_ = false;
    return;
  }
  if (!ref_) {
    return;
  }
  // Arrays written in the page's own dictionary are read again when asked for; references
  // are kept (they are small).
  if (annots_.isArray()) {
    annotsInPage_ = true;
    annots_ = CPDFObject::makeNull();
  }
  if (contents_.isArray()) {
    contentsInPage_ = true;
    contents_ = CPDFObject::makeNull();
  }
  // The page's own resources (written in it, or a reference of its own) likewise; inherited
  // ones are shared with the other pages of their node and stay.
  if (!dict.lookupRaw("Resources").isNull() && dict.lookup("Resources").isDict()) {
    resourcesInPage_ = true;
    attrs_->dropResources();
  }
}

CPDFObject CPDFPage::pageDict() const {
  CPDFObject page = ref_ ? xref_->fetchObject(ref_->num, ref_->gen) : CPDFObject::makeNull();
  if (!page.isDict()) {
    return CPDFObject::makeNull();
  }
  return page;
}

CPDFObject CPDFPage::entryRaw(const CPDFObject& kept, bool inPage, const char* key) const {
  if (!inPage) {
    return kept.copy();
  }
  const CPDFObject page = pageDict();
  return page.isDict() ? page.dictLookupRaw(key) : CPDFObject::makeNull();
}

CPDFObject CPDFPage::resources() const {
  if (!resourcesInPage_) {
    return attrs_->resources().copy();
  }
  const CPDFObject page = pageDict();
  CPDFObject resources = page.isDict() ? page.dictLookup("Resources") : CPDFObject::makeNull();
  if (!resources.isDict()) {
    return CPDFObject::makeNull();
  }
  return resources;
}

}  // namespace qv
