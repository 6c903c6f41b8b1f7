#pragma once

// The memory one document may hold for the file's sake: the cross-reference table, objects
// being parsed, decoded stream data, caches. Whatever allocates because the file asks for it
// charges the document's budget first and gives the allocation up when the charge is refused;
// from then on exceeded() is true and the document fails with that reason, so one hostile file
// ends its own job and not the process (the new-handler of Memory.h stays the last resort).
//
// Owned by the document and reached through CPDFObjectResolver::memoryBudget() (null when a
// value has no document, as in tests: nothing is charged then). Not thread safe: one document,
// one thread.
//
//   MemoryCharge held(xref->memoryBudget());        // released when `held` dies
//   if (!held.add(bytes)) { /* give up: the document is over its budget */ }

#include <cstddef>
#include <string>

#include "pdf/core/Limits.h"

namespace qv {

class MemoryBudget {
 public:
  explicit MemoryBudget(size_t limit = kDocumentMemoryBudget) : limit_(limit) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Adds `bytes` to what the document holds. False when that would pass the limit: nothing is
  // charged, and exceeded() is true from then on.
  [[nodiscard]] bool charge(size_t bytes);
  // Gives back bytes charged before.
  void release(size_t bytes);

  size_t used() const { return used_; }
  size_t limit() const { return limit_; }
  // True once a charge has been refused.
  bool exceeded() const { return exceeded_; }
  // "Document needs more than 512 MB of memory": the reason a document over its budget fails.
  std::string exceededReason() const;

 private:
  size_t limit_;
  size_t used_ = 0;
  bool exceeded_ = false;
};

// Bytes charged to a budget for as long as this holder lives; move-only. With no budget every
// charge succeeds and nothing is counted.
class MemoryCharge {
 public:
  MemoryCharge() = default;
  explicit MemoryCharge(MemoryBudget* budget) : budget_(budget) {}
  ~MemoryCharge() { clear(); }
  MemoryCharge(MemoryCharge&& other) noexcept;
  MemoryCharge& operator=(MemoryCharge&& other) noexcept;
  MemoryCharge(const MemoryCharge&) = delete;
  MemoryCharge& operator=(const MemoryCharge&) = delete;

  // Charges `bytes` more; false (nothing added) when the budget refuses them.
  [[nodiscard]] bool add(size_t bytes);
  // Gives back everything this holder charged.
  void clear();
  size_t bytes() const { return bytes_; }
  MemoryBudget* budget() const { return budget_; }

 private:
  MemoryBudget* budget_ = nullptr;
  size_t bytes_ = 0;
};

}  // namespace qv
