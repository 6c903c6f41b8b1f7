/*
 * Reads the document catalog once, at construction. The constructor fetches the root object,
 * checks Pages and its Count, and walks the page tree through readPageTree. That walk shares one
 * WalkState and fills pages_ and pageRefs_ in step, so index n-1 of both describes page n. The
 * constructor then keeps the destination sources, base URI, Metadata, StructTreeRoot and AcroForm.
 * Any broken tree clears both page vectors and sets ok_ false, leaving no partial page list.
 * findNamedDest tries the Dests dictionary before descending the name tree with findDestInTree.
 */
#include "pdf/document/CPDFCatalog.h"

#include <algorithm>
#include <cstring>

#include "pdf/core/CPDFArray.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/document/CPDFCrossRef.h"
#include "pdf/document/DocumentLimits.h"

namespace qv {

namespace {

// Orders by object number, then generation, so the set treats each num/gen pair as one identity.
struct RefLess {
  bool operator()(const CPDFRef& a, const CPDFRef& b) const {
    return a.num != b.num ? a.num < b.num : a.gen < b.gen;
  }
};

// Names and name-tree keys compare as C strings: byte for byte up to the first NUL.
int compareNames(const CPDFString& a, const CPDFString& b) {
  return std::strcmp(a.cStr(), b.cStr());
}

}  // namespace

// Every page-tree object reached by reference: a kid met a second time (a loop, or a node
// shared by two parents) is skipped, so a small file cannot make the walk endless or
// exponential.
// Once the page bound is reached the walk ends everywhere (one report, no further nodes read).
struct CPDFCatalog::WalkState {
  // Holds references of every node entered anywhere in the recursion, including the root, which
  // the constructor inserts.
  std::set<CPDFRef, RefLess> visited;
  // Set by readPageTree when the page bound is hit; each enclosing call checks it and returns at
  // once.
  bool full = false;
};

CPDFCatalog::CPDFCatalog(CPDFCrossRef& xref, bool traceFlag, int32_t maxPages)
    : xref_(xref), traceFlag_(traceFlag), maxPages_(maxPages) {
  // An unknown root comes back as null, which fails the dictionary check below.
  const CPDFObject catalog = xref_.fetchObject(xref_.getRootNum(), xref_.getRootGen());
  if (!catalog.isDict()) {
    reportError(-1, "Catalog object is wrong type (%s)", catalog.typeName());
    ok_ = false;
    return;
  }
  const CPDFDict& catalogDict = *catalog.getDict();
  // Read raw so the root's own reference can be marked visited before the walk; a kid pointing
  // back at the root is then skipped.
  const CPDFObject pagesRaw = catalogDict.lookupRaw("Pages");
  const CPDFObject pages = pagesRaw.resolve(&xref_);
  if (!pages.isDict()) {
    reportError(-1, "Top-level pages object is wrong type (%s)", pages.typeName());
    ok_ = false;
    return;
  }
  const CPDFObject count = pages.dictLookup("Count");
  if (!count.isInt()) {
    reportError(-1, "Page count in top-level pages object is wrong type (%s)", count.typeName());
    ok_ = false;
    return;
  }
  // Count is only a capacity hint: a negative or huge one never reaches the allocation.
  const int32_t capacity = std::clamp(count.getInt(), 0, maxPages_);
  // Example: Count 10000 reserves only 4096 slots. The vectors still grow past the reservation if
  // the tree holds more pages.
  pages_.reserve(static_cast<size_t>(std::min(capacity, 4096)));
  // Same capacity as pages_, since both are pushed together for every page.
  pageRefs_.reserve(pages_.capacity());

  WalkState walk;
  if (pagesRaw.isRef()) {
    walk.visited.insert(pagesRaw.getRef());
  }
  const int32_t found = readPageTree(*pages.getDict(), nullptr, 0, 0, walk);
  if (found < 0) {
    pages_.clear();
    pageRefs_.clear();
    ok_ = false;
    return;
  }
  // Only reported; the pages found are kept. A walk cut short by maxPages_ also lands here.
  if (found != count.getInt()) {
    reportError(-1, "Page count in top-level pages object is incorrect");
  }

  dests_ = catalogDict.lookup("Dests");
  const CPDFObject names = catalogDict.lookup("Names");
  if (names.isDict()) {
    nameTree_ = names.dictLookup("Dests");
  }
  const CPDFObject uri = catalogDict.lookup("URI");
  if (uri.isDict()) {
    const CPDFObject base = uri.dictLookup("Base");
    if (base.isString()) {
      baseURI_ = base.getString();
    }
  }
  metadata_ = catalogDict.lookup("Metadata");
  structTreeRoot_ = catalogDict.lookup("StructTreeRoot");
  acroForm_ = catalogDict.lookup("AcroForm");
  // Any non-dictionary value becomes null, so getAcroForm returns a dictionary or null.
  if (!acroForm_.isDict()) {
    acroForm_ = CPDFObject::makeNull();
  }
}

CPDFCatalog::~CPDFCatalog() = default;

int32_t CPDFCatalog::readPageTree(const CPDFDict& node, const CPDFPageAttrs* parentAttrs,
                                  int32_t pagesSoFar, int depth, WalkState& walk) {
  // Each node's attributes start from its parent's, so inheritable entries flow down to the pages.
  const CPDFPageAttrs attrs = parentAttrs ? CPDFPageAttrs(*parentAttrs, node) : CPDFPageAttrs(node);
  const CPDFObject kids = node.lookup("Kids");
  if (!kids.isArray()) {
    reportError(-1, "Kids object (page %d) is wrong type (%s)", pagesSoFar + 1, kids.typeName());
    return -1;
  }
  const CPDFArray& kidArray = *kids.getArray();
  for (int i = 0; i < kidArray.count(); ++i) {
    const CPDFObject raw = kidArray.getRaw(i);
    // A repeated reference is skipped, not fatal, and the walk goes on with the next sibling.
    // Direct kids carry no reference and are never tracked.
    if (raw.isRef() && !walk.visited.insert(raw.getRef()).second) {
      reportError(-1, "Loop in page tree (object %d %d)", raw.getRefNum(), raw.getRefGen());
      continue;
    }
    const CPDFObject kid = raw.resolve(&xref_);
    if (!kid.isDict()) {
      reportError(-1, "Kid object (page %d) is wrong type (%s)", pagesSoFar + 1, kid.typeName());
      return -1;
    }
    const CPDFDict& kidDict = *kid.getDict();
    if (kidDict.lookup("Type").isName("Page")) {
      // Example: with maxPages_ 2, the third Page sets full and returns 2. The check at the
      // recursive call then unwinds every level.
      if (pagesSoFar >= maxPages_) {
        reportError(-1, "Too many pages; the rest are dropped");
        walk.full = true;
        return pagesSoFar;
      }
      auto page = std::make_unique<CPDFPage>(
          &xref_, pagesSoFar + 1, kidDict, std::make_unique<CPDFPageAttrs>(attrs, kidDict),
          traceFlag_, raw.isRef() ? std::optional(raw.getRef()) : std::nullopt);
      // One page that fails to build makes the whole tree count as broken.
      if (!page->ok()) {
        return -1;
      }
      pages_.push_back(std::move(page));
      // A kid written directly in Kids gets (-1, -1), the same value getPageRef gives for an
      // out-of-range n.
      pageRefs_.push_back(raw.isRef() ? raw.getRef() : CPDFRef{-1, -1});
      ++pagesSoFar;
    } else if (depth + 1 >= kMaxPageTreeDepth) {
      reportError(-1, "Page tree too deep (page %d); its deeper pages are dropped", pagesSoFar + 1);
    } else {
      pagesSoFar = readPageTree(kidDict, &attrs, pagesSoFar, depth + 1, walk);
      if (pagesSoFar < 0 || walk.full) {
        return pagesSoFar;
      }
    }
  }
  return pagesSoFar;
}

CPDFPage* CPDFCatalog::getPage(int32_t n) const {
  if (n < 1 || n > getNumPages()) {
    return nullptr;
  }
  return pages_[static_cast<size_t>(n - 1)].get();
}

CPDFRef CPDFCatalog::getPageRef(int32_t n) const {
  if (n < 1 || n > getNumPages()) {
    return {-1, -1};
  }
  return pageRefs_[static_cast<size_t>(n - 1)];
}

// Linear scan; returning 0 is unambiguous because page numbers start at 1.
int32_t CPDFCatalog::findPageByRef(int32_t num, int32_t gen) const {
  for (size_t i = 0; i < pageRefs_.size(); ++i) {
    if (pageRefs_[i].num == num && pageRefs_[i].gen == gen) {
      return static_cast<int32_t>(i + 1);
    }
  }
  return 0;
}

CPDFObject CPDFCatalog::findNamedDest(const CPDFString& name) const {
  CPDFObject value = CPDFObject::makeNull();
  if (dests_.isDict()) {
    value = dests_.getDict()->lookup(name.cStr());
  }
  if (value.isNull() && nameTree_.isDict()) {
    value = findDestInTree(nameTree_, name);
  }
  if (value.isNull()) {
    return value;
  }
  // A destination array is returned as is; the dictionary form is unwrapped through its D entry.
  if (value.isArray()) {
    return value;
  }
  if (value.isDict()) {
    CPDFObject d = value.dictLookup("D");
    if (d.isArray()) {
      return d;
    }
  }
  // Reached for any other value type, or for a dictionary whose D is not an array.
  reportError(-1, "Bad named destination value");
  return CPDFObject::makeNull();
}

CPDFObject CPDFCatalog::findDestInTree(const CPDFObject& root, const CPDFString& name) const {
  // Each level descends into at most one kid, so the depth bound alone ends a loop.
  CPDFObject node = root.copy();
  for (int depth = 0; depth < kMaxNameTreeDepth && node.isDict(); ++depth) {
    const CPDFObject names = node.dictLookup("Names");
    if (names.isArray()) {
      const CPDFArray& pairs = *names.getArray();
      // Keys and values come in pairs; a trailing unpaired key is ignored, and non-string keys are
      // skipped.
      for (int i = 0; i + 1 < pairs.count(); i += 2) {
        const CPDFObject key = pairs.get(i);
        if (!key.isString()) {
          continue;
        }
        const int cmp = compareNames(key.getString(), name);
        if (cmp == 0) {
          return pairs.get(i + 1);
        }
        if (cmp > 0) {
          break;  // keys are sorted
        }
      }
      // A node with Names is treated as a leaf: its Kids are never consulted, even when the name
      // is absent.
      return CPDFObject::makeNull();
    }
    const CPDFObject kids = node.dictLookup("Kids");
    if (!kids.isArray()) {
      return CPDFObject::makeNull();
    }
    CPDFObject next = CPDFObject::makeNull();
    const CPDFArray& kidArray = *kids.getArray();
    for (int i = 0; i < kidArray.count(); ++i) {
      CPDFObject kid = kidArray.get(i);
      if (!kid.isDict()) {
        continue;
      }
      const CPDFObject limits = kid.dictLookup("Limits");
      // A kid without at least two Limits entries cannot be ranged, so it is passed over.
      if (!limits.isArray() || limits.arrayCount() < 2) {
        continue;
      }
      const CPDFObject low = limits.arrayGet(0);
      const CPDFObject high = limits.arrayGet(1);
      // The first kid whose inclusive range holds the name is taken. If none matches, next stays
      // null and the loop ends on the isDict test.
      if (low.isString() && high.isString() && compareNames(low.getString(), name) <= 0 &&
          compareNames(name, high.getString()) <= 0) {
        next = std::move(kid);
        break;
      }
    }
    node = std::move(next);
  }
  return CPDFObject::makeNull();
}

}  // namespace qv
