/*
 * Keeps one document's running byte count against its limit, and lets a holder return exactly what
 * it charged. charge compares against the room left rather than adding first; release never drops
 * used_ below zero. MemoryCharge passes each add to its budget, keeps its own total, and gives
 * that total back on clear, on move-assignment and when it dies.
 */
#include "pdf/core/MemoryBudget.h"

#include <utility>

#include "pdf/core/ErrorReport.h"

namespace qv {

bool MemoryBudget::charge(size_t bytes) {
  // Because used_ never passes limit_, this subtraction cannot wrap, and a huge `bytes` cannot
  // overflow a sum. For example, with limit 100 and used 90, a charge of 11 is refused and 10 is
  // taken.
  if (bytes > limit_ - used_) {
    // Only the first refusal is reported; later ones fail quietly.
    if (!exceeded_) {
      exceeded_ = true;
      reportError(-1, "%s", exceededReason().c_str());
    }
    return false;
  }
  used_ += bytes;
  return true;
}

std::string MemoryBudget::exceededReason() const {
  const bool megabytes = limit_ >= (size_t{1} << 20);
  return "Document needs more than " + std::to_string(megabytes ? limit_ >> 20 : limit_) +
         (megabytes ? " MB" : " bytes") + " of memory";
}

void MemoryBudget::release(size_t bytes) {
  // Clamped so that giving back more than is held leaves zero instead of wrapping.
  used_ -= bytes < used_ ? bytes : used_;
}

MemoryCharge::MemoryCharge(MemoryCharge&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryCharge& MemoryCharge::operator=(MemoryCharge&& other) noexcept {
  if (this != &other) {
    // Returns this holder's own charge before it takes over the other's.
    clear();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

bool MemoryCharge::add(size_t bytes) {
  if (budget_ == nullptr) {
    return true;
  }
  if (!budget_->charge(bytes)) {
    return false;
  }
  bytes_ += bytes;
  return true;
}

void MemoryCharge::clear() {
  if (budget_ != nullptr) {
    budget_->release(bytes_);
  }
  bytes_ = 0;
}

}  // namespace qv
