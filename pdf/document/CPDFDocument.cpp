/*
 * Opens a PDF document from a file name, or from a file already open, and tries the name in lower
 * or upper case when the exact name fails. setup() builds the pieces in order: the whole-file
 * stream, the header check that moves that stream's start to the "%PDF-" marker, the
 * cross-reference table, then the catalog. It stops at the first failure, and ok_ stays false.
 * fail() chooses the reason the user sees: an exceeded memory budget first, then the encryption's
 * own words, then the failed step. Each permission query reads false when no table was built.
 */
#include "pdf/document/CPDFDocument.h"

#include <cstring>
#include <filesystem>
#include <string_view>

#include "pdf/core/ErrorReport.h"
#include "pdf/core/NumberText.h"

namespace qv {

namespace {

// Newer versions only warn; kSupportedVersionText is the text the warning prints for this number.
constexpr double kSupportedVersion = 1.5;
constexpr const char* kSupportedVersionText = "1.5";
constexpr int kHeaderSearchBytes = 1024;

std::string toLower(std::string text) {
  CPDFString s(text);
  s.toLower();
  return s.str();
}

std::string toUpper(std::string text) {
  CPDFString s(text);
  s.toUpper();
  return s.str();
}

// The file, or the same name in lower or upper case: first the whole name, then (so that a
// folder's own case is kept on a case-sensitive file system) only its last component.
RefPtr<CPDFFile> openFile(const std::string& name) {
  if (RefPtr<CPDFFile> file = CPDFFile::open(name)) {
    return file;
  }
  const std::filesystem::path path(name);
  const std::filesystem::path folder = path.parent_path();
  const std::string leaf = path.filename().string();
  // For "Docs/File.PDF" these are "docs/file.pdf", "DOCS/FILE.PDF", "Docs/file.pdf" and
  // "Docs/FILE.PDF", in that order; any equal to the name is skipped, since it was tried already.
  const std::string candidates[] = {toLower(name), toUpper(name), (folder / toLower(leaf)).string(),
                                    (folder / toUpper(leaf)).string()};
  for (const std::string& candidate : candidates) {
    if (candidate != name) {
      if (RefPtr<CPDFFile> file = CPDFFile::open(candidate)) {
        return file;
      }
    }
  }
  return nullptr;
}

}  // namespace

CPDFDocument::CPDFDocument(const std::string& fileName,
                           const std::optional<std::string>& ownerPassword,
                           const std::optional<std::string>& userPassword, bool traceFlag,
                           size_t memoryLimit)
    : budget_(memoryLimit), fileName_(fileName), traceFlag_(traceFlag) {
  file_ = openFile(fileName);
  if (!file_) {
    failureReason_ = "Couldn't open file";
    reportError(-1, "Couldn't open file '%s'", fileName.c_str());
    return;
  }
  setup(ownerPassword, userPassword);
}

CPDFDocument::CPDFDocument(RefPtr<CPDFFile> file, const std::optional<std::string>& ownerPassword,
                           const std::optional<std::string>& userPassword, bool traceFlag,
                           size_t memoryLimit)
    : budget_(memoryLimit), file_(std::move(file)), traceFlag_(traceFlag) {
  if (!file_) {
    failureReason_ = "Couldn't open file";
    return;
  }
  setup(ownerPassword, userPassword);
}

CPDFDocument::~CPDFDocument() {
  // The catalog's values refer to the table, which refers to the stream.
  catalog_.reset();
  xref_.reset();
  str_.reset();
}

void CPDFDocument::setup(const std::optional<std::string>& ownerPassword,
                         const std::optional<std::string>& userPassword) {
  // checkHeader must run before the table is built, because it moves this stream's start, and the
  // table reads every offset from there.
  str_ = std::make_unique<FileRangeStream>(file_, 0, -1, CPDFObject::makeNull());
  checkHeader();
  xref_ = std::make_unique<CPDFCrossRef>(*str_, ownerPassword, userPassword, &budget_);
  // The budget is checked even when the table reports ok, since an object cut short by the budget
  // can leave the table looking usable.
  if (budget_.exceeded() || !xref_->ok()) {
    fail("Couldn't read xref table");
    return;
  }
  catalog_ = std::make_unique<CPDFCatalog>(*xref_, traceFlag_);
  if (budget_.exceeded() || !catalog_->ok()) {
    fail("Couldn't read page catalog");
    return;
  }
  // This is the only place ok_ becomes true, so every early return leaves the document unusable.
  ok_ = true;
}

void CPDFDocument::fail(const char* what) {
  // Past the memory budget some object was cut short, and whatever failed failed for that;
  // the budget has reported it already.
  if (budget_.exceeded()) {
    failureReason_ = budget_.exceededReason();
    return;
  }
  reportError(-1, "%s", what);
  // The encryption's text is used only when it names a failure and the text is non-empty;
  // otherwise the generic `what` is kept.
  if (xref_ && xref_->encryptionFailure() != EncryptionFailure::None &&
      !xref_->failureReason().empty()) {
    failureReason_ = xref_->failureReason();
    return;
  }
  failureReason_ = what;
}

void CPDFDocument::checkHeader() {
  // Missing bytes read as 0xFF, which can be part of neither the header nor the version.
  char head[kHeaderSearchBytes + 1];
  std::memset(head, 0xFF, sizeof head);
  head[kHeaderSearchBytes] = 0;
  file_->readAt(0, reinterpret_cast<uint8_t*>(head), kHeaderSearchBytes);
  int found = -1;
  // The marker must start at least 6 bytes before the end of the buffer, so that at least one
  // version byte follows it.
  for (int i = 0; i <= kHeaderSearchBytes - 6; ++i) {
    if (std::memcmp(head + i, "%PDF-", 5) == 0) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    reportError(-1, "May not be a PDF file (continuing anyway)");
    return;
  }
  // Every offset of the file is counted from the header's first byte.
  str_->moveStart(found);
  str_->reset();
  // The token runs from after "%PDF-" to the first space, tab or line end, or to the end of the
  // buffer. For "%PDF-1.7\n" it is "1.7", and 1.7 is above 1.5, so a warning follows.
  int end = found + 5;
  while (end < kHeaderSearchBytes && head[end] != ' ' && head[end] != '\t' && head[end] != '\n' &&
         head[end] != '\r') {
    ++end;
  }
  const std::string token(head + found + 5, static_cast<size_t>(end - found - 5));
  // With no leading number the version stays 0.
  pdfVersion_ = readLeadingReal(token).value_or(0.0);
  const bool digit = !token.empty() && token[0] >= '0' && token[0] <= '9';
  // The small tolerance keeps "1.5" from warning if it parses a hair above 1.5.
  if (!digit || pdfVersion_ > kSupportedVersion + 0.0001) {
    reportError(-1, "PDF version %s -- current supports version %s (continuing anyway)",
                token.c_str(), kSupportedVersionText);
  }
}

CPDFObject CPDFDocument::findNamedDest(const CPDFString& name) const {
  // Null when the catalog was never built.
  return catalog_ ? catalog_->findNamedDest(name) : CPDFObject::makeNull();
}

bool CPDFDocument::canPrint(bool ignoreOwnerPw) const {
  return xref_ && xref_->canPrint(ignoreOwnerPw);
}
bool CPDFDocument::canChange(bool ignoreOwnerPw) const {
  return xref_ && xref_->canChange(ignoreOwnerPw);
}
bool CPDFDocument::canCopy(bool ignoreOwnerPw) const {
  return xref_ && xref_->canCopy(ignoreOwnerPw);
}
bool CPDFDocument::canAnnotate(bool ignoreOwnerPw) const {
  return xref_ && xref_->canAnnotate(ignoreOwnerPw);
}

}  // namespace qv
