#pragma once

// Builds small PDF files with a cross-reference stream (and, optionally, an object stream)
// for the table's tests: rows written uncompressed with the given widths, so each test can
// break one field at a time.
//
//   ModernPdf pdf;
//   pdf.direct(1, "<< /Type /Catalog /Pages 2 0 R >>");
//   pdf.packed(4, "42");                   // goes into the object stream
//   std::string bytes = pdf.build();       // object stream, xref stream, startxref

#include <array>
#include <map>
#include <string>

namespace qv::test {

class ModernPdf {
 public:
  void direct(int num, std::string body) { direct_[num] = std::move(body); }
  void packed(int num, std::string body) { packed_[num] = std::move(body); }
  // Extra entries of the cross-reference stream's dictionary ("/Prev 123", "/Index [...]").
  std::string xrefEntries;
  std::array<int, 3> widths = {1, 4, 2};
  int objStmNum = 20;
  int xrefNum = 21;
  // Rows written instead of the computed ones: num -> type, field 2, field 3.
  std::map<int, std::array<long, 3>> rowOverrides;
  // Replace the object stream's N and Length values when set.
  std::string objStmN;
  std::string objStmLength;
  // Rows only for the objects written here, with an Index naming them (an update), instead of
  // one row per number from 0.
  bool onlyWrittenRows = false;

  // The file, appended to `base` (an earlier revision) when given; offsets are counted from
  // the start of `base`.
  std::string build(const std::string& base = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n") {
    std::string out = base;
    std::map<int, std::array<long, 3>> rows;  // num -> type, field 2, field 3
    for (const auto& [num, body] : direct_) {
      rows[num] = {1, static_cast<long>(out.size()), 0};
      out += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
    }
    if (!packed_.empty()) {
      std::string header, bodies;
      int index = 0;
      for (const auto& [num, body] : packed_) {
        header += std::to_string(num) + " " + std::to_string(bodies.size()) + " ";
        bodies += body + "\n";
        rows[num] = {2, objStmNum, index++};
      }
      rows[objStmNum] = {1, static_cast<long>(out.size()), 0};
      const std::string n = objStmN.empty() ? std::to_string(packed_.size()) : objStmN;
      const std::string length =
          objStmLength.empty() ? std::to_string(header.size() + bodies.size()) : objStmLength;
      out += std::to_string(objStmNum) + " 0 obj\n<< /Type /ObjStm /N " + n + " /First " +
             std::to_string(header.size()) + " /Length " + length + " >>\nstream\n" + header +
             bodies + "\nendstream\nendobj\n";
    }
    const long xrefOffset = static_cast<long>(out.size());
    rows[xrefNum] = {1, xrefOffset, 0};
    for (const auto& [num, row] : rowOverrides) {
      rows[num] = row;
    }
    const int size = rows.rbegin()->first + 1;
    std::string data;
    std::string index;
    for (int num = 0; num < size; ++num) {
      const auto it = rows.find(num);
      if (onlyWrittenRows && it == rows.end()) {
        continue;
      }
      if (onlyWrittenRows) {
        index += std::to_string(num) + " 1 ";
      }
      const std::array<long, 3> row = it != rows.end() ? it->second : std::array<long, 3>{0, 0, 0};
      for (int f = 0; f < 3; ++f) {
        for (int b = widths[static_cast<size_t>(f)] - 1; b >= 0; --b) {
          // Fields wider than eight bytes (hostile widths) lead with zero bytes.
          data +=
              b >= 8 ? '\0' : static_cast<char>((row[static_cast<size_t>(f)] >> (8 * b)) & 0xFF);
        }
      }
    }
    out += std::to_string(xrefNum) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(size) +
           " /W [" + std::to_string(widths[0]) + " " + std::to_string(widths[1]) + " " +
           std::to_string(widths[2]) + "] /Root 1 0 R " + xrefEntries +
           (onlyWrittenRows ? " /Index [" + index + "]" : std::string()) + " /Length " +
           std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
    lastXref_ = xrefOffset;
    return out;
  }
  long xrefOffset() const { return lastXref_; }

 private:
  std::map<int, std::string> direct_;
  std::map<int, std::string> packed_;
  long lastXref_ = -1;
};

}  // namespace qv::test
