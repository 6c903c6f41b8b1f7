// Object streams (PDF 1.5 and later): a stream holding N objects, led by N pairs of object
// number and offset (counted from First). Each object stream is decoded once and kept in
// the table's cache; the objects inside are parsed from the decoded bytes.

#include "pdf/core/CPDFLexer.h"
#include "pdf/core/CPDFParser.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/document/CPDFCrossRef.h"
#include "pdf/document/DocumentLimits.h"

namespace qv {

std::shared_ptr<const ObjectStreamData> CPDFCrossRef::objectStream(int32_t num) {
  if (std::shared_ptr<const ObjectStreamData> kept = cache_.findStream(num)) {
    return kept;
  }
  // An object stream is itself never in an object stream, and it is decoded once: a loop
  // (its Length or filter parameters held in itself) ends here.
  const XRefEntry* e = entry(num);
  if (e == nullptr || e->type == XRefType::Compressed) {
    return nullptr;
  }
  CPDFResolveGuard guard(decodingStreams_, {num, 0});
  if (!guard.entered()) {
    ++refusals_;
    return nullptr;
  }
  const CPDFObject obj = fetchObject(num, e->gen);
  if (!obj.isStream() || !obj.getStream()->getDict().isDict("ObjStm")) {
    return nullptr;
  }
  const CPDFDict& dict = *obj.getStream()->getDict().getDict();
  const int32_t n = dict.lookupInt("N", -1);
  const int32_t first = dict.lookupInt("First", -1);
  if (n < 0 || first < 0) {
    reportError(-1, "Bad object stream %d", num);
    return nullptr;
  }
  CPDFStream* stream = obj.getStream();
  stream->reset();
  std::string bytes = stream->readAll(kMaxObjectStreamBytes);
  stream->close();
  if (static_cast<int64_t>(first) > static_cast<int64_t>(bytes.size())) {
    reportError(-1, "Bad object stream %d", num);
    return nullptr;
  }

  auto data = std::make_shared<ObjectStreamData>();
  const size_t length = bytes.size();
  data->data = CPDFFile::fromBytes(std::move(bytes));
  // The header holds at most one pair per four bytes ("1 0 "), whatever N claims.
  data->objects.reserve(
      std::min<size_t>(static_cast<size_t>(n), static_cast<size_t>(first) / 4 + 1));
  auto header = std::make_unique<FileRangeStream>(data->data, 0, first, CPDFObject::makeNull());
  CPDFParser parser(nullptr, std::make_unique<CPDFLexer>(nullptr, std::move(header)));
  for (int32_t i = 0; i < n; ++i) {
    const CPDFObject objNum = parser.parseObject();
    const CPDFObject objOffset = parser.parseObject();
    if (!objNum.isInt() || !objOffset.isInt() || objNum.getInt() < 0 || objOffset.getInt() < 0 ||
        int64_t{first} + objOffset.getInt() >= static_cast<int64_t>(length)) {
      break;  // the header ends early: the objects read so far stay
    }
    data->objects.emplace_back(objNum.getInt(), int64_t{first} + objOffset.getInt());
  }
  if (static_cast<int32_t>(data->objects.size()) < n) {
    reportError(-1, "Object stream %d holds %zu of its %d objects", num, data->objects.size(), n);
  }
  cache_.putStream(num, data, length + data->objects.size() * 16);
  return data;
}

CPDFObject CPDFCrossRef::fetchCompressed(int32_t num, const XRefEntry& e, size_t* cost) {
  *cost = ObjectCache::costOfParsed(0);
  if (e.offset > kMaxObjectNumber || e.gen != 0) {
    return CPDFObject::makeNull();
  }
  const std::shared_ptr<const ObjectStreamData> stream =
      objectStream(static_cast<int32_t>(e.offset));
  if (!stream) {
    return CPDFObject::makeNull();
  }
  // The entry's index names the object; when the header disagrees, the object is looked up
  // by its number among the stream's objects.
  int64_t begin = -1;
  const auto& objects = stream->objects;
  if (e.index >= 0 && static_cast<size_t>(e.index) < objects.size() &&
      objects[static_cast<size_t>(e.index)].first == num) {
    begin = objects[static_cast<size_t>(e.index)].second;
  } else {
    for (const auto& [objNum, objBegin] : objects) {
      if (objNum == num) {
        begin = objBegin;
        break;
      }
    }
  }
  if (begin < 0) {
    return CPDFObject::makeNull();
  }
  auto sub = std::make_unique<FileRangeStream>(stream->data, begin, -1, CPDFObject::makeNull());
  CPDFParser parser(this, std::make_unique<CPDFLexer>(this, std::move(sub)), &filters_);
  // The object stream was decrypted as a whole; the objects inside are not encrypted again.
  CPDFObject obj = parser.parseObject();
  *cost =
      ObjectCache::costOfParsed(static_cast<size_t>(std::max<int64_t>(parser.getPos() - begin, 0)));
  switch (obj.kind()) {
    case ObjKind::Eof:
    case ObjKind::Error:
    case ObjKind::Cmd:
    case ObjKind::None:
    case ObjKind::Stream:  // streams are never kept in object streams
      return CPDFObject::makeNull();
    default:
      return obj;
  }
}

}  // namespace qv
