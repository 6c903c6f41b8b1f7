/*
 * Implements the name table as linear probing over a vector of slots, with every name appended to
 * one shared string. A slot stores an offset and a length into that string rather than its own
 * copy. add and rehash both place entries through findSlot, and growth keeps the table less than
 * half full.
 */
#include "pdf/config/CPDFNameToCharCode.h"

#include <utility>

namespace qv {

namespace {
constexpr size_t kInitialCapacity = 31;

constexpr size_t nextCapacity(size_t capacity) {
  return 2 * capacity + 1;
}
}  // namespace

CPDFNameToCharCode::CPDFNameToCharCode() : slots_(kInitialCapacity) {}

// The hash wraps modulo 2^32 before taking the capacity modulo; for "a" in 31 slots it is 97 % 31
// = 4.
size_t CPDFNameToCharCode::hash(std::string_view name) const {
  uint32_t h = 0;
  for (unsigned char c : name) {
    h = h * 17 + c;
  }
  return h % slots_.size();
}

size_t CPDFNameToCharCode::findSlot(std::string_view name) const {
  // The table is never more than half full, so this ends at the name or a free slot.
  size_t i = hash(name);
  while (slots_[i].nameOffset != kFree && nameOf(slots_[i]) != name) {
    if (++i == slots_.size()) {
      i = 0;
    }
  }
  return i;
}

void CPDFNameToCharCode::rehash(size_t capacity) {
  // Names are not copied again: slots keep their offsets into names_, which rehashing leaves
  // untouched.
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
  for (const Slot& slot : old) {
    if (slot.nameOffset != kFree) {
      slots_[findSlot(nameOf(slot))] = slot;
    }
  }
}

void CPDFNameToCharCode::reserve(size_t count) {
  size_t capacity = slots_.size();
  // reserve(4500) from 31 steps through 63, 127 and onward to 8191, then stops at 16383, the first
  // capacity whose half exceeds 4500.
  while (count >= capacity / 2) {
    capacity = nextCapacity(capacity);
  }
  if (capacity != slots_.size()) {
    rehash(capacity);
  }
}

void CPDFNameToCharCode::add(std::string_view name, uint32_t code) {
  Slot& slot = slots_[findSlot(name)];
  slot.code = code;
  // An existing name keeps its slot and text; only the code changes, and the count does not grow.
  if (slot.nameOffset != kFree) {
    return;
  }
  slot.nameOffset = static_cast<uint32_t>(names_.size());
  slot.nameLength = static_cast<uint32_t>(name.size());
  names_.append(name);
  // With 31 slots, the 15th new name triggers growth to 63.
  if (++size_ >= slots_.size() / 2) {
    rehash(nextCapacity(slots_.size()));
  }
}

std::optional<uint32_t> CPDFNameToCharCode::lookup(std::string_view name) const {
  const Slot& slot = slots_[findSlot(name)];
  if (slot.nameOffset == kFree) {
    return std::nullopt;
  }
  return slot.code;
}

}  // namespace qv
