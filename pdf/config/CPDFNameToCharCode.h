#pragma once

// A table from glyph names to character codes (Unicode values, or codes of an encoding): an
// open-addressing hash table keyed by name, with the hash h = h * 17 + byte over the name's
// bytes modulo the capacity. Collisions probe the following slots, wrapping at the end. The
// capacity starts at 31 and becomes 2 * capacity + 1, rehashing every entry, when the number
// of names reaches half of it, so a probe always ends at a free slot. Adding a name again
// replaces its value. Keys are copied. A plain value owned by the configuration.
//
// The names live one after another in a single buffer and a slot holds only the name's place
// in it and the code, so the table of the built-in glyph list (some 4,500 names) is a few
// hundred kilobytes that a process touches once; `reserve` sizes the table before a known
// number of names so that it is not rebuilt on the way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CPDFNameToCharCode {
 public:
  CPDFNameToCharCode();

  // Grows the capacity, along the same steps as adding names would, until `count` names fit.
  void reserve(size_t count);
  void add(std::string_view name, uint32_t code);
  // The code stored for `name`, or nothing.
  std::optional<uint32_t> lookup(std::string_view name) const;

  size_t size() const { return size_; }
  size_t capacity() const { return slots_.size(); }

 private:
  static constexpr uint32_t kFree = UINT32_MAX;
  struct Slot {
    uint32_t nameOffset = kFree;  // kFree: an unused slot
    uint32_t nameLength = 0;
    uint32_t code = 0;
  };

  std::string_view nameOf(const Slot& slot) const {
    return std::string_view(names_).substr(slot.nameOffset, slot.nameLength);
  }
  size_t hash(std::string_view name) const;
  size_t findSlot(std::string_view name) const;
  void rehash(size_t capacity);

  std::vector<Slot> slots_;
  std::string names_;
  size_t size_ = 0;
};

}  // namespace qv
