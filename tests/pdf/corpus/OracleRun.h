#pragma once

// Helpers of the corpus tests that ask qpdf: its exit statuses, and comparing engine values as
// parsed objects.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdf/core/CPDFLexer.h"
#include "pdf/core/CPDFParser.h"
#include "pdf/core/FileRangeStream.h"
#include "tests/support/CorpusManifest.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

namespace qv::test {

// qpdf exits with 0, or 3 when it read the file with warnings (a repaired file).
inline bool qpdfSucceeded(const CommandResult& r) {
  return r.status == 0 || r.status == 3;
}

// Fails the test loudly when qpdf cannot run at all: the comparisons need it.
inline void requireQpdf() {
  const CommandResult r = runCommand("qpdf --version 2>/dev/null");
  ASSERT_EQ(r.status, 0) << "qpdf, the reference tool of this test, is missing";
}

// One object parsed from PDF syntax, without a table.
inline CPDFObject parseText(const std::string& text) {
  CPDFParser parser(nullptr, std::make_unique<CPDFLexer>(nullptr, makeMemoryStream(text)));
  return parser.parseObject();
}

// Structural equality of two values as parsed: numbers compare by value, dictionaries
// ignore key order and null entries (qpdf leaves out keys whose value is null).
inline bool sameValue(const CPDFObject& a, const CPDFObject& b, std::string* where) {
  if (a.isNum() && b.isNum()) {
    if (std::fabs(a.getNum() - b.getNum()) <= 1e-4 * std::max(1.0, std::fabs(a.getNum()))) {
      return true;
    }
    *where = a.toText() + " vs " + b.toText();
    return false;
  }
  if (a.kind() != b.kind()) {
    *where = a.toText() + " vs " + b.toText();
    return false;
  }
  switch (a.kind()) {
    case ObjKind::String:
      if (a.getString().view() != b.getString().view()) {
        *where = "string " + a.toText() + " vs " + b.toText();
        return false;
      }
      return true;
    case ObjKind::Array:
      if (a.arrayCount() != b.arrayCount()) {
        *where = "array length " + a.toText() + " vs " + b.toText();
        return false;
      }
      for (int i = 0; i < a.arrayCount(); ++i) {
        if (!sameValue(a.arrayGetRaw(i), b.arrayGetRaw(i), where)) {
          return false;
        }
      }
      return true;
    case ObjKind::Dict: {
      const auto entries = [](const CPDFObject& d) {
        std::map<std::string, int> keys;
        for (int i = 0; i < d.getDict()->count(); ++i) {
          if (!d.getDict()->valueRawAt(i).isNull()) {
            keys[d.getDict()->keyAt(i)] = i;
          }
        }
        return keys;
      };
      const auto ka = entries(a);
      const auto kb = entries(b);
      for (const auto& [key, i] : ka) {
        if (kb.count(key) == 0) {
          *where = "key /" + key + " only on one side";
          return false;
        }
        if (!sameValue(a.getDict()->valueRawAt(i), b.getDict()->valueRawAt(kb.at(key)), where)) {
          *where = "/" + key + ": " + *where;
          return false;
        }
      }
      if (ka.size() != kb.size()) {
        *where = "dictionaries of " + std::to_string(ka.size()) + " and " +
                 std::to_string(kb.size()) + " keys";
        return false;
      }
      return true;
    }
    default:
      if (a.toText() != b.toText()) {
        *where = a.toText() + " vs " + b.toText();
        return false;
      }
      return true;
  }
}

}  // namespace qv::test
