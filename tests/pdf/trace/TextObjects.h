#pragma once

// Engine objects written as PDF text for tests: a table of indirect objects given as text
// (streams get their Length filled in and their filters applied), so that resources, forms
// and content streams can be set up in a line each.

#include <map>
#include <string>

#include "pdf/core/CPDFObject.h"
#include "pdf/core/CPDFObjectResolver.h"
#include "pdf/filters/FilterFactory.h"

namespace qv::test {

class TextObjects : public CPDFObjectResolver {
 public:
  // Object `num` 0 R is the parsed `text`.
  void set(int num, const std::string& text) { texts_[num] = text; }
  // Object `num` 0 R is a stream of `data` with the dictionary entries `entries`.
  void setStream(int num, const std::string& entries, const std::string& data);
  CPDFObject fetchObject(int32_t num, int32_t gen) override;
  // One object parsed from `text`, its references resolving through this table.
  CPDFObject parse(const std::string& text);
  // A stream value (not in the table).
  CPDFObject stream(const std::string& entries, const std::string& data);

 private:
  std::map<int, std::string> texts_;
  FilterFactory filters_;
};

}  // namespace qv::test
