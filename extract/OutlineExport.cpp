#include "extract/OutlineExport.h"

#include <set>
#include <string>
#include <utility>

#include "extract/LinkTarget.h"
#include "extract/OutlineFileFormat.h"
#include "extract/PdfTextString.h"
#include "pdf/document/CPDFCatalog.h"
#include "pdf/document/CPDFCrossRef.h"

namespace qv {

namespace {

class OutlineWriter {
 public:
  OutlineWriter(const CPDFCatalog& catalog, std::FILE* out) : catalog_(catalog), out_(out) {}

  void writeLevel(const CPDFObject& node, int level) {
    if (level >= kMaxOutlineNesting) {
      return;
    }
    CPDFObject first = node.dictLookup("First");
    if (!first.isDict()) {
      return;
    }
    CPDFObject itemRef = node.dictLookupRaw("First");
    CPDFObject item = std::move(first);
    while (item.isDict() && written_ < kMaxOutlineItems) {
      if (itemRef.isRef() && !visited_.insert({itemRef.getRefNum(), itemRef.getRefGen()}).second) {
        return;  // a chain that loops back
      }
      ++written_;
      writeItem(item, level);
      CPDFObject sub = item.dictLookup("First");
      if (sub.isDict()) {
        writeLevel(item, level + 1);
      }
      itemRef = item.dictLookupRaw("Next");
      item = item.dictLookup("Next");
    }
  }

 private:
  void writeItem(const CPDFObject& item, int level) {
    CPDFObject title = item.dictLookup("Title");
    std::optional<std::string> text;
    if (title.isString()) {
      text = PdfTextToUtf8(title.getString().view());
    }
    std::optional<OutlineDestination> destination;
    if (const std::optional<int32_t> page = itemPage(item)) {
      destination = OutlineDestination{*page, 0, 0, 0, 0, 0, 0, 0, 0};
    }
    const std::string line = EncodeOutlineLine(level, text, destination);
    std::fwrite(line.data(), 1, line.size(), out_);
  }

  std::optional<int32_t> itemPage(const CPDFObject& item) {
    CPDFObject dest = item.dictLookup("Dest");
    if (!dest.isNull() && !dest.isNone()) {
      return DestinationPage(dest, catalog_);
    }
    CPDFObject action = item.dictLookup("A");
    if (action.isDict() && action.dictLookup("S").isName("GoTo")) {
      return DestinationPage(action.dictLookup("D"), catalog_);
    }
    return std::nullopt;
  }

  const CPDFCatalog& catalog_;
  std::FILE* out_;
  std::set<std::pair<int32_t, int32_t>> visited_;
  int written_ = 0;
};

}  // namespace

bool ExportOutlines(CPDFCrossRef& xref, const CPDFCatalog& catalog, std::FILE* out) {
  CPDFObject root = xref.fetchObject(xref.getRootNum(), xref.getRootGen());
  if (!root.isDict()) {
    return false;
  }
  CPDFObject outlines = root.dictLookup("Outlines");
  if (!outlines.isDict() || !outlines.dictLookup("First").isDict()) {
    return false;
  }
  OutlineWriter writer(catalog, out);
  writer.writeLevel(outlines, 0);
  return true;
}

}  // namespace qv
