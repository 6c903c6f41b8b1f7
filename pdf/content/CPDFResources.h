#pragma once

// One level of the interpreter's resource stack: the fonts and the XObject, ColorSpace,
// Pattern, Shading and ExtGState dictionaries of a page, form, pattern cell or annotation
// appearance. Lookups walk from this level outwards and take the first hit. Each level owns
// its parent chain; the interpreter owns the innermost level.

#include <memory>
#include <string_view>

#include "pdf/core/CPDFObject.h"
#include "pdf/fonts/CPDFFontDict.h"

namespace qv {

class CPDFResources {
 public:
  // `resources` is the (fetched) resource dictionary, or anything else for none.
  CPDFResources(CPDFFontContext& fonts, const CPDFObject& resources,
                std::unique_ptr<CPDFResources> parent);
  ~CPDFResources();
  CPDFResources(const CPDFResources&) = delete;
  CPDFResources& operator=(const CPDFResources&) = delete;

  // Hands the parent chain back (popping this level).
  std::unique_ptr<CPDFResources> takeParent() { return std::move(parent_); }

  CPDFFont* lookupFont(std::string_view name) const;
  // Fetched values; null when no level has the name.
  CPDFObject lookupXObject(std::string_view name) const;
  // The entry as written (a reference stays a reference).
  CPDFObject lookupXObjectRaw(std::string_view name) const;
  CPDFObject lookupColorSpace(std::string_view name) const;
  CPDFObject lookupPattern(std::string_view name) const;
  CPDFObject lookupPatternRaw(std::string_view name) const;
  CPDFObject lookupShading(std::string_view name) const;
  CPDFObject lookupExtGState(std::string_view name) const;

 private:
  enum Category { kXObject, kColorSpace, kPattern, kShading, kExtGState, kCategories };
  CPDFObject lookup(Category category, std::string_view name, bool raw) const;

  std::unique_ptr<CPDFFontDict> fonts_;
  CPDFObject dicts_[kCategories];
  std::unique_ptr<CPDFResources> parent_;
};

}  // namespace qv
