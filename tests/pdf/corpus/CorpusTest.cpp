// Every file of the PDF corpus, opened by the engine and compared with what the reference
// tools (qpdf, pypdf) report: page counts, first-page sizes, encryption and permissions. No
// file may crash or hang the engine.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/document/CPDFDocument.h"
#include "tests/support/CorpusManifest.h"
#include "tests/support/ReferenceAnswers.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

using test::CorpusFile;

// Damaged files where this engine's repair differs from qpdf's, with the count it gives.
const std::map<std::string, int> kKnownPageCounts = {
    // Node 5 lists node 3 again, a loop: the looping kid is skipped and one page remains,
    // while qpdf's repair turns the looping node into a second page.
    {"damaged/pdfjs-Pages-tree-refs.pdf", 1},
};

struct OracleRow {
  int pages = -1;
  std::string width, height;
  std::string p;
  std::string perms[4];  // print, modify, copy, annotate: "1", "0" or "-"
  std::string owner;     // "1" when qpdf takes the password given as the owner password
};

struct Oracle {
  std::string error;  // the oracle could not run
  std::map<std::string, OracleRow> rows;
};

// The reference answers, computed once by corpus_oracle.py and kept beside the build.
const Oracle& oracle() {
  static const Oracle answer = [] {
    const test::OracleRows run = test::referenceRows(test::ReferenceAnswer::CorpusOpening);
    Oracle out;
    out.error = run.error;
    for (const std::vector<std::string>& f : run.rows) {
      if (f.size() < 10) {
        continue;
      }
      OracleRow row;
      row.pages = std::atoi(f[1].c_str());
      row.width = f[2];
      row.height = f[3];
      row.p = f[4];
      for (int i = 0; i < 4; ++i) {
        row.perms[i] = f[5 + i];
      }
      row.owner = f[9];
      out.rows[f[0]] = row;
    }
    return out;
  }();
  return answer;
}

bool isEncrypted(const CorpusFile& f) {
  return f.encryption != "none";
}

// Opens and walks every page: boxes, resources, contents and annotations resolved.
void walkPages(CPDFDocument& doc) {
  CPDFCatalog* catalog = doc.getCatalog();
  ASSERT_NE(catalog, nullptr);
  for (int32_t n = 1; n <= catalog->getNumPages(); ++n) {
    CPDFPage* page = catalog->getPage(n);
    ASSERT_NE(page, nullptr);
    EXPECT_GE(page->rotate(), 0);
    EXPECT_LT(page->rotate(), 360);
    (void)page->effectiveBox();
    (void)page->contents();
    (void)page->annots();
  }
}

class Corpus : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(Corpus, OpensLikeTheReferenceTools) {
  const CorpusFile& f = GetParam();
  ASSERT_EQ(oracle().error, "");
  const std::string path = (test::corpusDir() / f.path).string();
  const bool encrypted = f.encryption != "none";
  const std::optional<std::string> owner = test::knownPassword(f.ownerPassword);
  const std::optional<std::string> user =
      f.userPassword == "?" ? std::nullopt : std::optional<std::string>(f.userPassword);
  CPDFDocument doc(path, owner, user);

  const bool expected = test::expectedToOpen(f);
  if (expected) {
    ASSERT_TRUE(doc.ok()) << "the engine reads this kind of file, yet it did not open";
  }
  const auto it = oracle().rows.find(f.path);
  ASSERT_NE(it, oracle().rows.end()) << "no oracle answer";
  // qpdf gives no page count for some damaged files: the engine is compared where it gives one.
  if (expected && it->second.pages > 0) {
    const auto knownCount = kKnownPageCounts.find(f.path);
    EXPECT_EQ(doc.getNumPages(),
              knownCount != kKnownPageCounts.end() ? knownCount->second : it->second.pages);
    if (it->second.width != "-" && doc.getNumPages() > 0) {
      const PDFRectangle& box = doc.getCatalog()->getPage(1)->mediaBox();
      EXPECT_NEAR(std::fabs(box.width()), std::atof(it->second.width.c_str()), 0.01);
      EXPECT_NEAR(std::fabs(box.height()), std::atof(it->second.height.c_str()), 0.01);
    }
  }
  if (doc.ok()) {
    walkPages(doc);
  }
  if (!encrypted || !doc.ok()) {
    return;
  }
  // Permissions as the file grants them, whatever the password.
  EXPECT_EQ(std::to_string(doc.getXRef()->getPermissions()), it->second.p);
  const bool answers[4] = {doc.canPrint(true), doc.canChange(true), doc.canCopy(true),
                           doc.canAnnotate(true)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(answers[i] ? "1" : "0", it->second.perms[i]) << "permission " << i;
  }
  // An empty owner password is accepted without being given, as qpdf does.
  EXPECT_EQ(doc.getXRef()->ownerPasswordOk() ? "1" : "0", it->second.owner);
}

class EncryptedCorpus : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(EncryptedCorpus, PasswordsAreChecked) {
  const CorpusFile& f = GetParam();
  const std::string path = (test::corpusDir() / f.path).string();
  if (f.userPassword != "?" && !f.userPassword.empty()) {
    CPDFDocument withUser(path, std::nullopt, f.userPassword);
    EXPECT_TRUE(withUser.ok());
    // Given as the user password, even a password that is also the owner password gives the
    // user's rights: the owner step takes only the owner password given.
    EXPECT_FALSE(withUser.getXRef()->ownerPasswordOk());
    CPDFDocument wrong(path, std::nullopt, std::string("not the password"));
    EXPECT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.encryptionFailure(), EncryptionFailure::WrongPassword);
    CPDFDocument none(path, std::nullopt, std::nullopt);
    EXPECT_FALSE(none.ok());
  }
  if (f.ownerPassword != "?" && !f.ownerPassword.empty()) {
    CPDFDocument withOwner(path, f.ownerPassword, std::nullopt);
    ASSERT_TRUE(withOwner.ok());
    EXPECT_TRUE(withOwner.getXRef()->ownerPasswordOk());
    EXPECT_TRUE(withOwner.canPrint() && withOwner.canChange() && withOwner.canCopy() &&
                withOwner.canAnnotate());
  }
}

std::string testName(const ::testing::TestParamInfo<CorpusFile>& info) {
  return test::corpusTestName(info.param);
}

std::vector<CorpusFile> encryptedFiles() {
  std::vector<CorpusFile> files = test::readCorpusManifest();
  std::erase_if(files, [](const CorpusFile& f) { return !isEncrypted(f); });
  return files;
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(test::readCorpusManifest()), testName);
INSTANTIATE_TEST_SUITE_P(Files, EncryptedCorpus, ::testing::ValuesIn(encryptedFiles()), testName);

}  // namespace
}  // namespace qv
