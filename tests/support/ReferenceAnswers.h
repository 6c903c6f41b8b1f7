#pragma once

// The reference tools' answers that the corpus suites read: each is made by one script over the
// whole corpus and kept beside the build (see OracleCache.h). The program qv_reference_answers
// (tests/answers) makes every one of them once per run, as the CTest fixture
// "reference_answers" that the suites reading them require, so no two test processes compute
// the same answer side by side and no test waits for a script inside its own time.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/OracleCache.h"

namespace qv::test {

enum class ReferenceAnswer {
  CorpusOpening,  // qpdf and pypdf: page counts, first page sizes, permissions
  CorpusFonts,    // PyMuPDF: the fonts of every page
  ContentFacts,   // mutool and PyMuPDF: text, images and links of every page
  FontTables,     // fontTools, pypdf, pdfminer and PyMuPDF: the built-in font tables
};

// Every answer the fixture makes.
std::vector<ReferenceAnswer> allReferenceAnswers();

// The name the answer is kept under, for messages.
std::string referenceAnswerName(ReferenceAnswer which);

// The answer's rows (only those starting with `linePrefix` when it is not empty), made again
// when its script or its inputs changed; an error when its tools are missing or failed.
OracleRows referenceRows(ReferenceAnswer which, const std::string& linePrefix = {});

// The corpus's streams whose filters the engine decodes, raw and as qpdf and Python's zlib
// decode them, in a folder with an index.tsv (tests/pdf/corpus/corpus_streams.py); an empty
// path, with `error` set, when the tools are missing or failed.
std::filesystem::path corpusStreamsFolder(std::string* error);

}  // namespace qv::test
