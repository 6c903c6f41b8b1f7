/*
 * Describes, for each ReferenceAnswer, the script that makes it, its arguments, the name it is
 * kept under, the probe for its tools and the files whose changes make it stale, and hands that
 * description to cachedOracleRows. corpusStreamsFolder does the same for the script that writes a
 * folder, through cachedOracleFolder. Paths come from sourceDir() and corpusDir() on every call,
 * so the environment overrides set by CTest are honoured.
 */
#include "tests/support/ReferenceAnswers.h"

#include <filesystem>

#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

namespace qv::test {

namespace {

struct AnswerSource {
  std::filesystem::path script;  // below the source tree
  std::string arguments;
  std::string cacheName;
  std::string probe;  // succeeds only when every tool the script runs is present
  std::vector<std::filesystem::path> inputs;
};

AnswerSource sourceOf(ReferenceAnswer which) {
  const std::filesystem::path source = sourceDir();
  // The corpus-wide answers other than CorpusOpening are made again when the manifest or
  // corpus_files.py is newer than the kept file.
  const std::vector<std::filesystem::path> corpusList = {corpusDir() / "MANIFEST.tsv",
                                                         source / "tests/support/corpus_files.py"};
  switch (which) {
    case ReferenceAnswer::CorpusOpening:
      // Only the manifest is listed here, so an edit to corpus_files.py alone leaves this answer
      // as kept.
      return {source / "tests/pdf/corpus/corpus_oracle.py",
              shellQuote(corpusDir().string()),
              "corpus_oracle.tsv",
              "command -v qpdf && /usr/bin/python3 -c 'import pypdf'",
              {corpusDir() / "MANIFEST.tsv"}};
    case ReferenceAnswer::CorpusFonts:
      return {source / "tests/pdf/corpus/corpus_fonts_oracle.py", shellQuote(corpusDir().string()),
              "corpus_fonts_oracle.tsv", "/usr/bin/python3 -c 'import fitz'", corpusList};
    case ReferenceAnswer::ContentFacts:
      return {source / "tests/pdf/content/content_oracle.py", shellQuote(corpusDir().string()),
              "content_oracle.tsv", "command -v mutool && /usr/bin/python3 -c 'import fitz'",
              corpusList};
    // No arguments and no inputs: this answer is made again only when its script changes or the
    // kept file is missing.
    case ReferenceAnswer::FontTables:
      return {source / "tests/pdf/fonts/font_tables_oracle.py",
              "",
              "font_tables_oracle.tsv",
              "/usr/bin/python3 -c 'import fontTools, pypdf, pdfminer, fitz'",
              {}};
  }
  // Reached only for a value outside the four enumerators, since every case returns.
  return {};
}

}  // namespace

// Lists the same four values that sourceOf handles; a new enumerator needs adding to both.
std::vector<ReferenceAnswer> allReferenceAnswers() {
  return {ReferenceAnswer::CorpusOpening, ReferenceAnswer::CorpusFonts,
          ReferenceAnswer::ContentFacts, ReferenceAnswer::FontTables};
}

std::string referenceAnswerName(ReferenceAnswer which) {
  return sourceOf(which).cacheName;
}

std::filesystem::path corpusStreamsFolder(std::string* error) {
  return cachedOracleFolder(
      sourceDir() / "tests/pdf/corpus/corpus_streams.py", shellQuote(corpusDir().string()),
      "corpus_streams_oracle", "command -v qpdf",
      {corpusDir() / "MANIFEST.tsv", sourceDir() / "tests/support/corpus_files.py"}, error);
}

// linePrefix narrows only what is returned; a stale answer is still made and kept whole.
OracleRows referenceRows(ReferenceAnswer which, const std::string& linePrefix) {
  const AnswerSource s = sourceOf(which);
  return cachedOracleRows(s.script, s.arguments, s.cacheName, s.probe, s.inputs, linePrefix);
}

}  // namespace qv::test
