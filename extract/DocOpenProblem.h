#pragma once

// Why a document does not open, in words a user can act on. The bridge's open answers only
// "a handle or none"; when it gives none, a front end asks here what went wrong, so that a
// file every other reader opens is never called "not a valid PDF" and a locked file says
// that it wants a password.
//
// The diagnosis opens the document once more on the calling thread; it reads the file and
// nothing else, and keeps no state.

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

enum class DocOpenProblem {
  None,                   // the document opens
  Unreadable,             // the file cannot be read (missing, no permission, a folder)
  NotPdf,                 // no PDF header near the start of the file
  Damaged,                // a PDF whose structure cannot be repaired
  NeedsPassword,          // encrypted, and no password was given that opens it
  WrongPassword,          // encrypted, and the password given does not open it
  UnsupportedEncryption,  // encrypted with a method this build does not read
  TooLarge,               // reading it needs more memory than one document may take
};

struct DocOpenDiagnosis {
  DocOpenProblem problem = DocOpenProblem::None;
  std::string detail;  // the system's reason for Unreadable, the engine's for TooLarge and
                       // UnsupportedEncryption; empty otherwise
};

// What a path names when that is not a regular file ("a folder", "a named pipe", "a device",
// ...); empty for a regular file or a path that does not exist. Such a path is never opened
// for reading: a named pipe would block the open until some writer comes.
std::string NotRegularFileKind(const std::filesystem::path& file);

DocOpenDiagnosis DocBridgeDiagnoseOpen(const std::filesystem::path& file,
                                       const std::optional<std::string>& ownerPassword,
                                       const std::optional<std::string>& userPassword);

// The diagnosis in words that follow a file's name and a colon: "not a PDF document",
// "a PDF document damaged beyond repair", ... Empty for DocOpenProblem::None.
std::string DocOpenProblemText(const DocOpenDiagnosis& diagnosis);

}  // namespace qv
