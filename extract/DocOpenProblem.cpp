#include "extract/DocOpenProblem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "pdf/core/ErrorReport.h"
#include "pdf/document/CPDFDocument.h"

namespace qv {

namespace {

// How far into the file a PDF header is looked for; real files put junk before it (mail
// headers, a byte-order mark), rarely more than a few hundred bytes.
constexpr size_t kHeaderSearchBytes = 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool trailerNamesEncryption(const CPDFDocument& document) {
  const CPDFCrossRef* xref = document.getXRef();
  if (xref == nullptr) {
    return false;
  }
  const CPDFDict* trailer = xref->getTrailerDict().getDict();
  return trailer != nullptr && !trailer->lookupRaw("Encrypt").isNull();
}

// The security handler says so when it meets a handler or a version it does not read;
// listening for that keeps this diagnosis in step with whatever the engine supports.
bool isUnsupportedEncryptionMessage(std::string_view message) {
  return message.find("Unsupported") != std::string_view::npos ||
         message.find("Unknown security handler") != std::string_view::npos ||
         message.find("unsupported") != std::string_view::npos;
}

}  // namespace

DocOpenDiagnosis DocBridgeDiagnoseOpen(const std::filesystem::path& file,
                                       const std::optional<std::string>& ownerPassword,
                                       const std::optional<std::string>& userPassword) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    return {DocOpenProblem::Unreadable, std::strerror(EISDIR)};
  }
  std::unique_ptr<std::FILE, FileCloser> handle(std::fopen(file.c_str(), "rb"));
  if (!handle) {
    return {DocOpenProblem::Unreadable, std::strerror(errno)};
  }
  std::string head(kHeaderSearchBytes, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), handle.get()));
  handle.reset();
  if (head.find("%PDF-") == std::string::npos) {
    return {DocOpenProblem::NotPdf, {}};
  }

  bool unsupported = false;
  ScopedErrorSink listen([&unsupported](int64_t, std::string_view message) {
    unsupported = unsupported || isUnsupportedEncryptionMessage(message);
  });
  CPDFDocument document(file.string(), ownerPassword, userPassword);
  if (document.ok()) {
    return {};
  }
  if (trailerNamesEncryption(document)) {
    if (unsupported) {
      return {DocOpenProblem::UnsupportedEncryption, {}};
    }
    const bool passwordGiven =
        (ownerPassword && !ownerPassword->empty()) || (userPassword && !userPassword->empty());
    return {passwordGiven ? DocOpenProblem::WrongPassword : DocOpenProblem::NeedsPassword, {}};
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
      return "encrypted with a method this build does not read";
  }
  return {};
}

}  // namespace qv
