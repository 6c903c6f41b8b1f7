#include "extract/DocOpenProblem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string NotRegularFileKind(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
    return {};  // a missing file has its own reason, from the open
  }
  if (S_ISDIR(st.st_mode)) {
    return "a folder";
  }
  if (S_ISFIFO(st.st_mode)) {
    return "a named pipe";
  }
  if (S_ISSOCK(st.st_mode)) {
    return "a socket";
  }
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    return "a device";
  }
  return "a special file";
}

DocOpenDiagnosis DiagnoseOpenFailure(const std::filesystem::path& file,
                                     const CPDFDocument& document,
                                     const std::optional<std::string>& ownerPassword,
                                     const std::optional<std::string>& userPassword) {
  if (document.ok() && document.getCatalog() != nullptr) {
    return {};
  }
  if (std::string kind = NotRegularFileKind(file); !kind.empty()) {
    return {DocOpenProblem::Unreadable, kind + ", not a regular file"};
  }
  // Checked to be a regular file above; opened without waiting all the same, in case the
  // name was given to a named pipe meanwhile.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  std::unique_ptr<std::FILE, FileCloser> handle(fd >= 0 ? ::fdopen(fd, "rb") : nullptr);
  if (fd >= 0 && !handle) {
    ::close(fd);
  }
  if (!handle) {
    return {DocOpenProblem::Unreadable, std::strerror(errno)};
  }
  std::string head(kHeaderSearchBytes, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), handle.get()));
  handle.reset();
  if (head.find("%PDF-") == std::string::npos) {
    return {DocOpenProblem::NotPdf, {}};
  }
  if (document.memoryBudgetExceeded()) {
    return {DocOpenProblem::TooLarge, document.failureReason()};
  }
  switch (document.encryptionFailure()) {
    case EncryptionFailure::None:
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
  return {};
}

}  // namespace qv
