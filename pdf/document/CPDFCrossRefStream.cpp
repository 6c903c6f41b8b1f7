// Cross-reference streams (PDF 1.5 and later): a stream of fixed-width binary rows, one per
// object, whose dictionary also serves as the trailer of its section.

#include <array>

#include "pdf/core/CPDFLexer.h"
#include "pdf/core/CPDFParser.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/document/CPDFCrossRef.h"
#include "pdf/document/DocumentLimits.h"

namespace qv {

namespace {

// Row types of a cross-reference stream.
constexpr uint64_t kRowFree = 0;
constexpr uint64_t kRowUncompressed = 1;
constexpr uint64_t kRowCompressed = 2;

}  // namespace

bool CPDFCrossRef::readStreamSection(int64_t offset, CPDFObject* dict) {
  std::unique_ptr<SourceStream> sub =
      str_.makeSubStream(start_ + offset, -1, CPDFObject::makeNull());
  if (!sub || offset < 0) {
    return false;
  }
  // No table yet: the stream's Length must be direct, as the format requires, and its data
  // is never encrypted.
  CPDFParser parser(nullptr, std::make_unique<CPDFLexer>(nullptr, std::move(sub)), &filters_);
  const CPDFObject num = parser.parseObject();
  const CPDFObject gen = parser.parseObject();
  const CPDFObject keyword = parser.parseObject();
  if (!num.isInt() || !gen.isInt() || !keyword.isCmd("obj")) {
    return false;
  }
  const CPDFObject obj = parser.parseObject();
  if (!obj.isStream()) {
    return false;
  }
  const CPDFObject& streamDict = obj.getStream()->getDict();
  const CPDFObject w = streamDict.dictLookupRaw("W");
  const CPDFObject size = streamDict.dictLookupRaw("Size");
  if (!w.isArray() || w.arrayCount() < 3 || !size.isInt() || size.getInt() < 0) {
    reportError(start_ + offset, "Bad cross-reference stream dictionary");
    return false;
  }
  std::array<int, 3> widths{};
  int rowWidth = 0;
  for (int i = 0; i < 3; ++i) {
    const CPDFObject wi = w.arrayGetRaw(i);
    if (!wi.isInt() || wi.getInt() < 0 || wi.getInt() > kMaxXRefFieldWidth) {
      reportError(start_ + offset, "Bad W in cross-reference stream");
      return false;
    }
    widths[static_cast<size_t>(i)] = wi.getInt();
    rowWidth += wi.getInt();
  }
  // A row without its second field says nothing (and zero-width rows would cost no data).
  if (widths[1] == 0) {
    reportError(start_ + offset, "Bad W in cross-reference stream");
    return false;
  }

  // Index: pairs of first object number and count; by default one range over Size.
  std::vector<std::pair<int64_t, int64_t>> ranges;
  const CPDFObject index = streamDict.dictLookupRaw("Index");
  if (index.isArray()) {
    for (int i = 0; i + 1 < index.arrayCount(); i += 2) {
      const CPDFObject first = index.arrayGetRaw(i);
      const CPDFObject count = index.arrayGetRaw(i + 1);
      if (!first.isInt() || !count.isInt() || first.getInt() < 0 || count.getInt() < 0 ||
          int64_t{first.getInt()} + count.getInt() > int64_t{kMaxObjectNumber} + 1) {
        reportError(start_ + offset, "Bad Index in cross-reference stream");
        return false;
      }
      ranges.emplace_back(first.getInt(), count.getInt());
    }
  } else {
    ranges.emplace_back(0, std::min<int64_t>(size.getInt(), int64_t{kMaxObjectNumber} + 1));
  }

  // Rows are read one at a time, so memory follows the entries the data really holds.
  CPDFStream* data = obj.getStream();
  data->reset();
  bool complete = true;
  const int64_t bound = tableBound();
  for (const auto& [first, count] : ranges) {
    for (int64_t i = 0; i < count && complete; ++i) {
      uint8_t row[3 * kMaxXRefFieldWidth];
      if (data->read(row, static_cast<size_t>(rowWidth)) != static_cast<size_t>(rowWidth)) {
        complete = false;
        break;
      }
      std::array<uint64_t, 3> field{};
      const uint8_t* p = row;
      for (size_t f = 0; f < 3; ++f) {
        for (int b = 0; b < widths[f]; ++b) {
          field[f] = (field[f] << 8) | *p++;
        }
      }
      // A missing type field means type 1.
      const uint64_t type = widths[0] == 0 ? kRowUncompressed : field[0];
      const int32_t objNum = static_cast<int32_t>(first + i);
      if (entry(objNum) != nullptr) {
        continue;  // a newer section defined it
      }
      if (static_cast<int64_t>(entries_.size()) >= bound) {
        reportError(start_ + offset, "Cross-reference table larger than the file can hold");
        complete = false;
        break;
      }
      XRefEntry e;
      if (type == kRowFree) {
        e.gen = static_cast<int32_t>(std::min<uint64_t>(field[2], 65535));
      } else if (type == kRowUncompressed) {
        if (field[1] > static_cast<uint64_t>(str_.file()->size()) || field[2] > 65535) {
          continue;  // cannot be in this file: the object stays unknown
        }
        e.type = XRefType::Uncompressed;
        e.offset = static_cast<int64_t>(field[1]);
        e.gen = static_cast<int32_t>(field[2]);
      } else if (type == kRowCompressed) {
        if (field[1] > static_cast<uint64_t>(kMaxObjectNumber) || field[2] > INT32_MAX) {
          continue;
        }
        e.type = XRefType::Compressed;
        e.offset = static_cast<int64_t>(field[1]);
        e.index = static_cast<int32_t>(field[2]);
      } else {
        continue;  // other types are reserved: a reference to them reads as null
      }
      setEntry(objNum, e);
    }
  }
  data->close();
  if (!complete) {
    reportError(start_ + offset, "Cross-reference stream data ends early");
    return false;
  }
  xrefStreams_.push_back(num.getInt());
  *dict = streamDict.copy();
  return true;
}

}  // namespace qv
