/*
 * Works out why a document the engine has already tried to open is not usable, and turns that
 * diagnosis into words. DiagnoseOpenFailure runs its checks in a fixed order and the first match
 * wins: usable document, folder, file that cannot be opened, no header in the first kilobyte,
 * memory budget, encryption, and only then Damaged. DocOpenProblemText maps each problem to a
 * phrase shown after a file name, adding the recorded detail in parentheses where there is one.
 */
#include "extract/DocOpenProblem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "pdf/document/CPDFDocument.h"

namespace qv {

namespace {

// How far into the file a PDF header is looked for; real files put junk before it (mail
// headers, a byte-order mark), rarely more than a few hundred bytes.
constexpr size_t kHeaderSearchBytes = 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

DocOpenDiagnosis DiagnoseOpenFailure(const std::filesystem::path& file,
                                     const CPDFDocument& document,
                                     const std::optional<std::string>& ownerPassword,
                                     const std::optional<std::string>& userPassword) {
  // A document counts as usable only when it both reports ok and has a catalog; the empty
  // diagnosis is problem None.
  if (document.ok() && document.getCatalog() != nullptr) {
    return {};
  }
  std::error_code ec;
  // The error_code overload does not throw: a failed status check gives false, and the fopen below
  // then reports the real reason.
  if (std::filesystem::is_directory(file, ec)) {
    // Opening a folder for reading can succeed on POSIX systems, so folders are caught first and
    // given the system's EISDIR text.
    return {DocOpenProblem::Unreadable, std::strerror(EISDIR)};
  }
  std::unique_ptr<std::FILE, FileCloser> handle(std::fopen(file.c_str(), "rb"));
  if (!handle) {
    // errno is read straight after the failed fopen, before any other call can overwrite it.
    return {DocOpenProblem::Unreadable, std::strerror(errno)};
  }
  std::string head(kHeaderSearchBytes, '\0');
  // The string shrinks to the bytes actually read, so a short file is searched only over its
  // contents and an empty file has no header.
  head.resize(std::fread(head.data(), 1, head.size(), handle.get()));
  handle.reset();
  // The header may sit anywhere in the first 1024 bytes, not only at offset 0.
  if (head.find("%PDF-") == std::string::npos) {
    return {DocOpenProblem::NotPdf, {}};
  }
  // This comes before the encryption checks, so an encrypted file over the memory budget reports
  // TooLarge.
  if (document.memoryBudgetExceeded()) {
    return {DocOpenProblem::TooLarge, document.failureReason()};
  }
  switch (document.encryptionFailure()) {
    case EncryptionFailure::None:
    // A damaged encryption dictionary falls through to the final Damaged result.
    case EncryptionFailure::Damaged:
      break;
    case EncryptionFailure::Unsupported:
      return {DocOpenProblem::UnsupportedEncryption, document.failureReason()};
    case EncryptionFailure::WrongPassword: {
      const bool passwordGiven =
          (ownerPassword && !ownerPassword->empty()) || (userPassword && !userPassword->empty());
      return {passwordGiven ? DocOpenProblem::WrongPassword : DocOpenProblem::NeedsPassword, {}};
    }
  }
  return {DocOpenProblem::Damaged, {}};
}

std::string DocOpenProblemText(const DocOpenDiagnosis& diagnosis) {
  switch (diagnosis.problem) {
    case DocOpenProblem::None:
      return {};
    case DocOpenProblem::Unreadable:
      // For example, a detail of "Permission denied" gives "cannot be read (Permission denied)";
      // an empty detail gives just "cannot be read".
      return "cannot be read" + (diagnosis.detail.empty() ? "" : " (" + diagnosis.detail + ")");
    case DocOpenProblem::NotPdf:
      return "not a PDF document";
    case DocOpenProblem::Damaged:
      return "a PDF document damaged beyond repair";
    case DocOpenProblem::NeedsPassword:
      return "protected by a password: give its user or owner password";
    case DocOpenProblem::WrongPassword:
      return "the password given does not open it: check the user or owner password";
    case DocOpenProblem::UnsupportedEncryption:
      return "encrypted with a method this build does not read" +
             (diagnosis.detail.empty() ? "" : " (" + diagnosis.detail + ")");
    case DocOpenProblem::OutOfMemory:
      return "too large to read: the machine ran out of memory";
    case DocOpenProblem::TooLarge:
      return "too large to read: " + (diagnosis.detail.empty()
                                          ? std::string("it needs more memory than allowed")
                                          : diagnosis.detail);
  }
  // Reached only for a value outside the enumerators listed above.
  return {};
}

}  // namespace qv
