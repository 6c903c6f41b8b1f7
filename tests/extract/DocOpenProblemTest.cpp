/*
 * Checks the reason a failed open gives and the text made from it. It uses hand-made files (no
 * header, a header only, encryption that no password opens, an unknown handler, an unknown
 * revision) and one encrypted corpus file that qpdf confirms it can read.
 */
#include "extract/DocOpenProblem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "extract/DocBridge.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

// The reason the bridge gives with a failed open: worked out from that one opening.
DocOpenDiagnosis diagnose(const std::filesystem::path& file,
                          const std::optional<std::string>& ownerPassword,
                          const std::optional<std::string>& userPassword) {
  // The handle and the reason must agree: the handle is null exactly when the problem is not None.
  DocBridgeOpenResult opened = DocBridgeOpen(file, ownerPassword, userPassword, 72, {});
  EXPECT_EQ(opened.handle == nullptr, opened.failure.problem != DocOpenProblem::None) << file;
  return opened.failure;
}

// A one-page document whose trailer names an Encrypt dictionary (object 4).
test::PdfFixture encryptedFixture(const std::string& encrypt) {
  // The objects are numbered in the order given, so the encrypt dictionary becomes object 4, the
  // one the trailer names.
  test::PdfFixture pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>", encrypt});
  // The /ID array is included because the standard security handler uses its first element when it
  // derives the key.
  pdf.trailerEntries(
      "/Root 1 0 R /Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> "
      "<0123456789abcdef0123456789abcdef>]");
  return pdf;
}

TEST(DocOpenProblemTest, ReasonsForHandMadeFiles) {
  test::ScratchDir dir;
  // 64 hex digits give 32 bytes, the length the O and U entries have at revision 2.
  const std::string o(64, 'a');
  const std::string u(64, 'b');
  // text.pdf lacks the header and counts as NotPdf. headeronly.pdf has the header but nothing
  // after it and counts as Damaged.
  test::writeFile(dir / "text.pdf", "Just some text, no header.\n");
  test::writeFile(dir / "headeronly.pdf", "%PDF-1.4 nothing else\n");
  // A catalog with zero pages still opens, so no reason is given for it.
  test::PdfFixture({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"})
      .write(dir / "fine.pdf");
  // Wrong O and U entries: no password opens this file.
  encryptedFixture("<< /Filter /Standard /V 1 /R 2 /P -4 /O <" + o + "> /U <" + u + "> >>")
      .write(dir / "locked.pdf");
  // With an unknown filter the file is unsupported before any password is tried.
  encryptedFixture("<< /Filter /SomeoneElsesHandler /V 1 /R 2 /P -4 >>")
      .write(dir / "otherhandler.pdf");
  // Revision 9 is unsupported even when a password is given.
  encryptedFixture("<< /Filter /Standard /V 9 /R 9 /P -4 /O <" + o + "> /U <" + u + "> >>")
      .write(dir / "futurerevision.pdf");

  struct Case {
    const char* file;
    std::optional<std::string> userPassword;
    DocOpenProblem problem;
  };
  // An empty user password is treated like none (NeedsPassword), while "guess" is WrongPassword.
  // "." is a directory and counts as Unreadable.
  const Case cases[] = {
      {"fine.pdf", std::nullopt, DocOpenProblem::None},
      {"missing.pdf", std::nullopt, DocOpenProblem::Unreadable},
      {".", std::nullopt, DocOpenProblem::Unreadable},
      {"text.pdf", std::nullopt, DocOpenProblem::NotPdf},
      {"headeronly.pdf", std::nullopt, DocOpenProblem::Damaged},
      {"locked.pdf", std::nullopt, DocOpenProblem::NeedsPassword},
      {"locked.pdf", std::string(""), DocOpenProblem::NeedsPassword},
      {"locked.pdf", std::string("guess"), DocOpenProblem::WrongPassword},
      {"otherhandler.pdf", std::nullopt, DocOpenProblem::UnsupportedEncryption},
      {"futurerevision.pdf", std::string("guess"), DocOpenProblem::UnsupportedEncryption},
  };
  for (const Case& c : cases) {
    DocOpenDiagnosis diagnosis = diagnose(dir / c.file, std::nullopt, c.userPassword);
    EXPECT_EQ(diagnosis.problem, c.problem) << c.file;
    // The text must be empty exactly when there is no problem.
    EXPECT_EQ(DocOpenProblemText(diagnosis).empty(), c.problem == DocOpenProblem::None) << c.file;
  }
  // The text has the form "cannot be read (reason)", with the system's reason inside the brackets.
  EXPECT_EQ(DocOpenProblemText(diagnose(dir / "missing.pdf", {}, {})),
            "cannot be read (No such file or directory)");
}

// Real files: each opens in qpdf (checked here), so none may be called damaged or not a PDF.
TEST(DocOpenProblemTest, EncryptedCorpusFilesAskForTheirPassword) {
  const std::filesystem::path file =
      test::corpusDir() / "encrypted" / "qpdf-enc-R2-V1-U_view-O_master.pdf";
  // qpdf's status 3 means it read the file with warnings.
  const std::string check = "qpdf --password=view --check '" + file.string() + "' >/dev/null 2>&1";
  // std::system returns a wait status, so the exit code is read through WIFEXITED and WEXITSTATUS.
  const int status = std::system(check.c_str());
  ASSERT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3))
      << "qpdf is missing or rejects " << file;
  EXPECT_EQ(diagnose(file, {}, {}).problem, DocOpenProblem::NeedsPassword);
  EXPECT_EQ(diagnose(file, {}, std::string("wrong")).problem, DocOpenProblem::WrongPassword);
  EXPECT_EQ(diagnose(file, {}, std::string("view")).problem, DocOpenProblem::None);
  // The owner password on its own also opens the file.
  EXPECT_EQ(diagnose(file, std::string("master"), {}).problem, DocOpenProblem::None);
}

}  // namespace
}  // namespace qv
