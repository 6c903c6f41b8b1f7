// Variants of the corpus's classic files written by qpdf (object streams, AES-128, AES-256,
// RC4, linearized, QDF) and damaged copies of the modern ones (wrong startxref, the
// cross-reference stream blanked out, the file cut before it): each opens as its source
// does, with the same pages and first page size.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "OracleRun.h"
#include "pdf/document/CPDFDocument.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Sources larger than this are left out to keep the run short; the small files cover every
// writer of the corpus.
constexpr uintmax_t kMaxSourceBytes = 512 * 1024;

struct Variant {
  const char* name;
  const char* qpdfArgs;
  bool encrypted;  // with user password "user" and owner password "owner"
};

const Variant kVariants[] = {
    {"ObjectStreams", "--object-streams=generate", false},
    {"Aes128", "--encrypt user owner 128 --use-aes=y --", true},
    {"Aes256ObjectStreams", "--object-streams=generate --encrypt user owner 256 --", true},
    {"Rc4Forty", "--allow-weak-crypto --encrypt user owner 40 --", true},
    {"Linearized", "--linearize", false},
    {"Qdf", "--qdf", false},
};

// Variants qpdf refuses to write, and why.
const struct {
  const char* source;
  const char* variant;
} kNotWritten[] = {
    // "QPDF cannot currently linearize files that contain multiple objects with the same
    // object ID and different generations."
    {"xref/qpdf-incremental-1.pdf", "Linearized"},
};

bool notWritten(const std::string& source, const std::string& variant) {
  for (const auto& n : kNotWritten) {
    if (source == n.source && variant == n.variant) {
      return true;
    }
  }
  return false;
}

// Damage done to a file whose newest section is a cross-reference stream.
std::string wrongStartxref(std::string s) {
  const size_t at = s.rfind("startxref");
  if (at != std::string::npos) {
    s.insert(at + 10, "1");  // "startxref\n1234" reads as 11234
  }
  return s;
}

// Where the object holding the last cross-reference stream begins, or npos.
size_t lastXrefStreamObject(const std::string& s) {
  const size_t type = s.rfind("/Type /XRef");
  if (type == std::string::npos) {
    return std::string::npos;
  }
  const size_t obj = s.rfind(" obj", type);
  const size_t line = obj == std::string::npos ? obj : s.find_last_of("\r\n", obj);
  return line == std::string::npos ? line : line + 1;
}

std::string xrefStreamBlanked(std::string s) {
  const size_t begin = lastXrefStreamObject(s);
  const size_t end = s.rfind("startxref");
  if (begin != std::string::npos && end != std::string::npos && begin < end) {
    s.replace(begin, end - begin, std::string(end - begin, ' '));
  }
  return s;
}

std::string cutBeforeXrefStream(std::string s) {
  const size_t begin = lastXrefStreamObject(s);
  return begin == std::string::npos ? s : s.substr(0, begin);
}

// Whether the damage loses the trailer: an encrypted file without it has lost its ID and its
// Encrypt dictionary, so no key can be derived and it fails to open (cleanly).
const struct {
  const char* name;
  std::string (*damage)(std::string);
  bool losesTrailer;
} kDamages[] = {
    {"WrongStartxref", wrongStartxref, false},
    {"XrefStreamBlanked", xrefStreamBlanked, true},
    {"CutBeforeXrefStream", cutBeforeXrefStream, true},
};

struct Reading {
  bool ok = false;
  int pages = 0;
  double width = 0, height = 0;
};

Reading read(const fs::path& file, std::optional<std::string> owner = {},
             std::optional<std::string> user = {}) {
  Reading r;
  CPDFDocument doc(file.string(), owner, user);
  r.ok = doc.ok();
  if (!r.ok) {
    return r;
  }
  r.pages = doc.getNumPages();
  for (int n = 1; n <= r.pages; ++n) {
    CPDFPage* page = doc.getCatalog()->getPage(n);
    EXPECT_NE(page, nullptr) << "page " << n;
    if (page != nullptr) {
      (void)page->contents();
      (void)page->annots();
    }
  }
  if (r.pages > 0) {
    const PDFRectangle& box = doc.getCatalog()->getPage(1)->mediaBox();
    r.width = std::fabs(box.width());
    r.height = std::fabs(box.height());
  }
  return r;
}

void expectSame(const Reading& variant, const Reading& source) {
  ASSERT_TRUE(variant.ok);
  EXPECT_EQ(variant.pages, source.pages);
  EXPECT_NEAR(variant.width, source.width, 0.01);
  EXPECT_NEAR(variant.height, source.height, 0.01);
}

std::vector<std::string> sources() {
  std::vector<std::string> out;
  for (auto& row : test::readCorpusManifestRows()) {
    std::error_code ec;
    if (row["xref"] == "table" && row["encryption"] == "none" && row["damaged"].empty() &&
        fs::file_size(test::corpusDir() / row["path"], ec) <= kMaxSourceBytes) {
      out.push_back(row["path"]);
    }
  }
  return out;
}

class CorpusVariants : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusVariants, OpenAsTheirSource) {
  test::requireQpdf();
  const fs::path source = test::corpusDir() / GetParam();
  const Reading original = read(source);
  ASSERT_TRUE(original.ok);
  test::ScratchDir dir("qv-variants");
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const fs::path out = dir / (std::string(v.name) + ".pdf");
    if (notWritten(GetParam(), v.name)) {
      continue;
    }
    const test::CommandResult made =
        test::runCommand(std::string("qpdf ") + v.qpdfArgs + " " + test::shellQuote(source) + " " +
                         test::shellQuote(out.string()) + " 2>/dev/null");
    ASSERT_TRUE(test::qpdfSucceeded(made)) << "qpdf could not write the variant";
    if (!v.encrypted) {
      expectSame(read(out), original);
    } else {
      expectSame(read(out, std::nullopt, std::string("user")), original);
      expectSame(read(out, std::string("owner")), original);
      EXPECT_FALSE(read(out, std::nullopt, std::string("nobody")).ok);
    }
    if (std::string(v.name) != "ObjectStreams" && std::string(v.name) != "Aes256ObjectStreams") {
      continue;
    }
    const std::string bytes = test::readFile(out);
    for (const auto& d : kDamages) {
      SCOPED_TRACE(d.name);
      const fs::path damaged = dir / (std::string(v.name) + "-" + d.name + ".pdf");
      test::writeFile(damaged, d.damage(bytes));
      const Reading reading =
          read(damaged, v.encrypted ? std::optional<std::string>("owner") : std::nullopt);
      if (v.encrypted && d.losesTrailer) {
        EXPECT_FALSE(reading.ok);
      } else {
        expectSame(reading, original);
      }
    }
  }
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) {
      ch = '_';
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusVariants, ::testing::ValuesIn(sources()), testName);

}  // namespace
}  // namespace qv
