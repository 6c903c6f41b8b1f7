#pragma once

// The PDF corpus as tests/corpus/MANIFEST.tsv describes it, and which of its files this build
// of the engine must open. Every corpus test that leaves out the files the engine cannot read
// yet asks expectedToOpen(), so a file that stops opening fails a test instead of becoming
// one more skip.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

struct CorpusFile {
  std::string path;  // relative to the corpus folder
  std::string xref;  // cross-reference kind: "table", "stream", "both", "none(bad startxref)", ...
  std::string encryption;     // "none", "RC4-40(R2)", "AES-256(R6)", ...
  std::string userPassword;   // "" for the empty password, "?" when unknown
  std::string ownerPassword;  // the same
};

// Every row of the manifest; empty when it cannot be read.
std::vector<CorpusFile> readCorpusManifest();

// Every row of the manifest as column name -> value, for the columns CorpusFile leaves out
// ("objstm", "damaged", ...); a column a row lacks reads as empty.
std::vector<std::map<std::string, std::string>> readCorpusManifestRows();

// Whether the engine reads the file's cross-reference kind and its encryption, and a password
// that opens it is known: such a file must open.
bool expectedToOpen(const CorpusFile& file);

// A password column as the engine takes it: none for "" and for "?".
std::optional<std::string> knownPassword(const std::string& column);

// The file's path with every character other than a letter or digit made '_', for the names
// of parameterised tests.
std::string corpusTestName(const CorpusFile& file);

void PrintTo(const CorpusFile& file, std::ostream* out);

}  // namespace qv::test
