/*
 * Keeps parsed objects and decoded object streams under one byte bound. bytes_ counts both kinds
 * and objectBytes_ counts the objects' share, so bytes_ minus objectBytes_ is what streams hold.
 * When a new entry would push its kind's share past the bound, every entry of that kind is
 * dropped.
 */
#include "pdf/document/ObjectCache.h"

namespace qv {

const ObjectCache::Entry* ObjectCache::find(int32_t num, int32_t gen) const {
  const auto it = objects_.find(num);
  // A hit needs the generation too: an entry stored for 12 0 is not returned for 12 1.
  return it != objects_.end() && it->second.gen == gen ? &it->second : nullptr;
}

bool ObjectCache::makeRoomForObject(size_t cost) {
  if (cost > bound_) {
    return false;
  }
  // Example: bound 1000, objects holding 900, cost 200 gives 1100, so every object goes and the
  // count restarts at 200.
  if (objectBytes_ + cost > bound_) {
    bytes_ -= objectBytes_;
    objectBytes_ = 0;
    decltype(objects_)().swap(objects_);  // a fresh table gives the buckets back too
  }
  return true;
}

void ObjectCache::makeRoomForStream(size_t cost) {
  if (bytes_ - objectBytes_ + cost > bound_) {
    decltype(streams_)().swap(streams_);
    bytes_ = objectBytes_;
  }
}

void ObjectCache::put(int32_t num, Entry entry) {
  // Any entry with this number is dropped first, whatever its generation, so its cost is never
  // counted twice.
  if (const auto it = objects_.find(num); it != objects_.end()) {
    bytes_ -= it->second.cost;
    objectBytes_ -= it->second.cost;
    objects_.erase(it);
  }
  if (!makeRoomForObject(entry.cost)) {
    return;
  }
  bytes_ += entry.cost;
  objectBytes_ += entry.cost;
  objects_.emplace(num, std::move(entry));
}

std::shared_ptr<const ObjectStreamData> ObjectCache::findStream(int32_t num) const {
  const auto it = streams_.find(num);
  return it != streams_.end() ? it->second.first : nullptr;
}

void ObjectCache::putStream(int32_t num, std::shared_ptr<const ObjectStreamData> stream,
                            size_t cost) {
  // The first stream stored for a number stays and later ones are ignored.
  if (streams_.count(num) != 0) {
    return;
  }
  makeRoomForStream(cost);
  bytes_ += cost;
  streams_.emplace(num, std::make_pair(std::move(stream), cost));
}

void ObjectCache::clear() {
  decltype(objects_)().swap(objects_);
  decltype(streams_)().swap(streams_);
  bytes_ = 0;
  objectBytes_ = 0;
}

}  // namespace qv
