#pragma once

// What the document summary shows of a document (its version, first page size, page count and
// permissions), read through the engine without extracting a page.

#include <filesystem>
#include <optional>
#include <string>

#include "extract/DocOpenProblem.h"

namespace qv {

struct DocumentFacts {
  double pdfVersion = 0;
  // Page 1's crop box where it has one, else its media box, in points; a box written with its
  // corners swapped still has a positive size. 0 x 0 for a document without pages.
  double firstPageWidth = 0;
  double firstPageHeight = 0;
  int pageCount = 0;
  // The permissions that the password given grants (the owner password grants all).
  bool canPrint = false;
  bool canAssemble = false;
  bool canCopy = false;
  bool canAnnotate = false;
};

// Opens the document on the calling thread, reads its facts and closes it; none when the
// engine cannot open it (damaged beyond repair, not a PDF, wrong password). Engine messages go
// to whatever sink the calling thread has installed. Passwords may be absent. When it does
// not open, `failure` (if given) receives why, worked out from that one opening.
std::optional<DocumentFacts> DocBridgeReadFacts(const std::filesystem::path& file,
                                                const std::optional<std::string>& ownerPassword,
                                                const std::optional<std::string>& userPassword,
                                                DocOpenDiagnosis* failure = nullptr);

}  // namespace qv
