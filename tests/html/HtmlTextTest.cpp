/*
 * Checks the text helpers the writers use for each place a value can land: HTML text and attribute
 * escaping, JavaScript string escaping, CSS font-family quoting, keyword meta text, UTF-16 to
 * UTF-8 conversion with a byte bound, the link scheme check and colour formatting. Each test
 * compares a helper's output with exact expected strings, so the cases also serve as the helpers'
 * rules.
 */
#include "html/HtmlText.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(HtmlTextTest, EscapesForEachPlace) {
  // Text escaping leaves ' alone, while the attribute form turns it into &#39;.
  EXPECT_EQ(EscapeHtmlText("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
  EXPECT_EQ(EscapeHtmlAttribute("a\"b'c&"), "a&quot;b&#39;c&amp;");
  // NUL and \x01 are dropped and the tab is kept. The explicit length 8 keeps the embedded NUL
  // inside the string.
  EXPECT_EQ(EscapeHtmlText(std::string("x\0y\x01z\tw", 8)), "xyz\tw");
  // Besides the quote and backslash escapes, < and > become \x3C and \x3E, so "</script>" cannot
  // close the script element. A newline becomes \n.
  EXPECT_EQ(EscapeJsString("a\\\"b'</script>\n"), "a\\\\\\\"b\\'\\x3C/script\\x3E\\n");
  EXPECT_EQ(EscapeJsString("\xE2\x80\xA8"), "\\u2028");
}

TEST(HtmlTextTest, FontFamiliesAreQuotedCssStrings) {
  struct Case {
    const char* name;
    const char* family;
  };
  // A quote or backslash gets a backslash. < and > become CSS hex escapes with a trailing space
  // that ends the escape, as in \3C . A newline becomes \A and DEL becomes \7F .
  const Case cases[] = {
      {"Times New Roman", "\"Times New Roman\""},
      {"Arial(", "\"Arial(\""},
      {"Arial)[x]/*", "\"Arial)[x]/*\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"Arial;}</style><b>", "\"Arial;}\\3C /style\\3E \\3C b\\3E \""},
      {"line\nbreak\x7F", "\"line\\A break\\7F \""},
      {"", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CssFontFamily(c.name), c.family) << c.name;
  }
}

TEST(HtmlTextTest, KeywordsBecomeValidUtf8) {
  ConvertOptions options;
  options.keywords =
      "a\xED\xA0\x80"
      "b\xFF\"";  // a lone surrogate and a stray byte
  // Invalid input is read byte by byte as Latin-1: \xED becomes C3 AD, \xA0 becomes C2 A0, \x80
  // becomes C2 80 and \xFF becomes C3 BF. The quote then becomes &quot; for the attribute.
  EXPECT_EQ(KeywordMetaText(options),
            "\n<meta name=\"keywords\" content=\"a\xC3\xAD\xC2\xA0\xC2\x80"
            "b\xC3\xBF&quot;\">\n");
  options.keywords.clear();
  // Empty keywords give no meta element at all.
  EXPECT_EQ(KeywordMetaText(options), "");
}

TEST(HtmlTextTest, Utf16ToUtf8) {
  EXPECT_EQ(Utf16ToUtf8(u"Caf\u00e9", 15), "Caf\xC3\xA9");
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600", 15), "\xF0\x9F\x98\x80");
  // A lone high surrogate becomes U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)), 15), "\xEF\xBF\xBD");
  // The byte bound cuts between whole characters only.
  EXPECT_EQ(Utf16ToUtf8(u"\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac", 15),
            "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
  // Seventeen ASCII characters are cut to 15 bytes. In the euro case above, 5 three-byte
  // characters fill exactly 15 bytes and no part of the sixth is kept.
  EXPECT_EQ(Utf16ToUtf8(u"abcdefghijklmnopq", 15), "abcdefghijklmno");
}

TEST(HtmlTextTest, InvalidUtf8IsReadAsLatin1) {
  EXPECT_EQ(ToValidUtf8("Caf\xC3\xA9"), "Caf\xC3\xA9");
  EXPECT_EQ(ToValidUtf8("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(ToValidUtf8("\xC0\xAF"), "\xC3\x80\xC2\xAF");  // overlong form
  EXPECT_EQ(ToValidUtf8("\xE2\x82"), "\xC3\xA2\xC2\x82");  // truncated sequence
}

// Only relative references and the schemes http, https, mailto, ftp and file pass, decided
// on the text as it is written into the page.
TEST(HtmlTextTest, LinkTargetsNeedAnAllowedScheme) {
  struct Case {
    std::string_view target;
    bool safe;
  };
  // "./a:b" and "file.pdf#javascript:x" pass because a "/" or "#" comes before the colon, so the
  // text before the colon is no scheme. ":x" passes with an empty scheme.
  const Case cases[] = {
      {"http://example.com/", true},
      {"pg_0003.htm", true},
      {"mailto:a@b.c", true},
      {"HTTPS://example.com/", true},
      {"ftp://example.com/", true},
      {"file:///tmp/a.htm", true},
      {"//example.com/a", true},
      {"./a:b", true},
      {":x", true},
      {"pg_0003.htm#x:y", true},
      {"", true},
      {"actionGoToR:other.pdf", false},
      {"tel:123", false},
      {"java\x7Fscript:alert(1)", false},  // the escaping drops the DEL
      {std::string_view("java\0script:alert(1)", 20), false},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {" \tjava\nscript:alert(1)", false},
      {"vbscript:msgbox", false},
      {"DATA:text/html,<b>", false},
      {"file.pdf#javascript:x", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeLinkTarget(c.target), c.safe) << c.target;
  }
}

TEST(HtmlTextTest, Colours) {
  // 16711731 is 0xFF0033. The bytes come out low byte first, as 33 00 FF, in upper case. The lower
  // form does the same, so 0xABCDEF gives efcdab.
  EXPECT_EQ(HexColorUpper(16711731), "3300FF");
  EXPECT_EQ(HexColorLower(0x00ABCDEF), "efcdab");
}

}  // namespace
}  // namespace qv
