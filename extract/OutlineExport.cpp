/*
 * Walks the outline's First/Next chains depth first with a single OutlineReader. Its visited set
 * of object references and its item counter are shared by every level, so loop detection and the
 * item cap hold for the whole tree, not just one level. readItem fills each item's title,
 * destination and open flag before the item's own children are read into it.
 */
#include "extract/OutlineExport.h"

#include <set>
#include <string>
#include <utility>

#include "extract/LinkTarget.h"
#include "extract/PdfTextString.h"
#include "pdf/document/CPDFCatalog.h"
#include "pdf/document/CPDFCrossRef.h"

namespace qv {

namespace {

class OutlineReader {
 public:
  explicit OutlineReader(const CPDFCatalog& catalog) : catalog_(catalog) {}

  // The children of `node` (an outline or outline item dictionary) in order.
  void readLevel(const CPDFObject& node, int level, std::vector<PDFOutlineItem>& into) {
    // At the nesting limit deeper children are dropped; the item that owns them has already been
    // kept.
    if (level >= kMaxOutlineNesting) {
      return;
    }
    CPDFObject first = node.dictLookup("First");
    if (!first.isDict()) {
      return;
    }
    // The raw lookup keeps the indirect reference, which is what identifies an item for loop
    // detection.
    CPDFObject itemRef = node.dictLookupRaw("First");
    CPDFObject item = std::move(first);
    while (item.isDict() && read_ < kMaxOutlineItems) {
      // Items that are direct dictionaries are not tracked. An item reached a second time by
      // reference, even from another branch, ends the current level.
      if (itemRef.isRef() && !visited_.insert({itemRef.getRefNum(), itemRef.getRefGen()}).second) {
        return;  // a chain that loops back
      }
      ++read_;
      // The item is pushed before the recursion so that its children fill into.back().children.
      into.push_back(readItem(item));
      if (item.dictLookup("First").isDict()) {
        readLevel(item, level + 1, into.back().children);
      }
      itemRef = item.dictLookupRaw("Next");
      item = item.dictLookup("Next");
    }
  }

 private:
  PDFOutlineItem readItem(const CPDFObject& item) {
    PDFOutlineItem out;
    CPDFObject title = item.dictLookup("Title");
    if (title.isString()) {
      out.title = PdfTextToUtf8(title.getString().view());
    }
    out.destination = destination(item);
    CPDFObject count = item.dictLookup("Count");
    // Only a positive Count marks the item open; zero, a negative value or a missing Count leaves
    // it closed.
    out.open = count.isInt() && count.getInt() > 0;
    return out;
  }

  std::optional<PDFPageTarget> destination(const CPDFObject& item) {
    CPDFObject dest = item.dictLookup("Dest");
    // Dest takes priority over A: a present Dest that names nothing gives none without trying A.
    if (!dest.isNull() && !dest.isNone()) {
      return DestinationTarget(dest, catalog_);
    }
    CPDFObject action = item.dictLookup("A");
    // Only GoTo actions give a destination; other action kinds leave the item without a page.
    if (action.isDict() && action.dictLookup("S").isName("GoTo")) {
      return DestinationTarget(action.dictLookup("D"), catalog_);
    }
    return std::nullopt;
  }

  const CPDFCatalog& catalog_;
  std::set<std::pair<int32_t, int32_t>> visited_;
  int read_ = 0;
};

}  // namespace

PDFOutline ReadOutline(CPDFCrossRef& xref, const CPDFCatalog& catalog) {
  PDFOutline outline;
  // The outline is found through the root object, fetched by its number and generation.
  CPDFObject root = xref.fetchObject(xref.getRootNum(), xref.getRootGen());
  if (!root.isDict()) {
    return outline;
  }
  CPDFObject outlines = root.dictLookup("Outlines");
  if (!outlines.isDict() || !outlines.dictLookup("First").isDict()) {
    return outline;
  }
  OutlineReader(catalog).readLevel(outlines, 0, outline);
  return outline;
}

}  // namespace qv
