// Every value a document (or its file name) brings into a site, set to hostile text, in every
// place the writers put it. Whatever the value, each written file stays valid UTF-8, gains no
// markup (its count of "<" and of script elements is that of a plain value), keeps one style
// rule per line, links only to allowed addresses, and its bookmark data lines stay well-formed
// script calls with whole page numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "html/BookmarkPage.h"
#include "html/FramesetPage.h"
#include "html/HtmlText.h"
#include "html/NavigationPage.h"
#include "html/PageIndexPage.h"
#include "html/PageWriter.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

// Each value is tried in every place in kPlaces. The set covers markup, quote and script
// breakouts, CSS rule breakers, schemes hidden by control characters, case or whitespace,
// malformed UTF-8, CR LF, format specifiers, ready-made entities and a 5000-character run of "<".
const std::string kHostile[] = {
    "<script>alert(1)</script>",
    "\"><img src=x onerror=alert(1)>",
    "'); alert(1); //",
    "\\\"); alert(1); //",
    "</style><script>alert(1)</script>",
    "Arial(;}",
    "a/*b[c]",
    "-->\n<!--",
    "java\x7Fscript:alert(1)",
    " \x01JAVASCRIPT:alert(1)",
    "java\tscript:alert(1)",
    "data:text/html,<script>alert(1)</script>",
    "vbscript:msgbox(1)",
    "\xED\xA0\x80 lone surrogate",
    "stray \xFF\xFE bytes \xC0\xAF",
    "line\r\nbreak",
    "a <>,5 b",
    "\xE2\x80\xA8 line separator",
    "%s%n%d",
    "&amp;&lt;",
    "\\u003Cscript\\x3E",
    std::string(5000, '<'),
};

// Where a value goes: it changes the options, the document name, the page, its links or the
// outline of one site.
struct Site {
  // The defaults make a plain site. Each setter in kPlaces changes a single field, so any
  // difference from the baseline comes from that value.
  ConvertOptions options;
  std::string documentName = "report";
  std::u16string pageText = u"Text";
  std::string fontName = "Arial";
  // The default link is an allowed http address, so the plain page carries one area element that a
  // refused address can remove.
  PDFLinkTarget linkTarget = PDFUriTarget{"http://example.com/"};
  PDFOutline outline = {item("Intro", 2)};

  // Builds an outline entry that points at a whole page, with no further destination detail.
  static PDFOutlineItem item(std::string title, int32_t page) {
    PDFOutlineItem entry;
    entry.title = std::move(title);
    entry.destination = PDFPageTarget{page, std::nullopt};
    return entry;
  }
};

// Widens each byte on its own to one UTF-16 unit using its unsigned value, so 0xFF becomes U+00FF
// rather than a negative char. Malformed UTF-8 therefore reaches the page text as Latin-1
// characters.
std::u16string latin1(const std::string& value) {
  std::u16string text;
  for (char c : value) {
    text += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  return text;
}

// Each setter writes the value into one Site field. The map's sorted keys fix the order in which
// places run.
const std::map<std::string, std::function<void(Site&, const std::string&)>> kPlaces = {
    {"page text", [](Site& s, const std::string& v) { s.pageText = latin1(v); }},
    {"font name", [](Site& s, const std::string& v) { s.fontName = v; }},
    {"custom title",
     [](Site& s, const std::string& v) {
       // outputTitle 1 makes the writers use customTitle. With 0 they take the document name
       // instead, as SitePagesTest shows.
       s.options.outputTitle = 1;
       s.options.customTitle = v;
     }},
    {"document name", [](Site& s, const std::string& v) { s.documentName = v; }},
    {"keywords", [](Site& s, const std::string& v) { s.options.keywords = v; }},
    {"link address", [](Site& s, const std::string& v) { s.linkTarget = PDFUriTarget{v}; }},
    {"other file link",
     [](Site& s, const std::string& v) {
       // Sends the value down the other-file link path rather than the URI one.
       s.linkTarget = PDFFileTarget{v, false, std::nullopt};
     }},
    {"bookmark title",
     [](Site& s, const std::string& v) {
       // Here the hostile title goes on a top entry that has a child, and the next place puts it
       // on the child. The value thus appears on entries both with and without children.
       s.outline = {Site::item(v, 2)};
       s.outline[0].children.push_back(Site::item("Child", 3));
     }},
    {"bookmark child title",
     [](Site& s, const std::string& v) {
       s.outline = {Site::item("Top", 1)};
       s.outline[0].children.push_back(Site::item(v, 3));
     }},
};

// Writes all five site files for one Site into dir with the page range 1 to 2 and returns their
// text keyed by file name. The same dir is reused, so each call overwrites the previous site's
// files.
std::map<std::string, std::string> writeSite(const Site& site, const std::filesystem::path& dir) {
  ConvertOptions options = site.options;
  // Set on a copy, so every site, plain or hostile, is written with the same settings and the Site
  // stays untouched.
  options.ignoreImages = 1;
  EXPECT_TRUE(WriteFramesetPage(options, dir, site.documentName, 1, 2).ok());
  EXPECT_TRUE(WritePageIndexPage(options, dir, site.documentName, 1, 2).ok());
  EXPECT_TRUE(WriteNavigationPage(options, dir, site.documentName, 1, 2).ok());
  EXPECT_TRUE(WriteBookmarkPage(options, site.outline, dir, site.documentName, 1, 2).ok());
  PDFTextItem glyph;
  glyph.x = 10;
  glyph.y = 20;
  glyph.text = site.pageText;
  glyph.count = 1;
  glyph.advance = 7;
  glyph.size = 12;
  glyph.fontName = site.fontName;
  PDFPageRecord record;
  record.width = 100;
  record.height = 100;
  record.pageNumber = 1;
  record.items.push_back(PDFPageItem::text(glyph));
  // One link area over the glyph carries the site's link target. An address the writer refuses
  // yields no area element.
  const PDFLinkAreaList links = {{0, 10, 0, 10, site.linkTarget}};
  PageWriterState state;
  EXPECT_TRUE(
      WritePageFile(state, options, record, &links, dir / "pg_0001.htm", dir / "pg_0001.png", 1)
          .ok());
  std::map<std::string, std::string> files;
  for (const char* name :
       {"index.htm", "pg_index.htm", "pg_nav.htm", "pg_bmark.htm", "pg_0001.htm"}) {
    files[name] = test::readFile(dir / name);
  }
  return files;
}

// Counts case-insensitively by lowercasing a copy, so "<SCRIPT" counts as "<script". Searching on
// from pos + 1 counts overlapping matches, so "<<" occurs twice in "<<<".
size_t countOf(const std::string& text, std::string_view what) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t count = 0;
  for (size_t pos = lower.find(what); pos != std::string::npos; pos = lower.find(what, pos + 1)) {
    ++count;
  }
  return count;
}

// Splits the text between the first begin and the next end into CRLF-separated lines. It returns
// nothing when begin is missing, and runs to the end of the text when end is missing, because stop
// is then npos.
std::vector<std::string> linesBetween(const std::string& text, std::string_view begin,
                                      std::string_view end) {
  std::vector<std::string> lines;
  size_t pos = text.find(begin);
  if (pos == std::string::npos) {
    return lines;
  }
  pos += begin.size();
  const size_t stop = text.find(end, pos);
  while (pos < stop) {
    const size_t next = std::min(text.find("\r\n", pos), stop);
    lines.push_back(text.substr(pos, next - pos));
    // Steps over the two bytes of the CRLF. Once pos passes stop, the loop ends.
    pos = next + 2;
  }
  return lines;
}

// A JavaScript string literal in double quotes starting at pos, with only escaped quotes
// inside; returns the position after it, or npos.
size_t skipJsString(const std::string& line, size_t pos) {
  if (pos >= line.size() || line[pos] != '"') {
    return std::string::npos;
  }
  for (++pos; pos < line.size(); ++pos) {
    // A backslash skips the following character, so an escaped quote never ends the literal.
    if (line[pos] == '\\') {
      ++pos;
    } else if (line[pos] == '"') {
      return pos + 1;
    } else if (line[pos] == '\n' || line[pos] == '\r') {
      return std::string::npos;
    }
  }
  return std::string::npos;
}

// Requires a non-empty string of ASCII digits only, so "", "-1" and "2.5" all fail.
bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// root1 = insFld(root0, gFld("...", "2")) or insDoc(root0, gLnk(2,"...", "2"))
bool isDataLine(const std::string& line) {
  size_t pos = 0;
  // The offsets 9 and 7 step over ", gLnk(2," and ", gFld(" to land on the title's opening quote.
  // pos stays 0 when the line has neither prefix, which the next check treats as failure.
  if (line.starts_with("insDoc(root")) {
    pos = line.find(", gLnk(2,");
    pos = pos == std::string::npos ? pos : pos + 9;
  } else if (line.starts_with("root")) {
    pos = line.find(", gFld(");
    pos = pos == std::string::npos ? pos : pos + 7;
  }
  if (pos == 0 || pos == std::string::npos) {
    return false;
  }
  pos = skipJsString(line, pos);
  // The page must follow the title as a quoted string. For insDoc(root1, gLnk(2,"Child", "3")),
  // the text after the title is , "3")), which gives the digits 3 and the tail "")).
  if (pos == std::string::npos || line.compare(pos, 3, ", \"") != 0) {
    return false;
  }
  const size_t close = line.find('"', pos + 3);
  return close != std::string::npos && isDigits(line.substr(pos + 3, close - pos - 3)) &&
         line.substr(close) == "\"))";
}

TEST(HostileValuesTest, DocumentValuesStayText) {
  test::ScratchDir dir("qv-html-hostile");
  // Setting the same place to "plain" gives the baseline counts that the hostile values are
  // measured against.
  for (const auto& [place, set] : kPlaces) {
    Site plain;
    set(plain, "plain");
    const auto baseline = writeSite(plain, dir.path());
    for (const std::string& value : kHostile) {
      Site site;
      set(site, value);
      const auto files = writeSite(site, dir.path());
      const std::string where = place + " = " + value.substr(0, 60);
      for (const auto& [name, text] : files) {
        SCOPED_TRACE(where + " in " + name);
        // ToValidUtf8 leaves valid UTF-8 unchanged, so equality means the file was already valid.
        EXPECT_EQ(ToValidUtf8(text), text);
        EXPECT_LE(countOf(text, "<"), countOf(baseline.at(name), "<"));  // a refused link has none
        EXPECT_EQ(countOf(text, "<script"), countOf(baseline.at(name), "<script"));
      }
      const std::string& page = files.at("pg_0001.htm");
      // One rule per line in the page's style block: a face name cannot end a rule.
      for (const std::string& line :
           linesBetween(page, "<style type=\"text/css\">\r\n<!--\r\n", "-->")) {
        // Each line must be a class or anchor rule with exactly one "{" and a closing "}". A font
        // name that escaped its quoting would add a brace or break the line.
        EXPECT_TRUE((line.starts_with(".ft") || line.starts_with("A:")) && line.ends_with("}") &&
                    countOf(line, "{") == 1)
            << where << ": " << line;
      }
      for (size_t pos = page.find("<area href=\""); pos != std::string::npos;
           pos = page.find("<area href=\"", pos + 1)) {
        const std::string href = page.substr(pos + 12, page.find('"', pos + 12) - pos - 12);
        // An href passes if it is a page file, an http or https address, or has no scheme: either
        // no colon, or a colon after the first "/", "?", "#" or "&". find_first_of gives npos when
        // none of those occur, so a colon with none of them after it fails.
        EXPECT_TRUE(href.starts_with("pg_") || href.starts_with("http://") ||
                    href.starts_with("https://") || href.find(':') == std::string::npos ||
                    href.find(':') > href.find_first_of("/?#&"))
            << where << ": " << href;
      }
      // Reading starts right after "root0 = gFld(", so the first piece is the rest of the root
      // line, which begins with a quote.
      for (const std::string& line :
           linesBetween(files.at("pg_bmark.htm"), "root0 = gFld(", "</script>")) {
        if (!line.starts_with("\"")) {  // the root line's remainder
          EXPECT_TRUE(isDataLine(line)) << where << ": " << line.substr(0, 200);
        }
      }
    }
  }
}

}  // namespace
}  // namespace qv
