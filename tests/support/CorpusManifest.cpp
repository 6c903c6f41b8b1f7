#include "tests/support/CorpusManifest.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <ostream>
#include <string_view>

#include "tests/support/TestPaths.h"
#include "tests/support/TextFields.h"

namespace qv::test {

namespace {

// What the engine reads today. Widen these two lists as it learns more kinds; the corpus
// tests then expect the newly covered files to open.
constexpr std::string_view kReadCrossReferences[] = {
    "table",
    "stream",
    "both",
    // A damaged file whose startxref misses its table: the table is rebuilt by scanning.
    "table?(bad startxref)",
    "none(bad startxref)",
};
constexpr std::string_view kReadEncryptions[] = {
    "none", "RC4-40(R2)", "RC4-128(R3)", "RC4-128(R4)", "AES-128(R4)", "AES-256(R5)", "AES-256(R6)",
};

// Files of a kind read above that rightly do not open, each with the reason.
struct Unopenable {
  std::string_view path;
  std::string_view reason;
};
constexpr Unopenable kUnopenable[] = {
    {"damaged/pdfjs-bug1020226.pdf",
     "184 bytes cut off inside a stream: no catalog survives, and qpdf finds no /Root either"},
};

template <size_t N>
bool listed(const std::string_view (&list)[N], const std::string& value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

}  // namespace

std::vector<std::map<std::string, std::string>> readCorpusManifestRows() {
  std::vector<std::map<std::string, std::string>> rows;
  std::ifstream in(corpusDir() / "MANIFEST.tsv");
  std::string line;
  std::vector<std::string> header;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = splitFields(line, '\t');
    if (header.empty()) {
      header = fields;
      continue;
    }
    std::map<std::string, std::string>& row = rows.emplace_back();
    for (size_t i = 0; i < header.size(); ++i) {
      row[header[i]] = i < fields.size() ? fields[i] : std::string();
    }
  }
  return rows;
}

std::vector<CorpusFile> readCorpusManifest() {
  std::vector<CorpusFile> files;
  for (auto& row : readCorpusManifestRows()) {
    files.push_back(
        {row["path"], row["xref"], row["encryption"], row["user_password"], row["owner_password"]});
  }
  return files;
}

bool expectedToOpen(const CorpusFile& file) {
  for (const Unopenable& unopenable : kUnopenable) {
    if (file.path == unopenable.path) {
      return false;
    }
  }
  if (!listed(kReadCrossReferences, file.xref) || !listed(kReadEncryptions, file.encryption)) {
    return false;
  }
  // An encrypted file opens with the empty user password or any password the manifest knows.
  return file.encryption == "none" || file.userPassword != "?" || file.ownerPassword != "?";
}

std::optional<std::string> knownPassword(const std::string& column) {
  if (column.empty() || column == "?") {
    return std::nullopt;
  }
  return column;
}

std::string corpusTestName(const CorpusFile& file) {
  std::string name = file.path;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      c = '_';
    }
  }
  return name;
}

void PrintTo(const CorpusFile& file, std::ostream* out) {
  *out << file.path;
}

}  // namespace qv::test
