#include "pdf/core/MemoryBudget.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "pdf/core/ErrorReport.h"

namespace qv::test {
namespace {

TEST(MemoryBudget, ChargesReleasesAndStaysExceeded) {
  ErrorLog log;
  MemoryBudget budget(1000);
  {
    MemoryCharge a(&budget);
    EXPECT_TRUE(a.add(600));
    MemoryCharge b(&budget);
    EXPECT_FALSE(b.add(401));  // refused whole: nothing charged
    EXPECT_EQ(budget.used(), 600u);
    EXPECT_TRUE(budget.exceeded());
    EXPECT_TRUE(b.add(400));
    MemoryCharge moved = std::move(a);
    EXPECT_EQ(a.bytes(), 0u);
    EXPECT_EQ(budget.used(), 1000u);
  }
  EXPECT_EQ(budget.used(), 0u);
  EXPECT_TRUE(budget.exceeded());  // a document that once ran out stays failed
  EXPECT_EQ(log.count("Document needs more than 1000 bytes of memory"), 1u);

  MemoryCharge unbudgeted;
  EXPECT_TRUE(unbudgeted.add(SIZE_MAX));
}

// A flat array is as costly as deep nesting once it is large enough: the parser charges each
// value and ends the object where the budget refuses, so the fetch returns instead of
// filling memory.
TEST(MemoryBudget, ParserStopsAtTheBudget) {
  std::string text = "1 0 obj\n[";
  for (int i = 0; i < 200000; ++i) {
    text += "0 (abc) /N ";
  }
  text += "]\nendobj\n2 0 obj\n[1 2 3]\nendobj\n";
  MemoryResolver xref(text);
  MemoryBudget budget(size_t{1} << 20);
  xref.budget = &budget;
  ErrorLog log;
  CPDFObject big = xref.fetchObject(1, 0);
  ASSERT_TRUE(big.isArray());
  EXPECT_TRUE(budget.exceeded());
  EXPECT_LT(big.getArray()->count(), 200000 * 3);
  EXPECT_EQ(budget.used(), 0u);  // the parse's charge ends with it
  EXPECT_EQ(log.count("Document needs more than 1 MB of memory"), 1u);
}

TEST(MemoryBudget, DecodedDataStopsAtTheBudget) {
  const std::string data(3 << 20, 'x');
  MemoryResolver xref("1 0 obj\n<< /Length " + std::to_string(data.size()) + " >>\nstream\n" +
                      data + "\nendstream\nendobj\n");
  MemoryBudget budget(size_t{1} << 20);
  xref.budget = &budget;
  ErrorLog log;
  CPDFObject stream = xref.fetchObject(1, 0);
  ASSERT_TRUE(stream.isStream());
  stream.getStream()->reset();
  const std::string bytes = stream.getStream()->readAll(data.size());
  stream.getStream()->close();
  EXPECT_LE(bytes.size(), size_t{1} << 20);
  EXPECT_TRUE(budget.exceeded());
  EXPECT_EQ(budget.used(), 0u);
}

}  // namespace
}  // namespace qv::test
