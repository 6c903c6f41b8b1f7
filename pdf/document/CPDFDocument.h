#pragma once

// An open PDF document: what the rest of the system opens. Owns the file, the whole-file
// stream, the cross-reference table and the catalog (destroyed in the reverse order). After
// construction ok() tells whether the document can be used; there is no partially open
// state. One thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pdf/core/CPDFFile.h"
#include "pdf/core/CPDFString.h"
#include "pdf/core/FileRangeStream.h"
#include "pdf/core/MemoryBudget.h"
#include "pdf/document/CPDFCatalog.h"
#include "pdf/document/CPDFCrossRef.h"

namespace qv {

class CPDFDocument {
 public:
  // Either password may be absent. `memoryLimit` is the budget of bytes the document may hold
  // for the file's sake (see MemoryBudget).
  CPDFDocument(const std::string& fileName, const std::optional<std::string>& ownerPassword,
               const std::optional<std::string>& userPassword, bool traceFlag = false,
               size_t memoryLimit = kDocumentMemoryBudget);
  // A document over bytes in memory (tests, embedded data).
  CPDFDocument(RefPtr<CPDFFile> file, const std::optional<std::string>& ownerPassword,
               const std::optional<std::string>& userPassword, bool traceFlag = false,
               size_t memoryLimit = kDocumentMemoryBudget);
  ~CPDFDocument();
  CPDFDocument(const CPDFDocument&) = delete;
  CPDFDocument& operator=(const CPDFDocument&) = delete;

  bool ok() const { return ok_; }
  // Why the document could not be opened: the memory budget, the encryption (a reason the
  // user can be shown), or the part of the file that could not be read. Empty when ok().
  const std::string& failureReason() const { return failureReason_; }
  // The document's memory budget. Once exceeded() the document must not be used further:
  // some object or stream it needed was cut short.
  MemoryBudget& memoryBudget() { return budget_; }
  bool memoryBudgetExceeded() const { return budget_.exceeded(); }
  const CPDFString& getFileName() const { return fileName_; }
  // The version in the header; 0 when there is none.
  double getPDFVersion() const { return pdfVersion_; }
  int32_t getNumPages() const { return catalog_ ? catalog_->getNumPages() : 0; }
  // Null unless ok().
  CPDFCatalog* getCatalog() const { return ok_ ? catalog_.get() : nullptr; }
  CPDFCrossRef* getXRef() const { return xref_.get(); }
  bool traceFlag() const { return traceFlag_; }
  // When !ok(): whether the encryption stopped the document (a wrong password, or an
  // encryption this engine does not support); failureReason() then says which in words.
  EncryptionFailure encryptionFailure() const {
    return xref_ ? xref_->encryptionFailure() : EncryptionFailure::None;
  }

  CPDFObject findNamedDest(const CPDFString& name) const;

  bool canPrint(bool ignoreOwnerPw = false) const;
  bool canChange(bool ignoreOwnerPw = false) const;
  bool canCopy(bool ignoreOwnerPw = false) const;
  bool canAnnotate(bool ignoreOwnerPw = false) const;

 private:
  void setup(const std::optional<std::string>& ownerPassword,
             const std::optional<std::string>& userPassword);
  void checkHeader();
  // Records why opening failed and reports it.
  void fail(const char* what);

  // Declared first so that it outlives everything that charges it.
  MemoryBudget budget_;
  CPDFString fileName_;
  RefPtr<CPDFFile> file_;
  std::unique_ptr<FileRangeStream> str_;
  double pdfVersion_ = 0;
  std::unique_ptr<CPDFCrossRef> xref_;
  std::unique_ptr<CPDFCatalog> catalog_;
  bool traceFlag_;
  bool ok_ = false;
  std::string failureReason_;
};

}  // namespace qv
