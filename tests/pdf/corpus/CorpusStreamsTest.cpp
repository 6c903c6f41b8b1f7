// The filters on the real streams of the PDF corpus, against two references: Python's zlib
// for lone Flate streams and qpdf's decoding for every chain it can decode. A script
// extracts the streams with qpdf into a folder kept beside the build (made once per run by
// the reference_answers fixture).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/pdf/filterchain/FilterChainOf.h"
#include "tests/support/ReferenceAnswers.h"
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
    folder_ = corpusStreamsFolder(&error_);
    if (folder_.empty()) {
      return;
    }
    for (std::vector<std::string> cols : readTabSeparated(folder_ / "index.tsv")) {
      cols.resize(std::max<size_t>(cols.size(), 5));
      streams_.push_back({cols[0], cols[1] + " " + cols[2], cols[3], cols[4]});
    }
  }

  static std::optional<std::string> oracle(const CorpusStream& s, const char* ext) {
    auto path = folder_ / (s.id + ext);
    if (!std::filesystem::exists(path)) {
      return std::nullopt;
    }
    return readFile(path);
  }

  // Our chain over the raw bytes, built from the stream's Filter and DecodeParms.
  static std::string decode(const CorpusStream& s) {
    return decodeByFilterChain(*oracle(s, ".raw"), s.filters, s.params);
  }

  static std::filesystem::path folder_;
  static std::vector<CorpusStream> streams_;
  static std::string error_;
};

std::filesystem::path CorpusStreams::folder_;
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
