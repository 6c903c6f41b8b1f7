#include "pdf/document/CPDFCrossRef.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "pdf/core/CPDFLexer.h"
#include "pdf/core/CPDFParser.h"
#include "pdf/core/CharClass.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/document/DocumentLimits.h"
#include "pdf/document/StandardDecryptorFactory.h"

namespace qv {

namespace {

bool isWhite(int c) {
  return isPdfWhite(c);
}
bool isDigit(int c) {
  return isDecimalDigit(c);
}

// Digits enough for any file offset or count a table may hold; more are treated as damage.
constexpr int kMaxNumberDigits = 18;

void skipWhite(CPDFStream& str) {
  while (isWhite(str.peekChar())) {
    str.nextChar();
  }
}

// A decimal number of 1 to 20 digits at the stream's position; nothing when there are no
// digits. More than kMaxNumberDigits digits are consumed but make the number unusable.
std::optional<int64_t> readDecimal(CPDFStream& str) {
  int64_t value = 0;
  int digits = 0;
  while (digits < 20 && isDigit(str.peekChar())) {
    const int c = str.nextChar();
    if (digits < kMaxNumberDigits) {
      value = value * 10 + (c - '0');
    }
    ++digits;
  }
  if (digits == 0 || digits > kMaxNumberDigits) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

CPDFCrossRef::CPDFCrossRef(FileRangeStream& str, const std::optional<std::string>& ownerPassword,
                           const std::optional<std::string>& userPassword, MemoryBudget* budget)
    : str_(str), budget_(budget), start_(str.getStart()), cache_(kMaxObjectCacheBytes) {
  str_.reset();
  if (!readChain()) {
    // Whatever the chain gave is dropped (and its memory given back): the scan starts afresh.
    entries_ = {};
    size_ = 0;
    trailer_ = CPDFObject();
    rootNum_ = rootGen_ = -1;
    ok_ = rebuild();
    if (!ok_) {
      return;
    }
  }
  if (CPDFDict* dict = trailer_.getDict()) {
    dict->setResolver(this);
  }
  setupEncryption(ownerPassword, userPassword);
  if (ok_ && rebuilt_ && !objectStreams_.empty()) {
    // Only now can encrypted object streams be decoded.
    indexObjectStreams(rootNum_ < 0);
  }
}

CPDFCrossRef::~CPDFCrossRef() = default;

void CPDFCrossRef::setupEncryption(const std::optional<std::string>& ownerPassword,
                                   const std::optional<std::string>& userPassword) {
  const CPDFDict emptyTrailer(this);
  const CPDFDict& trailer = trailer_.getDict() ? *trailer_.getDict() : emptyTrailer;
  EncryptionCheck check =
      CPDFSecurityHandler::checkEncryption(trailer, ownerPassword, userPassword);
  if (!check.state) {
    ok_ = false;
    encryptionFailure_ = check.failure;
    failureReason_ = check.reason;
    return;
  }
  encryption_ = *check.state;
  if (encryption_.encrypted) {
    const CPDFObject encrypt = trailer.lookupRaw("Encrypt");
    std::set<int32_t> clear(xrefStreams_.begin(), xrefStreams_.end());
    if (encrypt.isRef()) {
      clear.insert(encrypt.getRefNum());
    }
    decryptors_ = std::make_unique<StandardDecryptorFactory>(encryption_, std::move(clear));
    // Objects read before the key was known (the encryption dictionary, the catalog found
    // by a scan) were read without decryption.
    cache_.clear();
  }
}

const XRefEntry* CPDFCrossRef::entry(int32_t num) const {
  const auto it = entries_.find(num);
  return it == entries_.end() ? nullptr : &it->second;
}

void CPDFCrossRef::setEntry(int32_t num, const XRefEntry& e) {
  entries_[num] = e;
  size_ = std::max(size_, num + 1);
}

bool CPDFCrossRef::permitted(bool ignoreOwnerPw, int32_t bit) const {
  return (!ignoreOwnerPw && encryption_.ownerPasswordOk) || (encryption_.p & bit) != 0;
}

int64_t CPDFCrossRef::tableBound() const {
  return kMinTableEntries + str_.file()->size() / kFileBytesPerTableEntry;
}

CPDFObject CPDFCrossRef::parseTrailerAt(int64_t pos) {
  std::unique_ptr<SourceStream> sub = str_.makeSubStream(pos, -1, CPDFObject::makeNull());
  if (!sub) {
    return CPDFObject::makeNull();
  }
  CPDFParser parser(nullptr, std::make_unique<CPDFLexer>(nullptr, std::move(sub)), &filters_);
  return parser.parseObject();
}

std::optional<int64_t> CPDFCrossRef::findStartXref() {
  // The last "startxref" within the final 1024 bytes.
  const RefPtr<CPDFFile>& file = str_.file();
  const int64_t fileSize = file->size();
  const int64_t tailStart = std::max<int64_t>(fileSize - 1024, 0);
  char tail[1025] = {};
  const size_t tailLength = file->readAt(tailStart, reinterpret_cast<uint8_t*>(tail), 1024);
  const char kKeyword[] = "startxref";
  const size_t keywordLength = sizeof kKeyword - 1;
  if (tailLength < keywordLength) {
    return std::nullopt;
  }
  for (int64_t i = static_cast<int64_t>(tailLength - keywordLength); i >= 0; --i) {
    if (std::memcmp(tail + i, kKeyword, keywordLength) == 0) {
      str_.setPos(tailStart + i + static_cast<int64_t>(keywordLength));
      skipWhite(str_);
      return readDecimal(str_);
    }
  }
  return std::nullopt;
}

bool CPDFCrossRef::readChain() {
  const std::optional<int64_t> startXref = findStartXref();
  if (!startXref) {
    return false;
  }
  startXref_ = *startXref;
  // Newest section first; a section fills only entries still unknown, so newer definitions
  // win. A Prev that names a section already read means the chain is damaged (the sections
  // it skips are lost), so the table is rebuilt instead.
  std::set<int64_t> seen;
  int64_t offset = startXref_;
  for (int sections = 0;; ++sections) {
    if (seen.count(offset) != 0 || sections == kMaxXrefSections) {
      reportError(-1, "Loop in cross-reference Prev chain");
      return false;
    }
    seen.insert(offset);
    uint8_t head[4] = {};
    const bool classic =
        str_.file()->readAt(start_ + offset, head, 4) == 4 && std::memcmp(head, "xref", 4) == 0;
    CPDFObject dict;
    if (!(classic ? readClassicSection(offset, &dict) : readStreamSection(offset, &dict))) {
      return false;
    }
    if (trailer_.isNone()) {
      // The newest section's dictionary is the trailer.
      if (!dict.dictLookupRaw("Size").isInt()) {
        return false;
      }
      trailer_ = dict.copy();
    }
    const CPDFObject root = dict.dictLookupRaw("Root");
    if (rootNum_ < 0 && root.isRef()) {
      rootNum_ = root.getRefNum();
      rootGen_ = root.getRefGen();
    }
    const CPDFObject prev = dict.dictLookupRaw("Prev");
    if (!prev.isInt()) {
      break;
    }
    offset = prev.getInt();
  }
  return rootNum_ >= 0;
}

bool CPDFCrossRef::readClassicSection(int64_t offset, CPDFObject* dict) {
  str_.setPos(start_ + offset + 4);  // after "xref"
  // The entries are applied after the trailer is read: a hybrid file's cross-reference
  // stream (XRefStm) belongs to the same section and its entries come first.
  std::vector<std::pair<int32_t, XRefEntry>> section;
  while (true) {
    skipWhite(str_);
    if (str_.peekChar() == 't') {
      std::unique_ptr<SourceStream> sub =
          str_.makeSubStream(str_.getPos(), -1, CPDFObject::makeNull());
      CPDFParser parser(nullptr, std::make_unique<CPDFLexer>(nullptr, std::move(sub)), &filters_);
      const CPDFObject word = parser.parseObject();
      CPDFObject trailer = word.isCmd("trailer") ? parser.parseObject() : CPDFObject();
      if (!trailer.isDict()) {
        return false;
      }
      const CPDFObject xrefStm = trailer.dictLookupRaw("XRefStm");
      if (xrefStm.isInt()) {
        CPDFObject ignored;
        if (!readStreamSection(xrefStm.getInt(), &ignored)) {
          reportError(-1, "Cross-reference stream of a hybrid file unreadable");
        }
      }
      for (const auto& [num, e] : section) {
        if (entry(num) == nullptr) {
          setEntry(num, e);
        }
      }
      *dict = std::move(trailer);
      return true;
    }
    const std::optional<int64_t> first = readDecimal(str_);
    if (!first || !isWhite(str_.peekChar())) {
      return false;
    }
    skipWhite(str_);
    const std::optional<int64_t> count = readDecimal(str_);
    if (!count || !isWhite(str_.peekChar())) {
      return false;
    }
    skipWhite(str_);
    // Each entry takes 20 bytes of the file: a count the rest of the file cannot hold is
    // refused before anything is read for it.
    const int64_t rest = str_.file()->size() - str_.getPos();
    if (*first + *count > int64_t{kMaxObjectNumber} + 1 || *count * 20 > rest) {
      reportError(str_.getPos(), "Cross-reference subsection too large");
      return false;
    }
    if (!readSubsection(*first, *count, section)) {
      return false;
    }
  }
}

bool CPDFCrossRef::readSubsection(int64_t first, int64_t count,
                                  std::vector<std::pair<int32_t, XRefEntry>>& section) {
  for (int64_t i = 0; i < count; ++i) {
    char line[20];
    for (char& c : line) {
      const int byte = str_.nextChar();
      if (byte < 0) {
        return false;
      }
      c = static_cast<char>(byte);
    }
    int64_t offset = 0;
    for (int k = 0; k < 10 && isDigit(line[k]); ++k) {
      offset = offset * 10 + (line[k] - '0');
    }
    int32_t gen = 0;
    for (int k = 11; k < 16 && isDigit(line[k]); ++k) {
      gen = gen * 10 + (line[k] - '0');
    }
    const char type = line[17];
    if (type != 'n' && type != 'f') {
      return false;
    }
    // Some writers number the first subsection from 1 while its first entry is the free
    // head of object 0 (offset 0, generation 65535): read it as starting at 0.
    if (i == 0 && first == 1 && offset == 0 && gen == 65535 && type == 'f') {
      first = 0;
    }
    if (static_cast<int64_t>(section.size()) + static_cast<int64_t>(entries_.size()) >=
        tableBound()) {
      reportError(str_.getPos(), "Cross-reference table larger than the file can hold");
      return false;
    }
    XRefEntry e;
    e.offset = offset;
    e.gen = gen;
    // A free entry keeps its offset: the in-use flag is not consulted when fetching.
    e.type = type == 'n' ? XRefType::Uncompressed : XRefType::Free;
    section.emplace_back(static_cast<int32_t>(first + i), e);
  }
  return true;
}

int64_t CPDFCrossRef::findStreamEnd(int64_t pos) const {
  // Only a damaged file's scan overrides the Length of every stream; the ends found for
  // streams without a usable Length (scanStreamEnd) leave the others alone.
  return rebuilt_ ? nextStreamEnd(pos) : -1;
}

int64_t CPDFCrossRef::nextStreamEnd(int64_t pos) const {
  auto it = std::lower_bound(streamEnds_.begin(), streamEnds_.end(), pos);
  return it == streamEnds_.end() ? -1 : *it;
}

CPDFObject CPDFCrossRef::fetchObject(int32_t num, int32_t gen) {
  const XRefEntry* found = entry(num);
  if (!found || found->gen != gen || found->offset < 0) {
    return CPDFObject::makeNull();
  }
  const XRefEntry e = *found;
  const ObjectCache::Entry* hit = cache_.find(num, gen);
  if (hit && !hit->stream) {
    return hit->value.copy();
  }
  // A stream is rebuilt on every fetch, and building its filter chain fetches its Filter and
  // DecodeParms, which may be streams in turn: the rebuild runs under the same guard and work
  // budget as a first fetch, or a chain of cached streams would nest without bound.
  CPDFResolveGuard guard(fetching_, {num, gen});
  if (!guard.entered()) {
    ++refusals_;
    return CPDFObject::makeNull();
  }
  if (hit) {
    return remakeStream(num, gen, hit->value, *hit->stream);
  }
  const uint64_t refusalsBefore = refusals_;
  size_t cost = 0;
  std::optional<CachedStreamRange> range;
  CPDFObject obj = e.type == XRefType::Compressed ? fetchCompressed(num, e, &cost)
                                                  : fetchUncompressed(num, gen, e, &cost, &range);
  if (refusals_ == refusalsBefore) {
    ObjectCache::Entry kept;
    kept.gen = gen;
    kept.value = obj.isStream() ? obj.getStream()->getDict().copy() : obj.copy();
    kept.stream = range;
    kept.cost = cost;
    if (!obj.isStream() || range) {
      cache_.put(num, std::move(kept));
    }
  }
  return obj;
}

CPDFObject CPDFCrossRef::fetchUncompressed(int32_t num, int32_t gen, const XRefEntry& e,
                                           size_t* cost, std::optional<CachedStreamRange>* range) {
  const int64_t begin = start_ + e.offset;
  std::unique_ptr<SourceStream> sub = str_.makeSubStream(begin, -1, CPDFObject::makeNull());
  if (!sub) {
    return CPDFObject::makeNull();
  }
  CPDFParser parser(this, std::make_unique<CPDFLexer>(this, std::move(sub)), &filters_);
  const CPDFObject objNum = parser.parseObject();
  const CPDFObject objGen = parser.parseObject();
  const CPDFObject keyword = parser.parseObject();
  if (!objNum.isInt() || objNum.getInt() != num || !objGen.isInt() || objGen.getInt() != gen ||
      !keyword.isCmd("obj")) {
    *cost = ObjectCache::costOfParsed(0);
    return CPDFObject::makeNull();
  }
  CPDFObject obj = parser.parseObject(decryptors_.get(), num, gen);
  int64_t span = std::max<int64_t>(parser.getPos() - begin, 0);
  switch (obj.kind()) {
    case ObjKind::Eof:
    case ObjKind::Error:
    case ObjKind::Cmd:
    case ObjKind::None:
      *cost = ObjectCache::costOfParsed(static_cast<size_t>(span));
      return CPDFObject::makeNull();
    case ObjKind::Stream:
      if (const auto* source = dynamic_cast<const FileRangeStream*>(obj.getStream()->getSource());
          source != nullptr && source->file() == str_.file()) {
        *range = CachedStreamRange{source->getStart(), source->getLength()};
        span = std::max<int64_t>(span - source->getLength(), 0);
      }
      break;
    default:
      break;
  }
  *cost = ObjectCache::costOfParsed(static_cast<size_t>(span));
  return obj;
}

CPDFObject CPDFCrossRef::remakeStream(int32_t num, int32_t gen, const CPDFObject& dict,
                                      const CachedStreamRange& range) {
  std::unique_ptr<SourceStream> sub = str_.makeSubStream(range.start, range.length, dict.copy());
  if (!sub || !dict.isDict()) {
    return CPDFObject::makeNull();
  }
  if (decryptors_) {
    sub->attachDecryptor(decryptors_->makeStreamDecryptor(num, gen, *dict.getDict()));
  }
  std::unique_ptr<CPDFStream> top = filters_.makeFilterChain(std::move(sub), *dict.getDict());
  return CPDFObject::makeStream(RefPtr<CPDFStream>::adopt(std::move(top)));
}

}  // namespace qv
