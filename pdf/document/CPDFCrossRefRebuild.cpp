// The repair path of CPDFCrossRef: rebuilds the table of a damaged file by scanning it line
// by line for object headers, trailers and "endstream" lines. Cross-reference streams found
// on the way stand in for a lost trailer, and the objects of the object streams found are
// added to the table.

#include <cstring>
#include <functional>
#include <string_view>

#include "pdf/core/CPDFDict.h"
#include "pdf/core/CPDFStream.h"
#include "pdf/core/CharClass.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/document/CPDFCrossRef.h"
#include "pdf/document/DocumentLimits.h"

namespace qv {

namespace {

bool isWhite(char c) {
  return isPdfWhite(c);
}
bool isDigit(char c) {
  return isDecimalDigit(c);
}

// Reads digits at p into value (saturating above the object number bound); false when none.
bool scanNumber(const char*& p, int64_t& value) {
  if (!isDigit(*p)) {
    return false;
  }
  value = 0;
  while (isDigit(*p)) {
    if (value <= int64_t{kMaxObjectNumber} * 10) {
      value = value * 10 + (*p - '0');
    }
    ++p;
  }
  return true;
}

bool skipRequiredWhite(const char*& p) {
  if (!isWhite(*p) || *p == 0) {
    return false;
  }
  while (*p != 0 && isWhite(*p)) {
    ++p;
  }
  return true;
}

}  // namespace

int32_t CPDFCrossRef::scanObjectLine(const char* line, int64_t pos) {
  const char* p = line;
  int64_t num = 0;
  int64_t gen = 0;
  if (!scanNumber(p, num) || !skipRequiredWhite(p) || !scanNumber(p, gen) ||
      !skipRequiredWhite(p) || std::strncmp(p, "obj", 3) != 0) {
    return -1;
  }
  if (num > kMaxObjectNumber || gen > 65535) {
    reportError(pos, "Object number %lld out of range", static_cast<long long>(num));
    return -1;
  }
  const XRefEntry* known = entry(static_cast<int32_t>(num));
  if (known == nullptr && static_cast<int64_t>(entries_.size()) >= tableBound()) {
    reportError(pos, "Cross-reference table larger than the file can hold");
    return -1;
  }
  // Among equal generations the last definition in the file wins.
  if (known == nullptr || !known->used() || known->gen <= gen) {
    XRefEntry e;
    e.offset = pos - start_;
    e.gen = static_cast<int32_t>(gen);
    e.type = XRefType::Uncompressed;
    setEntry(static_cast<int32_t>(num), e);
  }
  return static_cast<int32_t>(num);
}

void CPDFCrossRef::forEachLine(const std::function<void(const char*, int64_t)>& onLine) {
  str_.reset();
  char line[kRebuildLineSize];
  while (true) {
    const int64_t pos = str_.getPos();
    if (!str_.readLine(line, sizeof line)) {
      break;
    }
    onLine(line, pos);
  }
}

bool CPDFCrossRef::rebuild() {
  reportError(0, "PDF file is damaged - attempting to reconstruct xref table...");
  rebuilt_ = true;
  streamEnds_.clear();
  streamEndsScanned_ = true;
  bool haveRoot = false;
  // Objects whose first lines mention a cross-reference stream or a catalog: they stand in
  // for the trailer when the file has none (files written with cross-reference streams).
  std::vector<int32_t> candidates;
  int32_t currentObject = -1;

  forEachLine([&](const char* line, int64_t pos) {
    if (std::strncmp(line, "trailer", 7) == 0) {
      CPDFObject trailer = parseTrailerAt(pos + 7);
      if (trailer.isDict()) {
        const CPDFObject root = trailer.dictLookupRaw("Root");
        if (root.isRef()) {
          rootNum_ = root.getRefNum();
          rootGen_ = root.getRefGen();
          haveRoot = true;
        }
        trailer_ = std::move(trailer);
      }
    } else if (isDigit(line[0])) {
      const int32_t num = scanObjectLine(line, pos);
      if (num >= 0) {
        currentObject = num;
      }
    } else if (std::strncmp(line, "endstream", 9) == 0) {
      streamEnds_.push_back(pos);
    }
    const std::string_view text(line);
    if (currentObject >= 0 && text.find("/ObjStm") != std::string_view::npos &&
        (objectStreams_.empty() || objectStreams_.back() != currentObject)) {
      objectStreams_.push_back(currentObject);
    }
    if (currentObject >= 0 &&
        (text.find("/XRef") != std::string_view::npos ||
         text.find("/Catalog") != std::string_view::npos) &&
        (candidates.empty() || candidates.back() != currentObject)) {
      candidates.push_back(currentObject);
    }
  });
  if (!haveRoot) {
    for (int32_t num : candidates) {
      const XRefEntry* e = entry(num);
      if (!e) {
        continue;
      }
      const CPDFObject obj = fetchObject(num, e->gen);
      const CPDFObject& dict = obj.isStream() ? obj.getStream()->getDict() : obj;
      if (dict.isDict("XRef")) {
        xrefStreams_.push_back(num);
      }
      if (dict.isDict("XRef") && dict.dictLookupRaw("Root").isRef()) {
        const CPDFObject root = dict.dictLookupRaw("Root");
        rootNum_ = root.getRefNum();
        rootGen_ = root.getRefGen();
        trailer_ = dict.copy();
        haveRoot = true;
      } else if (!haveRoot && dict.isDict("Catalog")) {
        // No trailer at all: a catalog found in the file serves as the root, and a trailer
        // holding only that root stands in for the lost one.
        rootNum_ = num;
        rootGen_ = e->gen;
        trailer_ = CPDFObject::makeDict(this);
        trailer_.getDict()->add("Root", CPDFObject::makeRef(num, e->gen));
        haveRoot = true;
      }
    }
  }
  if (!haveRoot && !objectStreams_.empty() && !trailer_.dictLookupRaw("Encrypt").isRef() &&
      !trailer_.dictLookupRaw("Encrypt").isDict()) {
    // No trailer names the root: a catalog kept in an object stream may still be found.
    indexObjectStreams(true);
    haveRoot = rootNum_ >= 0;
  }
  if (!haveRoot) {
    reportError(-1, "Couldn't find trailer dictionary");
    return false;
  }
  return true;
}

void CPDFCrossRef::indexObjectStreams(bool findCatalog) {
  // Each object stream found by the scan adds the objects it holds, unless the object is
  // defined directly later in the file (an update that replaced it); of two object streams
  // holding one object, the later in the file wins.
  std::vector<int32_t> streams;
  streams.swap(objectStreams_);
  for (int32_t streamNum : streams) {
    const XRefEntry* se = entry(streamNum);
    if (se == nullptr || se->type != XRefType::Uncompressed) {
      continue;
    }
    const int64_t streamOffset = se->offset;
    const std::shared_ptr<const ObjectStreamData> data = objectStream(streamNum);
    if (!data) {
      continue;
    }
    for (size_t i = 0; i < data->objects.size(); ++i) {
      const int32_t num = data->objects[i].first;
      if (num == streamNum || num > kMaxObjectNumber) {
        continue;
      }
      const XRefEntry* known = entry(num);
      int64_t knownAt = -1;
      if (known != nullptr) {
        const XRefEntry* holder = known->type == XRefType::Compressed
                                      ? entry(static_cast<int32_t>(known->offset))
                                      : known;
        knownAt = holder != nullptr ? holder->offset : -1;
      }
      if (known != nullptr && knownAt > streamOffset) {
        continue;
      }
      if (known == nullptr && static_cast<int64_t>(entries_.size()) >= tableBound()) {
        reportError(-1, "Cross-reference table larger than the file can hold");
        return;
      }
      XRefEntry e;
      e.type = XRefType::Compressed;
      e.offset = streamNum;
      e.index = static_cast<int32_t>(i);
      setEntry(num, e);
    }
  }
  cache_.clear();  // objects read before their entries changed
  if (!findCatalog) {
    return;
  }
  for (const auto& [num, e] :
       std::vector<std::pair<int32_t, XRefEntry>>(entries_.begin(), entries_.end())) {
    if (e.type != XRefType::Compressed) {
      continue;
    }
    const CPDFObject obj = fetchObject(num, 0);
    if (obj.isDict("Catalog")) {
      rootNum_ = num;
      rootGen_ = 0;
      trailer_ = CPDFObject::makeDict(this);
      trailer_.getDict()->add("Root", CPDFObject::makeRef(num, 0));
      return;
    }
  }
}

void CPDFCrossRef::scanStreamEnds() {
  streamEndsScanned_ = true;
  streamEnds_.clear();
  const int64_t saved = str_.getPos();
  forEachLine([this](const char* line, int64_t pos) {
    if (std::strncmp(line, "endstream", 9) == 0) {
      streamEnds_.push_back(pos);
    }
  });
  str_.setPos(saved);
}

int64_t CPDFCrossRef::scanStreamEnd(int64_t pos) {
  if (!streamEndsScanned_) {
    scanStreamEnds();
  }
  return nextStreamEnd(pos);
}

}  // namespace qv
