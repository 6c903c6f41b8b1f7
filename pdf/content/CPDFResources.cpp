/*
 * Builds one level of the resource stack and answers name lookups by walking from this level
 * through its parents. The constructor keeps the five category dictionaries as found, and null
 * when absent, and wraps any Font dictionary in a CPDFFontDict. Each lookup returns the entry from
 * the first level that has the name, so an inner level hides the same name in an outer one.
 */
#include "pdf/content/CPDFResources.h"

namespace qv {

namespace {
// Indexed by Category, so the order must match kXObject through kExtGState in the header, or each
// lookup would search the wrong dictionary.
constexpr const char* kCategoryKeys[] = {"XObject", "ColorSpace", "Pattern", "Shading",
                                         "ExtGState"};
}

CPDFResources::CPDFResources(CPDFFontContext& fonts, const CPDFObject& resources,
                             std::unique_ptr<CPDFResources> parent)
    : parent_(std::move(parent)) {
  // Every slot starts null, so a level whose resources are not a dictionary, or that lacks a
  // category, is passed over by lookup.
  for (CPDFObject& d : dicts_) {
    d = CPDFObject::makeNull();
  }
  if (!resources.isDict()) {
    return;
  }
  CPDFObject font = resources.dictLookup("Font");
  if (font.isDict()) {
    fonts_ = std::make_unique<CPDFFontDict>(fonts, *font.getDict());
  }
  for (int i = 0; i < kCategories; ++i) {
    dicts_[i] = resources.dictLookup(kCategoryKeys[i]);
  }
}

CPDFResources::~CPDFResources() {
  // Unwind the chain iteratively so deep nesting cannot recurse in destructors.
  std::unique_ptr<CPDFResources> next = std::move(parent_);
  while (next) {
    next = std::move(next->parent_);
  }
}

CPDFFont* CPDFResources::lookupFont(std::string_view name) const {
  for (const CPDFResources* level = this; level; level = level->parent_.get()) {
    if (level->fonts_) {
      if (CPDFFont* font = level->fonts_->lookup(name)) {
        return font;
      }
    }
  }
  return nullptr;
}

CPDFObject CPDFResources::lookup(Category category, std::string_view name, bool raw) const {
  for (const CPDFResources* level = this; level; level = level->parent_.get()) {
    const CPDFObject& dict = level->dicts_[category];
    // The walk stops at the first level whose dictionary holds the name, even if that entry
    // fetches to null; a level without the category or the name hands the search on to its parent.
    if (dict.isDict() && dict.getDict()->has(name)) {
      return raw ? dict.dictLookupRaw(name) : dict.dictLookup(name);
    }
  }
  return CPDFObject::makeNull();
}

CPDFObject CPDFResources::lookupXObject(std::string_view name) const {
  return lookup(kXObject, name, false);
}
CPDFObject CPDFResources::lookupXObjectRaw(std::string_view name) const {
  return lookup(kXObject, name, true);
}
CPDFObject CPDFResources::lookupColorSpace(std::string_view name) const {
  return lookup(kColorSpace, name, false);
}
CPDFObject CPDFResources::lookupPattern(std::string_view name) const {
  return lookup(kPattern, name, false);
}
CPDFObject CPDFResources::lookupPatternRaw(std::string_view name) const {
  return lookup(kPattern, name, true);
}
CPDFObject CPDFResources::lookupShading(std::string_view name) const {
  return lookup(kShading, name, false);
}
CPDFObject CPDFResources::lookupExtGState(std::string_view name) const {
  return lookup(kExtGState, name, false);
}

}  // namespace qv
