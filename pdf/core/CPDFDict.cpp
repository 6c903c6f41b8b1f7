/*
 * Stores a PDF dictionary as a vector of key/value pairs and answers each key lookup through
 * find's front-to-back scan, so the first of repeated keys wins until dropRepeatedKeys compacts
 * the vector to the last ones. lookup resolves through xref_, and the Raw variants copy the stored
 * value. The typed getters check the resolved kind and otherwise return the fallback or nothing.
 */
#include "pdf/core/CPDFDict.h"

#include <unordered_set>

namespace qv {

namespace {

// A lasting empty string, so keyAt can return a reference when the index is out of range.
const std::string kNoKey;

}  // namespace

void CPDFDict::add(std::string key, CPDFObject value) {
  entries_.emplace_back(std::move(key), std::move(value));
}

void CPDFDict::dropRepeatedKeys() {
  // Small dictionaries (nearly all) compare directly; large ones use a hash set, so a
  // hostile dictionary with many keys stays linear.
  constexpr size_t kDirectCompare = 16;
  const size_t n = entries_.size();
  std::vector<bool> drop(n, false);
  bool any = false;
  if (n <= kDirectCompare) {
    for (size_t i = 0; i < n; ++i) {
      // Entry i is dropped when any later entry has the same key, so keys A, B, A keep B and then
      // A.
      for (size_t j = i + 1; j < n && !drop[i]; ++j) {
        drop[i] = entries_[i].first == entries_[j].first;
      }
      any = any || drop[i];
    }
  } else {
    // Walking backwards, the first sighting of a key is its last entry, so any earlier copy fails
    // to insert. The views point into entries_, and the set is gone before the compaction moves
    // those strings.
    std::unordered_set<std::string_view> later;
    for (size_t i = n; i-- > 0;) {
      drop[i] = !later.insert(entries_[i].first).second;
      any = any || drop[i];
    }
  }
  if (!any) {
    return;
  }
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!drop[i]) {
      if (out != i) {
        // This is a stable in-place compaction, and the out != i test avoids moving an entry onto
        // itself.
        entries_[out] = std::move(entries_[i]);
      }
      ++out;
    }
  }
  entries_.resize(out);
}

const CPDFObject* CPDFDict::find(std::string_view key) const {
  for (const auto& [k, v] : entries_) {
    if (k == key) {
      return &v;
    }
  }
  return nullptr;
}

CPDFObject CPDFDict::lookup(std::string_view key) const {
  const CPDFObject* v = find(key);
  return v != nullptr ? v->resolve(xref_) : CPDFObject::makeNull();
}

CPDFObject CPDFDict::lookupRaw(std::string_view key) const {
  const CPDFObject* v = find(key);
  return v != nullptr ? v->copy() : CPDFObject::makeNull();
}

const std::string& CPDFDict::keyAt(int i) const {
  if (i < 0 || i >= count()) {
    return kNoKey;
  }
  return entries_[static_cast<size_t>(i)].first;
}

CPDFObject CPDFDict::valueAt(int i) const {
  if (i < 0 || i >= count()) {
    return CPDFObject::makeNull();
  }
  return entries_[static_cast<size_t>(i)].second.resolve(xref_);
}

CPDFObject CPDFDict::valueRawAt(int i) const {
  if (i < 0 || i >= count()) {
    return CPDFObject::makeNull();
  }
  return entries_[static_cast<size_t>(i)].second.copy();
}

bool CPDFDict::isOfType(std::string_view type) const {
  // Uses find rather than lookup, so a Type stored as a reference reads as false.
  const CPDFObject* v = find("Type");
  return v != nullptr && v->isName(type);
}

int32_t CPDFDict::lookupInt(std::string_view key, int32_t fallback) const {
  CPDFObject v = lookup(key);
  // A real stored under the key gives the fallback here.
  return v.isInt() ? v.getInt() : fallback;
}

double CPDFDict::lookupNum(std::string_view key, double fallback) const {
  CPDFObject v = lookup(key);
  return v.isNum() ? v.getNum() : fallback;
}

bool CPDFDict::lookupBool(std::string_view key, bool fallback) const {
  CPDFObject v = lookup(key);
  return v.isBool() ? v.getBool() : fallback;
}

std::optional<std::string> CPDFDict::lookupName(std::string_view key) const {
  CPDFObject v = lookup(key);
  if (!v.isName()) {
    return std::nullopt;
  }
  return v.getName();
}

std::optional<CPDFString> CPDFDict::lookupString(std::string_view key) const {
  CPDFObject v = lookup(key);
  if (!v.isString()) {
    return std::nullopt;
  }
  return v.getString();
}

RefPtr<CPDFArray> CPDFDict::lookupArray(std::string_view key) const {
  return lookup(key).arrayRef();
}

RefPtr<CPDFDict> CPDFDict::lookupDict(std::string_view key) const {
  return lookup(key).dictRef();
}

RefPtr<CPDFStream> CPDFDict::lookupStream(std::string_view key) const {
  return lookup(key).streamRef();
}

std::optional<CPDFRef> CPDFDict::lookupRef(std::string_view key) const {
  // Reads the stored value directly, since lookup would resolve the reference away.
  const CPDFObject* v = find(key);
  if (v == nullptr || !v->isRef()) {
    return std::nullopt;
  }
  return v->getRef();
}

}  // namespace qv
