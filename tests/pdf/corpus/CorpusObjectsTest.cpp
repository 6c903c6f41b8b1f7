// Objects of the corpus files written with object streams or encryption, as the engine reads
// them, against qpdf: each sampled object equals `qpdf --show-object=N` (compared as parsed
// values), and each sampled stream's decoded data equals `--filtered-stream-data` byte for
// byte.

#include <gtest/gtest.h>

#include <set>

#include "OracleRun.h"
#include "pdf/core/CPDFArray.h"
#include "pdf/document/CPDFDocument.h"
#include "tests/support/OracleCache.h"

namespace qv {
namespace {

struct ObjectsCase {
  std::string path;
  std::string password;  // the owner password when known, else the user password
  std::string owner, user;
};

void PrintTo(const ObjectsCase& c, std::ostream* out) {
  *out << c.path;
}

std::vector<ObjectsCase> objectsCases() {
  std::vector<ObjectsCase> cases;
  for (auto& row : test::readCorpusManifestRows()) {
    if (row["objstm"] != "yes" && row["encryption"] == "none") {
      continue;
    }
    ObjectsCase c{row["path"], "", row["owner_password"], row["user_password"]};
    c.password = test::knownPassword(c.owner).value_or(test::knownPassword(c.user).value_or(""));
    cases.push_back(c);
  }
  return cases;
}

// Filters whose output qpdf gives with --filtered-stream-data at its default decode level.
bool generalFilters(const CPDFDict& dict) {
  static const std::set<std::string> kGeneral = {"FlateDecode",     "Fl",  "LZWDecode",      "LZW",
                                                 "ASCII85Decode",   "A85", "ASCIIHexDecode", "AHx",
                                                 "RunLengthDecode", "RL",  "Crypt"};
  const CPDFObject filter = dict.lookup("Filter");
  if (filter.isName()) {
    return kGeneral.count(filter.getName()) != 0;
  }
  if (filter.isArray()) {
    for (int i = 0; i < filter.arrayCount(); ++i) {
      if (!kGeneral.count(filter.arrayGet(i).getName())) {
        return false;
      }
    }
  }
  return filter.isNull() || filter.isArray();
}

// Up to `perKind` objects of each kind the table holds: in object streams, streams in the
// file, other objects in the file, spread over the object numbers.
std::vector<int32_t> sampleObjects(CPDFCrossRef& xref, size_t perKind) {
  std::vector<int32_t> compressed, streams, plain;
  for (int32_t num = 1; num < xref.getSize(); ++num) {
    const XRefEntry* e = xref.entry(num);
    if (e == nullptr || !e->used() || e->gen != 0) {
      continue;
    }
    if (e->type == XRefType::Compressed) {
      compressed.push_back(num);
    } else if (xref.fetchObject(num, 0).isStream()) {
      streams.push_back(num);
    } else {
      plain.push_back(num);
    }
  }
  std::vector<int32_t> out;
  for (const std::vector<int32_t>* group : {&compressed, &streams, &plain}) {
    const size_t step = std::max<size_t>(1, group->size() / perKind);
    for (size_t i = 0; i < group->size() && i / step < perKind; i += step) {
      out.push_back((*group)[i]);
    }
  }
  return out;
}

// qpdf's answers are kept beside the build, as the other reference answers are, and asked
// again only for a file newer than its kept answer.
constexpr char kQpdfAnswers[] = "qpdf_objects_oracle";

class CorpusObjects : public ::testing::TestWithParam<ObjectsCase> {};

TEST_P(CorpusObjects, EqualQpdfShowObject) {
  test::requireQpdf();
  const ObjectsCase& c = GetParam();
  const std::string path = (test::corpusDir() / c.path).string();
  const std::string qpdf =
      "qpdf --password=" + test::shellQuote(c.password) + " " + test::shellQuote(path) + " ";
  CPDFDocument doc(path, test::knownPassword(c.owner), test::knownPassword(c.user));
  ASSERT_TRUE(doc.ok());
  CPDFCrossRef& xref = *doc.getXRef();
  int compared = 0;
  for (int32_t num : sampleObjects(xref, 6)) {
    SCOPED_TRACE("object " + std::to_string(num));
    const test::CommandResult shown = test::cachedCommand(
        qpdf + "--show-object=" + std::to_string(num) + " 2>/dev/null", path, kQpdfAnswers);
    ASSERT_TRUE(test::qpdfSucceeded(shown)) << "qpdf could not show an object the engine reads";
    const CPDFObject ours = xref.fetchObject(num, 0);
    // For a stream qpdf prints "Object is stream.  Dictionary:" and then the dictionary.
    const size_t colon = shown.out.rfind("Dictionary:");
    const CPDFObject theirs =
        test::parseText(colon == std::string::npos ? shown.out : shown.out.substr(colon + 11));
    std::string where;
    const CPDFObject& ourValue = ours.isStream() ? ours.getStream()->getDict() : ours;
    EXPECT_TRUE(test::sameValue(ourValue, theirs, &where)) << where;
    ++compared;
    if (!ours.isStream() || !generalFilters(*ours.getStream()->getDict().getDict())) {
      continue;
    }
    const test::CommandResult data = test::cachedCommand(
        qpdf + "--show-object=" + std::to_string(num) + " --filtered-stream-data 2>/dev/null", path,
        kQpdfAnswers);
    ASSERT_TRUE(test::qpdfSucceeded(data));
    CPDFStream* stream = ours.getStream();
    stream->reset();
    const std::string decoded = stream->readAll(data.out.size() + 1);
    stream->close();
    EXPECT_EQ(decoded.size(), data.out.size());
    EXPECT_TRUE(decoded == data.out) << "decoded data differs";
  }
  EXPECT_GT(compared, 0);
}

std::string testName(const ::testing::TestParamInfo<ObjectsCase>& info) {
  std::string name = info.param.path;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) {
      ch = '_';
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusObjects, ::testing::ValuesIn(objectsCases()), testName);

}  // namespace
}  // namespace qv
