#pragma once

// What the cross-reference table keeps so that no object is parsed twice: fetched objects by
// number, and decoded object streams. Each kind has the same bound on memory; each entry is
// charged an estimate of what it holds (see costOfParsed). When a new entry would pass its
// kind's bound, the entries of that kind are dropped (values still held by callers stay
// alive: they are reference counted), so a document larger than the bound is read more
// slowly, never with more memory. One object stream larger than the bound is still kept,
// alone: every object inside it would otherwise decode it all again.
//
// Owned by CPDFCrossRef. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdf/core/CPDFFile.h"
#include "pdf/core/CPDFObject.h"

namespace qv {

// A stream object as it is kept: its dictionary and where its data lies in the file. Each
// fetch builds a fresh stream over that range, since a stream carries its own read position
// and decoder state and two holders must not share them.
struct CachedStreamRange {
  int64_t start = -1;  // absolute file position of the data
  int64_t length = 0;
};

// A decoded object stream: its data (as an in-memory file, so objects are parsed from it
// without copies) and, for each object it holds, the object number and where the object
// starts in the data (First already added).
struct ObjectStreamData {
  RefPtr<CPDFFile> data;
  std::vector<std::pair<int32_t, int64_t>> objects;
};

class ObjectCache {
 public:
  struct Entry {
    int32_t gen = 0;
    CPDFObject value;  // a stream's dictionary when `stream` is set
    std::optional<CachedStreamRange> stream;
    size_t cost = 0;
  };

  explicit ObjectCache(size_t byteBound) : bound_(byteBound) {}

  // The entry of object (num, gen), or null.
  const Entry* find(int32_t num, int32_t gen) const;
  void put(int32_t num, Entry entry);
  std::shared_ptr<const ObjectStreamData> findStream(int32_t num) const;
  void putStream(int32_t num, std::shared_ptr<const ObjectStreamData> stream, size_t cost);
  void clear();

  size_t bytes() const { return bytes_; }
  size_t bound() const { return bound_; }
  size_t objectCount() const { return objects_.size(); }
  size_t streamCount() const { return streams_.size(); }

  // An estimate of the memory a value parsed from `bytes` bytes of PDF syntax holds: each
  // byte of syntax becomes at most a few bytes of keys, strings and value slots.
  static size_t costOfParsed(size_t bytes) { return 64 + 4 * bytes; }

 private:
  // Makes room for an object of `cost` bytes; false when it is larger than the whole bound.
  bool makeRoomForObject(size_t cost);
  // Makes room for an object stream of `cost` bytes (dropping every other one when it is
  // larger than the bound).
  void makeRoomForStream(size_t cost);

  size_t bound_;
  size_t bytes_ = 0;
  size_t objectBytes_ = 0;
  std::unordered_map<int32_t, Entry> objects_;
  std::unordered_map<int32_t, std::pair<std::shared_ptr<const ObjectStreamData>, size_t>> streams_;
};

}  // namespace qv
