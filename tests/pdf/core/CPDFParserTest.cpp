/*
 * Checks CPDFParser against expected results: table-driven cases turn raw text into object
 * descriptions ("type:text") and the reported error messages, and separate tests cover repeated
 * keys, the nesting bound, stream data and its Length, filters and decryption, and inline image
 * data. Each test creates an ErrorLog before the step whose reports it counts, then reads the
 * messages from it. Stream tests go through a MemoryResolver, which supplies the file bytes and,
 * where a test sets them, the filter factory, decryptor factory, memory budget and known stream
 * ends that the parser picks up.
 */
#include "pdf/core/CPDFParser.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/core/FilterStream.h"
#include "pdf/core/Limits.h"

namespace qv::test {
namespace {

// One table row: the input text, the descriptions of the top-level objects in the order they are
// read, and the exact error messages in report order.
struct ParseCase {
  const char* name;
  std::string input;
  std::vector<std::string> objects;
  std::vector<std::string> errors;
};

// Lets gtest print a failing case by its name rather than as the struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class ParserTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserTable, ObjectsAndReports) {
  const ParseCase& c = GetParam();
  ErrorLog log;
  // The whole input is read object by object; descriptions must match in count and order, so an
  // early stop that leaves loose trailing objects shows up as extra entries.
  EXPECT_EQ(parseAll(c.input), c.objects);
  std::vector<std::string> errors;
  for (const auto& e : log.entries()) {
    errors.push_back(e.message);
  }
  EXPECT_EQ(errors, c.errors);
}

// Recovery rules shown by the rows: a non-name key drops that key and its value; an error value
// ends the dictionary and leaves what follows as top-level objects; a keyword such as obj, endobj
// or stream closes every open container with one "Missing end" report.
INSTANTIATE_TEST_SUITE_P(
    Objects, ParserTable,
    ::testing::Values(
        ParseCase{"Empty", "", {}, {}}, ParseCase{"Reference", "12 0 R", {"ref:12 0 R"}, {}},
        ParseCase{"IntegersWithoutR", "12 0 obj", {"integer:12", "integer:0", "cmd:obj"}, {}},
        ParseCase{"IntegerThenRealIsNoRef", "1 2.0 R", {"integer:1", "real:2", "cmd:R"}, {}},
        ParseCase{"Array", "[1 /A (s) [2 3 0 R] true]", {"array:[1 /A (s) [2 3 0 R] true]"}, {}},
        ParseCase{"Dictionary",
                  "<< /A 1 /B [2] /C << /D 4 0 R >> >>",
                  {"dictionary:<< /A 1 /B [2] /C << /D 4 0 R >> >>"},
                  {}},
        ParseCase{"DictionaryKeyNotName",
                  "<< 1 /A 2 >>",
                  {"dictionary:<< /A 2 >>"},
                  {"Dictionary key must be a name object"}},
        ParseCase{"DictionaryValueIsError",
                  "<< /A ) /B 2 >>",
                  {"dictionary:<< >>", "name:/B", "integer:2", "cmd:>>"},
                  {"Illegal character ')'"}},
        ParseCase{"EofInArray", "[1 2", {"array:[1 2]"}, {"End of file inside array"}},
        ParseCase{"EofInDictionary",
                  "<< /A 1",
                  {"dictionary:<< /A 1 >>"},
                  {"End of file inside dictionary"}},
        ParseCase{
            "DanglingKeyAtEof", "<< /A", {"dictionary:<< >>"}, {"End of file inside dictionary"}},
        ParseCase{"ArrayEndsAtEndobj",
                  "[1 [2 endobj 3",
                  {"array:[1 [2]]", "cmd:endobj", "integer:3"},
                  {"Missing end of array before 'endobj'"}},
        ParseCase{"DictionaryEndsAtNextObject",
                  "<< /A [1 /B 2 0 obj",
                  {"dictionary:<< /A [1 /B 2 0] >>", "cmd:obj"},
                  {"Missing end of array before 'obj'"}},
        ParseCase{"DanglingKeyBeforeStream",
                  "<< /A stream",
                  {"dictionary:<< >>", "cmd:stream"},
                  {"Missing end of dictionary before 'stream'"}},
        ParseCase{"ManyBadKeysOneReport",
                  "<< 1 2 3 /A 1 4 >>",
                  {"dictionary:<< /A 1 >>"},
                  {"Dictionary key must be a name object"}},
        ParseCase{"StreamOnlyAtTopLevel",
                  "[<< /Length 1 >> stream\nx\nendstream]",
                  {"array:[<< /Length 1 >>]", "cmd:stream", "cmd:x", "cmd:endstream", "cmd:]"},
                  {"Stream object inside another object", "Missing end of array before 'stream'"}},
        ParseCase{"ImageDataMarkerInsideDictionary",
                  "<< ID \x01 /B 2 >> Q",
                  {"dictionary:<< /B 2 >>", "cmd:Q"},
                  {"Dictionary key must be a name object"}},
        ParseCase{"StrayClosers",
                  "] >> {",
                  {"cmd:]", "cmd:>>", "error:<error>"},
                  {"Illegal character '{'"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A key given more than once keeps its last value and is counted once. 40 other keys are added so
// that the larger dictionary also exercises the second lookup path described below.
TEST(CPDFParser, RepeatedKeyKeepsLastValue) {
  // Small dictionaries compare keys directly, large ones through a hash set: both paths.
  for (int others : {0, 40}) {
    std::string text = "<< /A 1 ";
    for (int i = 0; i < others; ++i) {
      text += "/K" + std::to_string(i) + " " + std::to_string(i) + " ";
    }
    text += "/A 2 /B 3 /A 4 >>";
    auto parser = parserFor(text);
    CPDFObject dict = parser->parseObject();
    ASSERT_TRUE(dict.isDict());
    // Three /A entries and one /B add only two keys to the others.
    EXPECT_EQ(dict.getDict()->count(), others + 2) << others;
    EXPECT_EQ(dict.getDict()->lookupInt("A", 0), 4) << others;
    EXPECT_EQ(dict.getDict()->lookupInt("B", 0), 3) << others;
  }
}

// Past kMaxNestingDepth the deeper part is skipped as one null value with one report: the
// brackets beyond the bound build nothing, and what follows a balanced deep part is read
// normally.
TEST(CPDFParserLimits, NestingDepthBound) {
  // Three depths: exactly at the bound (no report), one past it, and far past it.
  for (int depth : {kMaxNestingDepth, kMaxNestingDepth + 1, 100000}) {
    ErrorLog log;
    const std::string text = std::string(static_cast<size_t>(depth), '[') + "1" +
                             std::string(static_cast<size_t>(depth), ']') + " 5";
    auto parser = parserFor(text);
    CPDFObject obj = parser->parseObject();
    // However deep the input, the outermost container is still built as an array.
    EXPECT_TRUE(obj.isArray());
    const bool tooDeep = depth > kMaxNestingDepth;
    EXPECT_EQ(log.count("Too many nested arrays or dictionaries"), tooDeep ? 1u : 0u) << depth;
    // The trailing " 5" still parses as an integer, so the skipped part consumed exactly its own
    // brackets.
    EXPECT_TRUE(parser->parseObject().isInt()) << depth;
    EXPECT_TRUE(parser->parseObject().isEof()) << depth;
  }
}

// Unclosed brackets past the bound, the shape of a small file that once took hundreds of
// megabytes: the parse charges the memory budget for at most the values below the bound, and
// reports once.
TEST(CPDFParserLimits, UnclosedNestingCostsNothingPastTheBound) {
  // Three unclosed shapes: arrays only, dictionaries only, and the two alternating.
  for (const char* open : {"[", "<< /A ", "[<< /A "}) {
    std::string text = "1 0 obj\n";
    for (int i = 0; i < 200000; ++i) {
      text += open;
    }
    text += "\nendobj\n";
    MemoryResolver xref(text);
    MemoryBudget budget;
    xref.budget = &budget;
    ErrorLog log;
    CPDFObject obj = xref.fetchObject(1, 0);
    EXPECT_TRUE(obj.isArray() || obj.isDict()) << open;
    EXPECT_EQ(log.count("Too many nested arrays or dictionaries"), 1u) << open;
    // Two reports in all: the nesting bound, then one for the closer missing before endobj.
    EXPECT_EQ(log.entries().size(), 2u) << open;  // and one for the missing closer
    // 200000 unclosed openers would cost far more if every level were built; staying inside the
    // budget shows levels past the bound are not built.
    EXPECT_FALSE(budget.exceeded());
  }
}

// A container that lost its closing bracket ends at a keyword no object can hold, so each
// fetch of such an object reads its own bytes and not the rest of the file.
TEST(CPDFParserLimits, UnclosedObjectStopsAtTheNextObject) {
  // 2000 objects, each a dictionary that never gets its ">>", with each object's start offset
  // recorded.
  std::string file;
  std::vector<int64_t> offsets;
  for (int i = 1; i <= 2000; ++i) {
    offsets.push_back(static_cast<int64_t>(file.size()));
    file += std::to_string(i) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]\n";
  }
  auto parser = parserFor(file);
  // The three calls consume "1", "0" and "obj" of the first object header.
  for (int i = 0; i < 3; ++i) {
    parser->parseObject();  // "1 0 obj"
  }
  ErrorLog log;
  CPDFObject page = parser->parseObject();
  ASSERT_TRUE(page.isDict());
  // Only Type, Parent and MediaBox belong to object 1; nothing from later objects is taken in.
  EXPECT_EQ(page.getDict()->count(), 3);
  // The parser stopped before object 3's offset, so it did not read on through the other 1998
  // objects.
  EXPECT_LT(parser->getPos(), offsets[2]);
  EXPECT_EQ(log.count("Missing end of dictionary before 'obj'"), 1u);
}

// --- streams ---

std::string objectText(const std::string& dict, const std::string& data,
                       const std::string& after = "\nendstream\nendobj\n") {
  // Builds object 1 with the given dictionary and stream data. The default tail closes the object
  // normally; tests pass another tail to damage it.
  return "1 0 obj\n<< " + dict + " >>\nstream\n" + data + after;
}

struct StreamCase {
  const char* name;
  std::string file;
  // An error row checks only the reports and that the result is null or an error object.
  std::string data;  // expected bytes; ignored when the result is an error
  bool error;
  std::vector<std::string> errors;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.name;
}

class StreamTable : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamTable, StreamData) {
  const StreamCase& c = GetParam();
  // Object 2, whose value is 5, is appended to every file so that "/Length 2 0 R" resolves to the
  // five bytes of "hello".
  MemoryResolver xref(c.file + "2 0 obj\n5\nendobj\n");
  ErrorLog log;
  CPDFObject obj = xref.fetchObject(1, 0);
  std::vector<std::string> errors;
  for (const auto& e : log.entries()) {
    errors.push_back(e.message);
  }
  EXPECT_EQ(errors, c.errors);
  if (c.error) {
    EXPECT_TRUE(obj.isNull() || obj.isError()) << obj.typeName();
    return;
  }
  ASSERT_TRUE(obj.isStream());
  CPDFStream* s = obj.getStream();
  // The stream must be reset before reading; readAll(1000) is far above any expected data, so
  // truncation cannot hide a wrong length.
  s->reset();
  EXPECT_EQ(s->readAll(1000), c.data);
  s->close();
  EXPECT_TRUE(s->getDict().isDict());
}

// Rows to note: a short Length still yields exactly that many bytes, with a report; a Length past
// the end of the file yields everything to the end, including the appended object 2; a Length that
// refers to object 1 itself is refused.
INSTANTIATE_TEST_SUITE_P(
    Streams, StreamTable,
    ::testing::Values(
        StreamCase{"ExactLength", objectText("/Length 5", "hello"), "hello", false, {}},
        StreamCase{"CrLfAfterKeyword",
                   "1 0 obj\n<< /Length 3 >>stream\r\nabc\r\nendstream\nendobj\n",
                   "abc",
                   false,
                   {}},
        StreamCase{"IndirectLength", objectText("/Length 2 0 R", "hello"), "hello", false, {}},
        StreamCase{"MissingEndstream",
                   objectText("/Length 10", "0123456789", "xxx endobj\n"),
                   "0123456789",
                   false,
                   {"Missing 'endstream'"}},
        StreamCase{"LengthTooShort",
                   objectText("/Length 2", "hello"),
                   "he",
                   false,
                   {"Missing 'endstream'"}},
        StreamCase{"LengthNotInteger",
                   objectText("/Length /X", "hello"),
                   "",
                   true,
                   {"Bad 'Length' attribute in stream"}},
        StreamCase{"LengthMissing",
                   objectText("", "hello"),
                   "",
                   true,
                   {"Bad 'Length' attribute in stream"}},
        StreamCase{"LengthNegative",
                   objectText("/Length -1", "hello"),
                   "",
                   true,
                   {"Bad 'Length' attribute in stream"}},
        StreamCase{"LengthRefersToItself",
                   objectText("/Length 1 0 R", "hello"),
                   "",
                   true,
                   {"Bad 'Length' attribute in stream"}},
        StreamCase{"LengthBeyondFile",
                   objectText("/Length 100000", "hello"),
                   "hello\nendstream\nendobj\n2 0 obj\n5\nendobj\n",
                   false,
                   {"Missing 'endstream'"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A known end position found for the stream wins over /Length 2, so all five bytes of "hello" are
// returned.
TEST(CPDFParserStreams, KnownStreamEndOverridesLength) {
  const std::string file = objectText("/Length 2", "hello");
  MemoryResolver xref(file);
  xref.streamEnds = {static_cast<int64_t>(file.find("\nendstream"))};
  CPDFObject obj = xref.fetchObject(1, 0);
  ASSERT_TRUE(obj.isStream());
  obj.getStream()->reset();
  EXPECT_EQ(obj.getStream()->readAll(100), "hello");
}

// The parser's lexer reads through a filter rather than file bytes, so the stream keyword has no
// file range to cut and the object becomes an error with a single report.
TEST(CPDFParserStreams, StreamInDecodedDataIsRefused) {
  // A "stream" keyword met while lexing anything but a file range has no file bytes to cut.
  auto inner = makeMemoryStream("<< /Length 1 >>\nstream\nx\nendstream");
  class PassThrough : public FilterStream {
   public:
    using FilterStream::FilterStream;
    StreamKind getKind() const override { return StreamKind::Empty; }

   protected:
    // Emits one byte per refill from the member byte_, so the output pointer stays valid after the
    // call returns. End of input ends the stream.
    bool refill() override {
      const int c = input()->nextChar();
      if (c < 0) {
        return false;
      }
      byte_ = static_cast<uint8_t>(c);
      setOutput(&byte_, &byte_ + 1);
      return true;
    }
    // Resetting the input makes a second read start again from the first byte.
    void onReset() override { resetInput(); }

   private:
    uint8_t byte_ = 0;
  };
  ErrorLog log;
  CPDFParser parser(nullptr, std::make_unique<CPDFLexer>(
                                 nullptr, std::make_unique<PassThrough>(std::move(inner))));
  EXPECT_TRUE(parser.parseObject().isError());
  EXPECT_EQ(log.count("Stream object outside a file range"), 1u);
}

// Upper-cases its input: stands in for a decoding filter.
class UpperFilter : public FilterStream {
 public:
  using FilterStream::FilterStream;
  // A kind distinct from a plain stream lets the test check that the stream it gets back is this
  // filter.
  StreamKind getKind() const override { return StreamKind::ASCIIHex; }

 protected:
  bool refill() override {
    const int c = input()->nextChar();
    if (c < 0) {
      return false;
    }
    byte_ = static_cast<uint8_t>(std::toupper(c));
    setOutput(&byte_, &byte_ + 1);
    return true;
  }
  void onReset() override { resetInput(); }

 private:
  uint8_t byte_ = 0;
};

class UpperFactory : public CPDFFilterFactory {
 public:
  std::unique_ptr<CPDFStream> makeFilterChain(std::unique_ptr<CPDFStream> input,
                                              const CPDFDict& dict) const override {
    // Only a dictionary with a /Filter name is wrapped; any other stream passes through unchanged.
    if (!dict.lookupName("Filter")) {
      return input;
    }
    return std::make_unique<UpperFilter>(std::move(input));
  }
};

// XORs each byte with the object number plus its index: a keystream that must restart on
// reset.
class XorDecryptor : public StreamDecryptor {
 public:
  // The factories pass num * 16 + gen, which is 16 for object 1 generation 0, the same key
  // xorBytes uses below.
  explicit XorDecryptor(int key) : key_(key) {}
  // Without restarting index_, the second read pass would continue the keystream and decode the
  // bytes wrongly.
  void reset() override { index_ = 0; }
  // index_ carries over between calls, so the result does not depend on how the caller splits the
  // data into chunks.
  size_t decrypt(const uint8_t* in, size_t n, uint8_t* out, bool /*last*/) override {
    for (size_t i = 0; i < n; ++i) {
      out[i] = static_cast<uint8_t>(in[i] ^ (key_ + index_++));
    }
    return n;
  }

 private:
  int key_;
  int index_ = 0;
};

class XorFactory : public DecryptorFactory {
 public:
  std::unique_ptr<StreamDecryptor> makeStringDecryptor(int32_t num, int32_t gen) const override {
    return std::make_unique<XorDecryptor>(num * 16 + gen);
  }
  std::unique_ptr<StreamDecryptor> makeStreamDecryptor(int32_t num, int32_t gen,
                                                       const CPDFDict& /*dict*/) const override {
    return std::make_unique<XorDecryptor>(num * 16 + gen);
  }
};

// Applies the same keystream from index 0. XOR undoes itself, so this both encrypts the test data
// and predicts what the decryptor returns.
std::string xorBytes(std::string s, int key) {
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<char>(s[i] ^ (key + static_cast<int>(i)));
  }
  return s;
}

TEST(CPDFParserStreams, FiltersAndDecryptionApplyToTheSource) {
  const std::string data = xorBytes("hello", 16);
  // The stream data and both strings are stored encrypted. Each string is expected to get its own
  // decryptor starting at index 0.
  const std::string file = "1 0 obj\n<< /Filter /Up /Length 5 /S (" + xorBytes("ab", 16) +
                           ") /T [(" + xorBytes("c", 16) + ")] >>\nstream\n" + data +
                           "\nendstream\nendobj\n";
  MemoryResolver xref(file);
  UpperFactory filters;
  XorFactory decrypt;
  xref.filters = &filters;
  xref.decrypt = &decrypt;
  CPDFObject obj = xref.fetchObject(1, 0);
  ASSERT_TRUE(obj.isStream());
  CPDFStream* s = obj.getStream();
  EXPECT_EQ(s->getKind(), StreamKind::ASCIIHex);
  for (int pass = 0; pass < 2; ++pass) {  // reset restarts the key stream
    s->reset();
    // "HELLO" needs decryption applied first and upper-casing second; upper-casing the encrypted
    // bytes first would give different output.
    EXPECT_EQ(s->readAll(100), "HELLO");
    s->close();
  }
  const CPDFDict* dict = obj.dictOrStreamDict();
  ASSERT_NE(dict, nullptr);
  // Strings in the dictionary, including one nested in an array, come back decrypted.
  EXPECT_EQ(dict->lookupString("S").value_or(CPDFString()), std::string_view("ab"));
  EXPECT_EQ(dict->lookupArray("T")->getString(0).value_or(CPDFString()), std::string_view("c"));
}

TEST(CPDFParser, InlineImageDataIsLeftToTheCaller) {
  // The bytes after ID (0x01, '>' and ']') would not lex cleanly as objects, so the parser has to
  // leave them to the caller.
  auto parser = parserFor("BI /W 2 /H 1 ID \x01>] EI Q");
  std::vector<std::string> seen;
  while (true) {
    CPDFObject obj = parser->parseObject();
    if (obj.isEof()) {
      break;
    }
    seen.push_back(describe(obj));
    // Reading the three image bytes here through the parser's own stream moves it past them, so
    // the next parseObject call sees EI and then Q.
    if (obj.isCmd("ID")) {
      CPDFStream* s = parser->getStream();
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->nextChar(), 0x01);
      EXPECT_EQ(s->nextChar(), '>');
      EXPECT_EQ(s->nextChar(), ']');
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"cmd:BI", "name:/W", "integer:2", "name:/H",
                                            "integer:1", "cmd:ID", "cmd:EI", "cmd:Q"}));
}

}  // namespace
}  // namespace qv::test
