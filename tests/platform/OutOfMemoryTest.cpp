#include "platform/OutOfMemory.h"

#include <gtest/gtest.h>

#include <new>

namespace qv {
namespace {

// The handler a failed allocation reaches, called directly: allocating until memory runs out
// is not something a test (or a sanitizer) can do safely.
TEST(OutOfMemoryDeathTest, FailedAllocationEndsTheProgramWithAMessage) {
  EXPECT_EXIT(
      {
        installOutOfMemoryHandler();
        installOutOfMemoryHandler();  // idempotent
        std::new_handler handler = std::get_new_handler();
        ASSERT_NE(handler, nullptr);
        handler();
      },
      ::testing::ExitedWithCode(1), "Out of memory");
}

}  // namespace
}  // namespace qv
