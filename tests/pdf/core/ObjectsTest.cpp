/*
 * Tests of the object model: the kind, type name and printed text of each parsed value, printing
 * to a file, copy, move and release, and the neutral answers of getters asked for the wrong kind.
 * Dictionary and array lookups are checked through a MemoryResolver over a small in-memory file.
 * The loop, depth and nested-fetch bounds of CPDFResolveGuard are shown by counting fetches on
 * generated chains, and CPDFString editing runs as a table of named cases.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CoreTestSupport.h"
#include "pdf/core/CPDFObject.h"
#include "pdf/core/CPDFResolveGuard.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/core/Limits.h"

namespace qv::test {
namespace {

// One row: the text fed to parseObject once, and the kind, type name and toText output expected of
// the first object.
struct TextCase {
  std::string input;  // parsed
  ObjKind kind;
  const char* typeName;
  std::string printed;
};

class ObjectTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ObjectTextTable, KindTypeNameAndPrint) {
  const TextCase& c = GetParam();
  auto parser = parserFor(c.input);
  CPDFObject obj = parser->parseObject();
  EXPECT_EQ(obj.kind(), c.kind);
  EXPECT_STREQ(obj.typeName(), c.typeName);
  EXPECT_EQ(obj.toText(), c.printed);
}

// The hex string <00410a> prints as a literal with its raw bytes, hence the explicit length 5 for
// the NUL; dictionary output is spaced as "<< /A 1 /B /C >>" whatever the input spacing; a stray
// "}" parses as an error object and empty input as eof.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ObjectTextTable,
    ::testing::Values(TextCase{"true", ObjKind::Bool, "boolean", "true"},
                      TextCase{"-17", ObjKind::Int, "integer", "-17"},
                      TextCase{"2.5", ObjKind::Real, "real", "2.5"},
                      TextCase{"<00410a>", ObjKind::String, "string", std::string("(\0A\n)", 5)},
                      TextCase{"/Type", ObjKind::Name, "name", "/Type"},
                      TextCase{"null", ObjKind::Null, "null", "null"},
                      TextCase{"[1 [2] 3 0 R]", ObjKind::Array, "array", "[1 [2] 3 0 R]"},
                      TextCase{"<</A 1/B/C>>", ObjKind::Dict, "dictionary", "<< /A 1 /B /C >>"},
                      TextCase{"<<>>", ObjKind::Dict, "dictionary", "<< >>"},
                      TextCase{"4 0 R", ObjKind::Ref, "ref", "4 0 R"},
                      TextCase{"Tj", ObjKind::Cmd, "cmd", "Tj"},
                      TextCase{"}", ObjKind::Error, "error", "<error>"},
                      TextCase{"", ObjKind::Eof, "eof", "<EOF>"}));

TEST(CPDFObject, NoneStreamAndPrintToFile) {
  CPDFObject none;
  EXPECT_TRUE(none.isNone());
  EXPECT_EQ(none.toText(), "<none>");
  CPDFObject stream = CPDFObject::makeStream(RefPtr<CPDFStream>::adopt(makeMemoryStream("x")));
  EXPECT_EQ(stream.toText(), "<stream>");
  EXPECT_STREQ(stream.typeName(), "stream");

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  CPDFObject s = CPDFObject::makeString(std::string_view("a\0b", 3));
  s.print(f);
  std::rewind(f);
  char buf[8] = {};
  // The buffer holds 8 bytes, so any output longer or shorter than the 5 expected shows as a
  // different count; the NUL is written like any other byte.
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 5u);
  EXPECT_EQ(std::string(buf, 5), std::string("(a\0b)", 5));
  std::fclose(f);
}

// Copying a dictionary shares one container with its count raised to 2, so an add through the copy
// is seen through the original; release leaves None and drops the count back to 1. Strings are
// duplicated instead, so appending to the copy leaves "abc".
TEST(CPDFObject, CopySharesContainersAndDuplicatesStrings) {
  CPDFObject dict = CPDFObject::makeDict(nullptr);
  CPDFObject other = dict.copy();
  EXPECT_EQ(dict.getDict(), other.getDict());
  EXPECT_EQ(dict.getDict()->refCount(), 2);
  other.getDict()->add("K", CPDFObject::makeInt(1));
  EXPECT_EQ(dict.getDict()->lookupInt("K", 0), 1);
  other.release();
  EXPECT_TRUE(other.isNone());
  EXPECT_EQ(dict.getDict()->refCount(), 1);

  CPDFObject str = CPDFObject::makeString(std::string_view("abc"));
  CPDFObject strCopy = str.copy();
  strCopy.mutableString()->append('d');
  EXPECT_EQ(str.getString(), std::string_view("abc"));

  CPDFObject moved = std::move(str);
  EXPECT_TRUE(str.isNone());  // NOLINT: moved-from values are None by design
  EXPECT_TRUE(moved.isString());
}

// A getter of the wrong kind returns zero, empty, nullptr or null; getNum is the exception that
// converts an integer, 3 to 3.0.
TEST(CPDFObject, WrongKindGettersAreNeutral) {
  CPDFObject name = CPDFObject::makeName("N");
  EXPECT_EQ(name.getInt(), 0);
  EXPECT_EQ(name.getNum(), 0.0);
  EXPECT_FALSE(name.getBool());
  EXPECT_TRUE(name.getString().empty());
  EXPECT_TRUE(name.getCmd().empty());
  EXPECT_EQ(name.getArray(), nullptr);
  EXPECT_EQ(name.getDict(), nullptr);
  EXPECT_EQ(name.getStream(), nullptr);
  EXPECT_EQ(name.getRef(), (CPDFRef{0, 0}));
  EXPECT_EQ(name.arrayCount(), 0);
  EXPECT_TRUE(name.arrayGet(0).isNull());
  EXPECT_TRUE(name.dictLookup("A").isNull());
  EXPECT_TRUE(CPDFObject::makeCmd("N").getName().empty());
  EXPECT_EQ(CPDFObject::makeInt(3).getNum(), 3.0);
}

// Dictionary: 1 0 obj is an array, 2 0 obj a dictionary, 3 0 obj a number.
const char* kObjects =
    "1 0 obj\n[7 2 0 R /X 3 0 R]\nendobj\n"
    "2 0 obj\n<< /Type /Page /Count 3 0 R /Real 2.5 /Name /N /S (s) /Kids [1 2] >>\nendobj\n"
    "3 0 obj\n42\nendobj\n";

// Count is "3 0 R" and resolves to 42. lookupInt refuses the real (default -1) while lookupNum
// widens the integer; lookupBool on a name and lookupName on a string fall back to their defaults.
// Raw lookups keep the reference, and keys keep file order, so index 1 is Count.
TEST(CPDFContainers, ForgivingGettersResolveOnce) {
  MemoryResolver xref(kObjects);
  CPDFObject dictObj = xref.fetchObject(2, 0);
  ASSERT_TRUE(dictObj.isDict("Page"));
  const CPDFDict& d = *dictObj.getDict();
  EXPECT_TRUE(d.isOfType("Page"));
  EXPECT_EQ(d.lookupInt("Count", -1), 42);
  EXPECT_EQ(d.lookupInt("Real", -1), -1);
  EXPECT_EQ(d.lookupNum("Real", -1), 2.5);
  EXPECT_EQ(d.lookupNum("Count", -1), 42.0);
  EXPECT_EQ(d.lookupInt("Missing", 9), 9);
  EXPECT_TRUE(d.lookupBool("Name", true));
  EXPECT_EQ(d.lookupName("Name").value_or(""), "N");
  EXPECT_FALSE(d.lookupName("S").has_value());
  EXPECT_EQ(d.lookupString("S").value_or(CPDFString()), std::string_view("s"));
  EXPECT_EQ(d.lookupArray("Kids")->count(), 2);
  EXPECT_FALSE(d.lookupDict("Kids"));
  EXPECT_FALSE(d.lookupStream("Kids"));
  EXPECT_EQ(d.lookupRef("Count").value_or(CPDFRef{}), (CPDFRef{3, 0}));
  EXPECT_TRUE(d.lookupRaw("Count").isRef());
  EXPECT_TRUE(d.lookup("Missing").isNull());
  EXPECT_EQ(d.keyAt(0), "Type");
  EXPECT_EQ(d.keyAt(99), "");
  EXPECT_TRUE(d.valueAt(99).isNull());
  EXPECT_EQ(d.valueAt(1).getInt(), 42);
  EXPECT_TRUE(d.valueRawAt(1).isRef());

  CPDFObject arrObj = xref.fetchObject(1, 0);
  const CPDFArray& a = *arrObj.getArray();
  // In [7 2 0 R /X 3 0 R], index 1 resolves to the dictionary of object 2 and index 3 to 42.
  EXPECT_EQ(a.getInt(0, -1), 7);
  EXPECT_TRUE(a.getDict(1));
  EXPECT_TRUE(a.getRaw(1).isRef());
  EXPECT_EQ(a.getName(2).value_or(""), "X");
  EXPECT_EQ(a.getNum(3, 0), 42.0);
  for (int bad : {-1, 4, 1 << 30}) {  // out of range reads as null
    EXPECT_TRUE(a.get(bad).isNull());
    EXPECT_TRUE(a.getRaw(bad).isNull());
    EXPECT_EQ(a.getInt(bad, 5), 5);
  }
  // A reference to an absent object resolves to null, and with no resolver the reference itself
  // comes back.
  EXPECT_TRUE(CPDFObject::makeRef(9, 0).resolve(&xref).isNull());   // absent object
  EXPECT_TRUE(CPDFObject::makeRef(3, 0).resolve(nullptr).isRef());  // no table: copied
}

// A repeated ref is refused but another generation of the same number is not; depth counts only
// entered guards, 2 here, and falls to 0 when they leave scope.
TEST(CPDFResolveGuard, StopsLoopsAndDepth) {
  CPDFResolveSet set;
  {
    CPDFResolveGuard a(set, {1, 0});
    EXPECT_TRUE(a.entered());
    CPDFResolveGuard again(set, {1, 0});
    EXPECT_FALSE(again.entered());
    CPDFResolveGuard otherGen(set, {1, 1});
    EXPECT_TRUE(otherGen.entered());
    EXPECT_EQ(set.depth(), 2);
  }
  EXPECT_EQ(set.depth(), 0);

  std::vector<std::unique_ptr<CPDFResolveGuard>> chain;
  for (int i = 0; i < kMaxResolveDepth; ++i) {
    chain.push_back(std::make_unique<CPDFResolveGuard>(set, CPDFRef{i, 0}));
    EXPECT_TRUE(chain.back()->entered());
  }
  CPDFResolveGuard tooDeep(set, {kMaxResolveDepth, 0});
  EXPECT_FALSE(tooDeep.entered());
}

TEST(CPDFResolveGuard, LongLengthChainEndsAtTheDepthBound) {
  // Object i is a stream whose Length is object i+1, itself a stream...: every fetch nests
  // one more, and the chain must stop at kMaxResolveDepth rather than exhaust the stack.
  std::string file;
  for (int i = 1; i <= 3 * kMaxResolveDepth; ++i) {
    file += std::to_string(i) + " 0 obj\n<< /Length " + std::to_string(i + 1) +
            " 0 R >>\nstream\nx\nendstream\nendobj\n";
  }
  // The chain is three times the depth bound, so its end is never reached.
  MemoryResolver xref(file);
  ErrorLog log;
  // The refusal deep in the chain makes the outermost fetch an error rather than a stream.
  EXPECT_TRUE(xref.fetchObject(1, 0).isError());
  EXPECT_LE(xref.fetches, kMaxResolveDepth + 2);
}

// Looks its filter entries up as a filter chain does, building nothing.
class LookupFilters : public CPDFFilterFactory {
 public:
  // Looking the entries up resolves their references, which is what makes the nested fetches; the
  // input comes back unchanged.
  std::unique_ptr<CPDFStream> makeFilterChain(std::unique_ptr<CPDFStream> input,
                                              const CPDFDict& dict) const override {
    dict.lookup("Filter");
    dict.lookup("DecodeParms");
    return input;
  }
};

TEST(CPDFResolveGuard, NestedFetchesOfOneFetchAreBudgeted) {
  // Object i is an empty stream whose Filter and DecodeParms both name object i+1: each level
  // fetches the next one twice, 2^40 fetches for the chain below without a budget.
  std::string file;
  for (int i = 1; i <= 40; ++i) {
    const std::string next = std::to_string(i + 1) + " 0 R";
    file += std::to_string(i) + " 0 obj\n<< /Length 0 /Filter " + next + " /DecodeParms " + next +
            " >>\nstream\n\nendstream\nendobj\n";
  }
  MemoryResolver xref(file);
  LookupFilters filters;
  xref.filters = &filters;
  ErrorLog log;
  // The counter is reset before each outer fetch so each one's bound is checked alone.
  for (int outer = 1; outer <= 3; ++outer) {
    xref.fetches = 0;
    EXPECT_TRUE(xref.fetchObject(outer, 0).isStream());
    // The outermost fetch, the nested ones its budget allows, and the refused attempts
    // (at most two per entered fetch).
    EXPECT_LE(xref.fetches, 1 + 3 * kMaxNestedFetches) << outer;
  }
  // One report per outermost fetch that ran out, and each starts afresh.
  EXPECT_EQ(log.count("Too many objects fetched inside object 1 0"), 1u);
  EXPECT_EQ(log.count("Too many objects fetched inside object 3 0"), 1u);

  // A short chain stays within the budget and reads whole.
  MemoryResolver shortChain(file.substr(0, file.find("7 0 obj")));
  shortChain.filters = &filters;
  EXPECT_TRUE(shortChain.fetchObject(1, 0).isStream());
  // Objects 1 to 6 remain and object 7 is absent, which still counts one fetch; each level costs
  // itself plus two of the next, f(i) = 1 + 2 f(i+1), so f(6) = 3 and f(1) = 127.
  EXPECT_EQ(shortChain.fetches, (1 << 7) - 1);
}

// name labels the case in test output and in the generated test name; make builds the string whose
// str() is compared with expected.
struct StringCase {
  const char* name;
  std::function<CPDFString()> make;
  std::string expected;
};

// Lets gtest print a row by its name rather than by its bytes.
void PrintTo(const StringCase& c, std::ostream* os) {
  *os << c.name;
}

class StringTable : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringTable, Operations) {
  EXPECT_EQ(GetParam().make().str(), GetParam().expected);
}

// Test names come from each row's name, so those must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Ops, StringTable,
    ::testing::Values(
        StringCase{"FromIntZero", [] { return CPDFString::fromInt(0); }, "0"},
        StringCase{"FromIntNegative", [] { return CPDFString::fromInt(-2147483647 - 1); },
                   "-2147483648"},
        StringCase{"AppendKinds",
                   [] {
                     CPDFString s("ab");
                     // "ab" + NUL + "c" + "de" + the first 2 bytes of "fgh" gives the 8 bytes
                     // expected.
                     s.append('\0').append(CPDFString("c")).append("de").append("fgh", 2);
                     return s;
                   },
                   std::string("ab\0cdefg", 8)},
        StringCase{"InsertAndClamp",
                   [] {
                     CPDFString s("ace");
                     // "ace" becomes "abce", then "abcde"; position 99 is past the end and clamps
                     // to appending "!".
                     s.insert(1, 'b').insert(3, "d").insert(99, "!");
                     return s;
                   },
                   "abcde!"},
        StringCase{"EraseAndClamp",
                   [] {
                     CPDFString s("abcdef");
                     // "abcdef" becomes "adef", then erasing 99 from 2 stops at the end giving
                     // "ad", and a start of 50 changes nothing.
                     s.erase(1, 2).erase(2, 99).erase(50, 1);
                     return s;
                   },
                   "ad"},
        StringCase{"UpperLowerTouchLettersOnly",
                   [] {
                     // The byte 0xe9 is outside ASCII and, like "1" and "-", keeps its value
                     // through both case changes.
                     CPDFString s(std::string_view("aB1-\xe9", 5));
                     // up is its own copy, so lowering s afterwards leaves up in capitals.
                     CPDFString up = s;
                     up.toUpper();
                     s.toLower();
                     return up.append("|").append(s);
                   },
                   std::string("AB1-\xe9|ab1-\xe9")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
