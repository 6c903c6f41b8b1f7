#pragma once

// Why a document does not open, in words a user can act on. The bridge works it out once, as
// it opens the document (DocBridgeOpen), from what the engine found; a front end shows it
// without opening the file again. So a file every other reader opens is never called "not a
// valid PDF", and a locked file says that it wants a password.

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

class CPDFDocument;

enum class DocOpenProblem {
  None,                   // the document opens
  Unreadable,             // the file cannot be read (missing, no permission, a folder)
  NotPdf,                 // no PDF header near the start of the file
  Damaged,                // a PDF whose structure cannot be repaired
  NeedsPassword,          // encrypted, and no password was given that opens it
  WrongPassword,          // encrypted, and the password given does not open it
  UnsupportedEncryption,  // encrypted with a method this build does not read
  TooLarge,               // reading it needs more memory than one document may take
  OutOfMemory,            // the machine ran out of memory while opening it
};

struct DocOpenDiagnosis {
  DocOpenProblem problem = DocOpenProblem::None;
  std::string detail;  // the system's reason for Unreadable, the engine's for TooLarge and
                       // UnsupportedEncryption; empty otherwise
};

// Why `document`, opened from `file` with these passwords, is not usable; None when it is.
// Looks at the file itself (is it there, readable, a PDF at all) only when the engine could
// not read it, and never parses it again.
DocOpenDiagnosis DiagnoseOpenFailure(const std::filesystem::path& file,
                                     const CPDFDocument& document,
                                     const std::optional<std::string>& ownerPassword,
                                     const std::optional<std::string>& userPassword);

// The diagnosis in words that follow a file's name and a colon: "not a PDF document",
// "a PDF document damaged beyond repair", ... Empty for DocOpenProblem::None.
std::string DocOpenProblemText(const DocOpenDiagnosis& diagnosis);

}  // namespace qv
