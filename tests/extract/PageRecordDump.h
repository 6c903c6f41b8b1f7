#pragma once

// One line of text per page item, so that a test compares a whole record with an expected
// list and a failure shows every difference at once.

#include <string>
#include <vector>

#include "page/PDFLinkArea.h"
#include "page/PDFPageRecord.h"

namespace qv::test {

std::string DescribeItem(const PDFPageItem& item);
std::vector<std::string> DescribeRecord(const PDFPageRecord& record);
std::string DescribeLink(const PDFLinkArea& area);

}  // namespace qv::test
