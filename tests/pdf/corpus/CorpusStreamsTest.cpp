// The filters on the real streams of the PDF corpus, against two references: Python's zlib
// for lone Flate streams and qpdf's decoding for every chain it can decode. A script
// extracts the streams with qpdf into a scratch folder when the suite starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/pdf/filterchain/FilterChainOf.h"
#include "tests/support/OracleCache.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFields.h"

namespace qv::test {
namespace {

struct CorpusStream {
  std::string id;
  std::string where;    // file and object, for messages
  std::string filters;  // comma-separated
  std::string params;   // per stage Key=Value;Key=Value, stages separated by '|'
};

class CorpusStreams : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::system("command -v qpdf > /dev/null 2>&1") != 0) {
      error_ = "qpdf is missing (scripts/setup installs it)";
      return;
    }
    scratch_ = new ScratchDir("qv-filter-corpus");
    std::string command =
        "/usr/bin/python3 " +
        shellQuote((sourceDir() / "tests/pdf/corpus/corpus_streams.py").string()) + " " +
        shellQuote(corpusDir().string()) + " " + shellQuote(scratch_->path().string());
    if (const int status = std::system(command.c_str()); status != 0) {
      error_ = "corpus_streams.py failed with status " + std::to_string(status);
      return;
    }
    for (std::vector<std::string> cols : readTabSeparated(scratch_->path() / "index.tsv")) {
      cols.resize(std::max<size_t>(cols.size(), 5));
      streams_.push_back({cols[0], cols[1] + " " + cols[2], cols[3], cols[4]});
    }
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }

  static std::optional<std::string> oracle(const CorpusStream& s, const char* ext) {
    auto path = scratch_->path() / (s.id + ext);
    if (!std::filesystem::exists(path)) {
      return std::nullopt;
    }
    return readFile(path);
  }

  // Our chain over the raw bytes, built from the stream's Filter and DecodeParms.
  static std::string decode(const CorpusStream& s) {
    return decodeByFilterChain(*oracle(s, ".raw"), s.filters, s.params);
  }

  static ScratchDir* scratch_;
  static std::vector<CorpusStream> streams_;
  static std::string error_;
};

ScratchDir* CorpusStreams::scratch_ = nullptr;
std::vector<CorpusStream> CorpusStreams::streams_;
std::string CorpusStreams::error_;

TEST_F(CorpusStreams, MatchReferenceDecoders) {
  ASSERT_EQ(error_, "");
  ASSERT_FALSE(streams_.empty()) << "the oracle found no stream in " << corpusDir();
  int zlibChecked = 0;
  int qpdfChecked = 0;
  for (const CorpusStream& s : streams_) {
    std::string ours = decode(s);
    if (auto z = oracle(s, ".zlib")) {
      ++zlibChecked;
      EXPECT_TRUE(ours == *z) << s.where << ": " << ours.size() << " bytes, zlib " << z->size();
    }
    if (auto q = oracle(s, ".qpdf")) {
      ++qpdfChecked;
      EXPECT_TRUE(ours == *q) << s.where << ": " << ours.size() << " bytes, qpdf " << q->size();
    }
  }
  // The corpus holds over a thousand Flate streams; both references must have been used.
  EXPECT_GT(zlibChecked, 1000);
  EXPECT_GT(qpdfChecked, 1000);
}

}  // namespace
}  // namespace qv::test
