#pragma once

// The cross-reference table: maps object numbers to where their definitions are (a byte
// offset, or an index inside an object stream) and fetches indirect objects for every
// reference of the document. Reads the sections along the Prev chain from the last
// startxref: classic tables ("xref" followed by subsections of 20-byte entries),
// cross-reference streams, and hybrid files whose classic trailer names a stream with
// XRefStm. When that fails (a damaged file) it rebuilds the table by scanning the file for
// object headers, trailers, cross-reference streams and object streams. Holds the
// encryption state and answers the permission queries.
//
// The table is sparse: it holds the entries the file defines, whatever object numbers they
// claim, so memory follows the file's size. Fetched objects are kept by number, and object
// streams are decoded once and kept, in caches bounded together by kMaxObjectCacheBytes.
//
// Owned by CPDFDocument; borrows the document's whole-file stream, which outlives it. Built
// once when the document opens; afterwards only the caches and the guard against reference
// loops change. One thread at a time.
//
// Classic tables are read in CPDFCrossRef.cpp, cross-reference streams in
// CPDFCrossRefStream.cpp, object streams in CPDFObjectStream.cpp, the rebuild scan in
// CPDFCrossRefRebuild.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/core/CPDFObject.h"
#include "pdf/core/CPDFObjectResolver.h"
#include "pdf/core/CPDFResolveGuard.h"
#include "pdf/core/FileRangeStream.h"
#include "pdf/core/MemoryBudget.h"
#include "pdf/document/CPDFSecurityHandler.h"
#include "pdf/document/ObjectCache.h"
#include "pdf/filters/FilterFactory.h"

namespace qv {

class StandardDecryptorFactory;

enum class XRefType : uint8_t {
  Free,          // deleted, or never defined
  Uncompressed,  // at a byte offset of the file
  Compressed,    // inside an object stream
};

struct XRefEntry {
  // Uncompressed: the offset from the header's first byte. Compressed: the number of the
  // object stream. -1 while unknown.
  int64_t offset = -1;
  int32_t gen = 0;    // generation (0 for compressed objects)
  int32_t index = 0;  // Compressed: the object's index inside its object stream
  XRefType type = XRefType::Free;

  bool used() const { return type != XRefType::Free; }
};

class CPDFCrossRef final : public CPDFObjectResolver {
 public:
  // Reads the table of the file behind `str` (whose start is the header's first byte) and
  // checks the passwords. ok() tells whether the document can be read.
  // `budget` (may be null) is the document's memory budget, borrowed; the table and every
  // object fetched through it charge it.
  CPDFCrossRef(FileRangeStream& str, const std::optional<std::string>& ownerPassword,
               const std::optional<std::string>& userPassword, MemoryBudget* budget = nullptr);
  ~CPDFCrossRef() override;
  CPDFCrossRef(const CPDFCrossRef&) = delete;
  CPDFCrossRef& operator=(const CPDFCrossRef&) = delete;

  bool ok() const { return ok_; }
  // When !ok(): whether the encryption stopped the file, and why, for the user.
  EncryptionFailure encryptionFailure() const { return encryptionFailure_; }
  const std::string& failureReason() const { return failureReason_; }

  // Object (num, gen); null when it is not in the table, its generation differs, its header
  // does not match, or it is already being fetched further up (a reference loop).
  CPDFObject fetchObject(int32_t num, int32_t gen) override;
  int64_t findStreamEnd(int64_t pos) const override;
  int64_t scanStreamEnd(int64_t pos) override;
  MemoryBudget* memoryBudget() const override { return budget_; }

  int32_t getRootNum() const { return rootNum_; }
  int32_t getRootGen() const { return rootGen_; }
  const CPDFObject& getTrailerDict() const { return trailer_; }
  // One more than the highest object number in the table.
  int32_t getSize() const { return size_; }
  // The entry of object `num`; null when the table has none.
  const XRefEntry* entry(int32_t num) const;
  // Entries the table holds (its memory follows this, not getSize()).
  size_t entryCount() const { return entries_.size(); }
  int64_t getStartXref() const { return startXref_; }
  bool wasRebuilt() const { return rebuilt_; }
  const ObjectCache& cache() const { return cache_; }

  // Encryption state.
  bool isEncrypted() const { return encryption_.encrypted; }
  const EncryptionState& encryption() const { return encryption_; }
  int32_t getPermissions() const { return encryption_.p; }
  bool ownerPasswordOk() const { return encryption_.ownerPasswordOk; }

  // Each is true when the owner password was accepted (unless ignoreOwnerPw), or when its
  // bit of the permission word is set.
  bool canPrint(bool ignoreOwnerPw) const { return permitted(ignoreOwnerPw, 0x4); }
  bool canChange(bool ignoreOwnerPw) const { return permitted(ignoreOwnerPw, 0x8); }
  bool canCopy(bool ignoreOwnerPw) const { return permitted(ignoreOwnerPw, 0x10); }
  bool canAnnotate(bool ignoreOwnerPw) const { return permitted(ignoreOwnerPw, 0x20); }

 private:
  bool permitted(bool ignoreOwnerPw, int32_t bit) const;
  void setupEncryption(const std::optional<std::string>& ownerPassword,
                       const std::optional<std::string>& userPassword);

  // The table: an entry is set only when the object has none yet, so a newer section (read
  // earlier along the chain) wins over an older one.
  void setEntry(int32_t num, const XRefEntry& e);
  // Entries the table may hold for a file of this size (kMinTableEntries and
  // kFileBytesPerTableEntry).
  int64_t tableBound() const;

  // Reading the sections (CPDFCrossRef.cpp, CPDFCrossRefStream.cpp).
  bool readChain();
  std::optional<int64_t> findStartXref();
  // Reads the section at `offset`; its dictionary (the trailer, or the stream's) goes to
  // `dict`. False when it cannot be read.
  bool readClassicSection(int64_t offset, CPDFObject* dict);
  bool readSubsection(int64_t first, int64_t count,
                      std::vector<std::pair<int32_t, XRefEntry>>& section);
  bool readStreamSection(int64_t offset, CPDFObject* dict);
  // Parses one object from `pos` (absolute) without a table, as trailers are read.
  CPDFObject parseTrailerAt(int64_t pos);

  // Fetching (CPDFCrossRef.cpp, CPDFObjectStream.cpp).
  CPDFObject fetchUncompressed(int32_t num, int32_t gen, const XRefEntry& e, size_t* cost,
                               std::optional<CachedStreamRange>* range);
  CPDFObject fetchCompressed(int32_t num, const XRefEntry& e, size_t* cost);
  // The decoded object stream `num` (from the cache, or decoded and cached now); null when
  // it cannot be read.
  std::shared_ptr<const ObjectStreamData> objectStream(int32_t num);
  // A fresh stream over a cached stream object's data, with its decryption and filters.
  CPDFObject remakeStream(int32_t num, int32_t gen, const CPDFObject& dict,
                          const CachedStreamRange& range);

  // The rebuild scan (CPDFCrossRefRebuild.cpp).
  bool rebuild();
  // Calls onLine with each line of the whole file (cut at kRebuildLineSize) and its position.
  void forEachLine(const std::function<void(const char*, int64_t)>& onLine);
  // Fills streamEnds_ from one pass over the file's lines, keeping the stream's position.
  void scanStreamEnds();
  // The first of streamEnds_ at or after pos, or -1.
  int64_t nextStreamEnd(int64_t pos) const;
  // The object number of an object header line (recorded in the table), or -1.
  int32_t scanObjectLine(const char* line, int64_t pos);
  // Adds the objects of the object streams found by the scan that no later definition
  // overrides; with `findCatalog`, also takes a catalog among them as the root.
  void indexObjectStreams(bool findCatalog);

  FileRangeStream& str_;
  MemoryBudget* budget_;
  int64_t start_;
  std::unordered_map<int32_t, XRefEntry> entries_;
  int32_t size_ = 0;
  bool ok_ = true;
  bool rebuilt_ = false;
  int32_t rootNum_ = -1;
  int32_t rootGen_ = -1;
  CPDFObject trailer_;
  int64_t startXref_ = -1;
  std::vector<int64_t> streamEnds_;     // "endstream" line positions, ascending
  bool streamEndsScanned_ = false;      // streamEnds_ holds the whole file's
  std::vector<int32_t> objectStreams_;  // object streams found by the rebuild scan
  std::vector<int32_t> xrefStreams_;    // cross-reference streams read or found

  EncryptionState encryption_;
  EncryptionFailure encryptionFailure_ = EncryptionFailure::None;
  std::string failureReason_;
  std::unique_ptr<StandardDecryptorFactory> decryptors_;
  FilterFactory filters_;
  CPDFResolveSet fetching_;
  CPDFResolveSet decodingStreams_;  // object streams being decoded (a loop through one)
  // Fetches refused by the loop guard; a result built while one happened is not cached,
  // since the same object fetched on its own reads differently.
  uint64_t refusals_ = 0;
  ObjectCache cache_;
};

}  // namespace qv
