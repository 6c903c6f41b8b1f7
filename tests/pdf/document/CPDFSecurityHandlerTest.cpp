/*
 * Tests the standard security handler. Most files are encrypted by the qpdf command-line tool; the
 * others carry Encrypt dictionaries written by hand. encryptedFixture writes a plain one-page file
 * to a scratch directory, runs qpdf on it and returns the output path, or an empty path when qpdf
 * fails, which each caller turns into an assertion failure. The parameterised suite checks each
 * revision and password combination: whether the file opens, whether the owner password was
 * accepted, the four permission answers, and that both the page string and the content stream
 * decrypt. Other tests cover revision 6 keys over fresh salts, clear metadata, malformed
 * dictionaries and unsupported handlers.
 */
#include "pdf/document/CPDFSecurityHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "DocumentTestUtil.h"
#include "pdf/core/CPDFDict.h"
#include "pdf/core/CPDFStream.h"
#include "pdf/core/ErrorReport.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

using test::onePage;
using test::PdfFixture;

// This is the string as it reads after decryption; in the file its brackets are backslash-escaped,
// as written in encryptedFixture.
const char* kSecret = "Secret text (with brackets)";
const char* kContent = "BT /F1 12 Tf (Hello) Tj ET";

// A one-page file with a string in the page and an uncompressed content stream, encrypted
// by qpdf with `encryptArgs` (the reference tool writes the encrypted files).
std::filesystem::path encryptedFixture(const test::ScratchDir& dir, const std::string& name,
                                       const std::string& encryptArgs) {
  // The extra page entries add the secret string and point /Contents at object 4, which is the
  // stream added next.
  PdfFixture pdf =
      onePage("/QvText (" + std::string("Secret text \\(with brackets\\)") + ") /Contents 4 0 R");
  pdf.add(PdfFixture::stream("", kContent));
  const auto plain = pdf.write(dir / "plain.pdf");
  const auto out = dir / name;
  // --compress-streams=n keeps the content uncompressed, so the decrypted bytes compare directly
  // with kContent. stderr is discarded, and a nonzero exit leads to the empty path returned below.
  const std::string command = "qpdf --allow-weak-crypto --compress-streams=n --encrypt " +
                              encryptArgs + " -- " + plain.string() + " " + out.string() +
                              " 2>/dev/null";
  if (std::system(command.c_str()) != 0) {
    return {};
  }
  return out;
}

// owner and user are the passwords handed to CPDFDocument, with nullopt meaning none. opens and
// ownerOk are the expected outcomes, and allowed is read only when the file opens.
struct OpenCase {
  const char* name;
  const char* encryptArgs;
  std::optional<std::string> owner;
  std::optional<std::string> user;
  bool opens;
  bool ownerOk;
  const char* message;  // a report expected once, or ""
  bool allowed[4];      // print, change, copy, annotate as answered (owner password honoured)
};

// encryptArgs follows qpdf's --encrypt order: user password, owner password, key length, then
// restrictions. Opening with the owner password answers every permission true. A wrong owner
// password with the right user password still opens, logs a report and keeps the user's
// permissions.
const OpenCase kOpenCases[] = {
    {"R2User",
     "view master 40 --print=n --modify=n",
     {},
     "view",
     true,
     false,
     "",
     {false, false, true, true}},
    {"R2Owner",
     "view master 40 --print=n --modify=n",
     "master",
     {},
     true,
     true,
     "",
     {true, true, true, true}},
    {"R2WrongUser", "view master 40", {}, "wrong", false, false, "Incorrect password", {}},
    {"R2NoPassword", "view master 40", {}, {}, false, false, "Incorrect password", {}},
    {"R2WrongOwnerRightUser",
     "view master 40",
     "wrong",
     "view",
     true,
     false,
     "Incorrect owner password",
     {true, true, true, true}},
    {"R3User",
     "view master 128 --use-aes=n --print=none --extract=n",
     {},
     "view",
     true,
     false,
     "",
     {false, true, false, true}},
    {"R3Owner",
     "view master 128 --use-aes=n --print=none --extract=n",
     "master",
     {},
     true,
     true,
     "",
     {true, true, true, true}},
    {"R3EmptyUserNoPassword",
     "\"\" master 128 --use-aes=n --modify=none",
     {},
     {},
     true,
     false,
     "",
     {true, false, true, false}},
    {"R3BothEmpty", "\"\" \"\" 128 --use-aes=n", {}, {}, true, true, "", {true, true, true, true}},
    {"V4Rc4User",
     "view master 128 --use-aes=n --force-V4 --print=none",
     {},
     "view",
     true,
     false,
     "",
     {false, true, true, true}},
    {"Aes128User",
     "view master 128 --use-aes=y --extract=n",
     {},
     "view",
     true,
     false,
     "",
     {true, true, false, true}},
    {"Aes128Owner",
     "view master 128 --use-aes=y --extract=n",
     "master",
     {},
     true,
     true,
     "",
     {true, true, true, true}},
    {"Aes256User",
     "view master 256 --modify=none",
     {},
     "view",
     true,
     false,
     "",
     {true, false, true, false}},
    {"Aes256Owner",
     "view master 256 --modify=none",
     "master",
     {},
     true,
     true,
     "",
     {true, true, true, true}},
    {"Aes256Wrong", "view master 256", {}, "View", false, false, "Incorrect password", {}},
    {"Aes256R5",
     "view master 256 --force-R5",
     {},
     "view",
     true,
     false,
     "",
     {true, true, true, true}},
    // Revisions 2 to 4 hash the one-byte encoding of a password typed as UTF-8.
    {"R3Latin1",
     "p\xc3\xa4ss m\xc3\xa4ster 128 --use-aes=n",
     {},
     "p\xc3\xa4ss",
     true,
     false,
     "",
     {true, true, true, true}},
    {"R3Latin1Owner",
     "p\xc3\xa4ss m\xc3\xa4ster 128 --use-aes=n",
     "m\xc3\xa4ster",
     {},
     true,
     true,
     "",
     {true, true, true, true}},
    // Revisions 5 and 6 take passwords as UTF-8.
    {"Aes256Utf8",
     "p\xc3\xa4ssw\xc3\xb6rt master 256",
     {},
     "p\xc3\xa4ssw\xc3\xb6rt",
     true,
     false,
     "",
     {true, true, true, true}},
    {"Aes256ClearMetadata",
     "view master 256 --cleartext-metadata",
     {},
     "view",
     true,
     false,
     "",
     {true, true, true, true}},
};

// Test logs name a case by its name rather than by its bytes.
void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << c.name;
}

class EncryptedFile : public ::testing::TestWithParam<OpenCase> {};

// The document is built directly from the fixture path, so failures come from the security handler
// rather than from test helpers.
TEST_P(EncryptedFile, OpensDecryptsAndAnswersPermissions) {
  const OpenCase& c = GetParam();
  test::ScratchDir dir("qv-security");
  const auto path = encryptedFixture(dir, "enc.pdf", c.encryptArgs);
  ASSERT_FALSE(path.empty()) << "qpdf could not write the fixture";
  ErrorLog log;
  CPDFDocument doc(path.string(), c.owner, c.user);
  ASSERT_EQ(doc.ok(), c.opens);
  if (*c.message) {
    EXPECT_EQ(log.count(c.message), 1u);
  }
  // Refused cases must be classed as WrongPassword, with a reason that mentions the password;
  // nothing else is checked for them.
  if (!c.opens) {
    EXPECT_EQ(doc.encryptionFailure(), EncryptionFailure::WrongPassword);
    EXPECT_NE(doc.failureReason().find("password"), std::string::npos);
    return;
  }
  EXPECT_TRUE(doc.getXRef()->isEncrypted());
  EXPECT_EQ(doc.getXRef()->ownerPasswordOk(), c.ownerOk);
  EXPECT_EQ(doc.canPrint(), c.allowed[0]);
  EXPECT_EQ(doc.canChange(), c.allowed[1]);
  EXPECT_EQ(doc.canCopy(), c.allowed[2]);
  EXPECT_EQ(doc.canAnnotate(), c.allowed[3]);

  CPDFPage* page = doc.getCatalog()->getPage(1);
  ASSERT_NE(page, nullptr);
  // The page dictionary's string goes through string decryption, while the contents below go
  // through stream decryption, so both paths are covered.
  const CPDFObject pageObj = doc.getXRef()->fetchObject(3, 0);
  const std::optional<CPDFString> text = pageObj.getDict()->lookupString("QvText");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->view(), kSecret);
  const CPDFObject contents = page->contents();
  ASSERT_TRUE(contents.isStream());
  CPDFStream* stream = contents.getStream();
  // The stream is read, closed and reset, then read again, and both reads must give the same plain
  // text.
  stream->reset();
  const std::string first = stream->readAll(1000);
  stream->close();
  stream->reset();
  const std::string second = stream->readAll(1000);
  stream->close();
  EXPECT_EQ(first, kContent);
  EXPECT_EQ(second, kContent);  // a reset restarts the key stream
}

INSTANTIATE_TEST_SUITE_P(Qpdf, EncryptedFile, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The revision 6 hash runs a number of rounds that depends on its data; qpdf picks new salts
// for every file, so a few dozen files reach the rounds where an off-by-one in the stopping
// rule shows (about one key in ten came out wrong with it).
TEST(CPDFSecurityHandler, Aes256KeysOfManyFiles) {
  // Each pass runs qpdf again on the same name, so every file has fresh salts. Both the owner-only
  // and the user-only open are tried on each.
  test::ScratchDir dir("qv-security-r6");
  for (int i = 0; i < 24; ++i) {
    SCOPED_TRACE(i);
    const auto path = encryptedFixture(dir, "r6.pdf", "view master 256");
    ASSERT_FALSE(path.empty()) << "qpdf could not write the fixture";
    for (const bool owner : {true, false}) {
      ErrorLog log;
      CPDFDocument doc(path.string(), owner ? std::optional<std::string>("master") : std::nullopt,
                       owner ? std::nullopt : std::optional<std::string>("view"));
      ASSERT_TRUE(doc.ok());
      EXPECT_EQ(doc.getXRef()->ownerPasswordOk(), owner);
      // Perms decrypts to P only with the right file key.
      EXPECT_EQ(log.countContaining("Perms"), 0u);
    }
  }
}

// With EncryptMetadata false the metadata stream stays in clear while the rest is
// encrypted; the key of revision 4 also depends on the flag.
TEST(CPDFSecurityHandler, ClearMetadataIsReadAsItIs) {
  // Four settings are tried: AES-128, RC4 forced to V4, and AES-256 with cleartext metadata, then
  // AES-256 without it as the control.
  const std::string xmp = "<x:xmpmeta>clear</x:xmpmeta>";
  for (const char* args : {"view master 128 --use-aes=y --cleartext-metadata",
                           "view master 128 --use-aes=n --force-V4 --cleartext-metadata",
                           "view master 256 --cleartext-metadata", "view master 256"}) {
    SCOPED_TRACE(args);
    test::ScratchDir dir("qv-security-meta");
    PdfFixture pdf;
    pdf.add("<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>");
    pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.add("<< /Type /Page /Parent 2 0 R /QvText (secret) >>");
    pdf.add(PdfFixture::stream("/Type /Metadata /Subtype /XML", xmp));
    const auto plain = pdf.write(dir / "plain.pdf");
    const auto out = dir / "enc.pdf";
    const std::string command = "qpdf --allow-weak-crypto --compress-streams=n --encrypt " +
                                std::string(args) + " -- " + plain.string() + " " + out.string() +
                                " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "qpdf could not write the fixture";
    // The raw XMP bytes must appear in the written file exactly when cleartext metadata was
    // requested, which shows that qpdf left it unencrypted.
    const bool clear = std::string(args).find("cleartext") != std::string::npos;
    EXPECT_EQ(test::readFile(out).find(xmp) != std::string::npos, clear);
    CPDFDocument doc(out.string(), std::nullopt, std::string("view"));
    ASSERT_TRUE(doc.ok());
    // The handler's encryptMetadata flag is the inverse of the cleartext request.
    EXPECT_EQ(doc.getXRef()->encryption().encryptMetadata, !clear);
    // qpdf may renumber the objects: the metadata is found from the catalog.
    CPDFCrossRef& xref = *doc.getXRef();
    const CPDFObject catalog = xref.fetchObject(xref.getRootNum(), xref.getRootGen());
    const CPDFObject meta = catalog.dictLookup("Metadata");
    ASSERT_TRUE(meta.isStream());
    meta.getStream()->reset();
    EXPECT_EQ(meta.getStream()->readAll(1000), xmp);
    // The page is reached through the catalog too, and its string must still decrypt in every
    // setting.
    const CPDFObject page = catalog.dictLookup("Pages").dictLookup("Kids").arrayGet(0);
    EXPECT_EQ(page.dictLookup("QvText").getString().view(), "secret");
  }
}

// Fixed O and U values shared by every hand-written dictionary. Only ShortO replaces O.
const char* kO = "<5707f7978844c2d6230b737e3295a2e9c945fcc46569f8339661c0a4264ceaa0>";
const char* kU = "<a8fc291a1fb00f10fd255b84e39e5b0cc840d80973c478570af871f5a552bcfa>";

// Encryption dictionaries written by hand (O and U of a revision 2 file whose user password
// is "view"), each broken in one way.
struct DictCase {
  const char* name;
  const char* encrypt;
  const char* trailerExtra;
  const char* message;
  // Defaults to kO, so only cases that name their own O change it.
  const char* o = kO;
};

// The file ID added to the trailer. Cases drop it or replace it with integers to check that a
// missing or non-string ID is refused.
const char* kId = "/ID [<66d36a30a97e0f16f39955c6221e0c2a> <66d36a30a97e0f16f39955c6221e0c2a>]";

// Builds a V1, R2 dictionary with P -64 and the given O, adding the case's extra entries before
// the closing brackets.
std::string encryptDict(const std::string& entries, const char* o) {
  return std::string("<< /Filter /Standard /V 1 /R 2 /P -64 /O ") + o + " /U " + kU + " " +
         entries + " >>";
}

TEST(CPDFSecurityHandler, HandWrittenDictionaries) {
  // A Length of 40, or no Length at all, gives a 40-bit key. A Length of zero, 256 or a negative
  // value is refused, as is a missing ID, a non-string ID or a one-byte O.
  const DictCase cases[] = {
      {"LengthForty", "/Length 40", kId, ""},
      {"LengthAbsentIsFortyBits", "", kId, ""},
      {"LengthZero", "/Length 0", kId, "Weird encryption info"},
      {"LengthHuge", "/Length 256", kId, "Weird encryption info"},
      {"LengthNegative", "/Length -40", kId, "Weird encryption info"},
      {"NoId", "", "", "Weird encryption info"},
      {"IdNotString", "", "/ID [1 2]", "Weird encryption info"},
      {"ShortO", "", kId, "Weird encryption info", "<00>"},
  };
  for (const DictCase& c : cases) {
    SCOPED_TRACE(c.name);
    PdfFixture pdf = onePage();
    pdf.add(encryptDict(c.encrypt, c.o));
    pdf.trailerEntries(std::string("/Root 1 0 R /Encrypt 4 0 R ") + c.trailerExtra);
    ErrorLog log;
    auto doc = test::openBytes(pdf.build(), std::nullopt, std::string("view"));
    // A case opens only when it expects no report.
    EXPECT_EQ(doc->ok(), *c.message == 0);
    if (*c.message) {
      EXPECT_EQ(log.count(c.message), 1u);
    } else {
      // 40 bits divided by 8 gives a key of 5 bytes.
      EXPECT_EQ(doc->getXRef()->encryption().keyLength, 5u);
    }
  }
}

// Encryption the engine cannot read is refused with that reason, told apart from a wrong
// password and from damage.
TEST(CPDFSecurityHandler, UnknownHandlerAndUnsupportedVersions) {
  // message must appear both in the log and in failureReason, and failure classes the refusal.
  const struct {
    const char* encrypt;
    const char* message;
    EncryptionFailure failure;
  } cases[] = {
      {"<< /Filter /Other >>", "Unknown security handler 'Other'", EncryptionFailure::Unsupported},
      {"<< /Filter /Adobe.PubSec /V 4 /R 4 /SubFilter /adbe.pkcs7.s5 >>",
       "Unknown security handler 'Adobe.PubSec'", EncryptionFailure::Unsupported},
      {"<< /Filter 5 >>", "Unknown security handler '?\?\?'", EncryptionFailure::Unsupported},
      {"<< /Filter /Standard /V 5 /R 6 /P -4 /O (x) /U (y) >>", "Weird encryption info",
       EncryptionFailure::Damaged},
      {"<< /Filter /Standard /V 3 /R 3 /P -4 /O (x) /U (y) >>",
       "Unsupported version/revision (3/3) of Standard security handler",
       EncryptionFailure::Unsupported},
      {"<< /Filter /Standard /V 4 /R 4 /P -4 /O (x) /U (y) /CF << /StdCF << /CFM /Rot13 >> >> "
       "/StmF /StdCF /StrF /StdCF >>",
       "Unsupported crypt filter method 'Rot13'", EncryptionFailure::Unsupported},
      {"<< /Filter /Standard /V 4 /R 4 /P -4 /O (x) /U (y) /StmF /Missing >>",
       "Unknown crypt filter 'Missing'", EncryptionFailure::Unsupported},
  };
  for (const auto& c : cases) {
    PdfFixture pdf = onePage();
    pdf.add(c.encrypt);
    pdf.trailerEntries(std::string("/Root 1 0 R /Encrypt 4 0 R ") + kId);
    ErrorLog log;
    // No password is given, since each dictionary is refused before any password check.
    auto doc = test::openBytes(pdf.build());
    EXPECT_FALSE(doc->ok()) << c.encrypt;
    EXPECT_EQ(log.count(c.message), 1u) << c.encrypt;
    EXPECT_EQ(doc->encryptionFailure(), c.failure) << c.encrypt;
    EXPECT_NE(doc->failureReason().find(c.message), std::string::npos) << c.encrypt;
  }
}

TEST(CPDFSecurityHandler, UnencryptedFileAllowsEverything) {
  auto doc = test::openBytes(onePage().build());
  ASSERT_TRUE(doc->ok());
  EXPECT_FALSE(doc->getXRef()->isEncrypted());
  // Without encryption, every permission bit from bit 2 to bit 15 is set, and the low two bits
  // stay clear.
  EXPECT_EQ(doc->getXRef()->getPermissions(), 0xFFFC);
  EXPECT_TRUE(doc->canPrint(true) && doc->canChange(true) && doc->canCopy(true) &&
              doc->canAnnotate(true));
}

}  // namespace
}  // namespace qv
