// Every page of the corpus drawn by the engine, compared with independent engines: glyphs
// with PyMuPDF's characters, paths with mutool trace, images with PyMuPDF's image boxes and
// links with PyMuPDF's links. The oracle runs in the build (content_oracle.py); files the
// engine does not open yet are left out and come in by themselves once it does.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ContentOracle.h"

namespace qv {
namespace {

using test::CorpusFile;
using test::FileFacts;
using test::PageFacts;

// Files the oracle itself cannot read, with why.
const std::map<std::string, std::string> kOracleFailures = {
    {"fonts/pdfjs-ContentStreamCycleType3insideType3.pdf",
     "PyMuPDF overflows its stack on the Type 3 glyph procedures that draw each other"},
    {"damaged/pdfjs-Pages-tree-refs.pdf", "PyMuPDF refuses the cycle in the page tree"},
    {"damaged/qpdf-append-xref-loop.pdf",
     "PyMuPDF's repair of the looping cross-reference sections finds no pages; qpdf finds "
     "30, as the engine does"},
};

// Files whose image placements the engine does not report, with why.
const std::map<std::string, std::string> kImageDifferences = {
    {"images/pdfjs-jpx_smaskindata.pdf",
     "JPX images without a ColorSpace entry: the engine has no JPX decoder, so the colour "
     "space the codestream holds is unknown and the image is refused (Bad image parameters)"},
};

// The engine's facts of `file`, or null when it does not open it (a failure when the file is
// one the engine must open).
const FileFacts* ours(const CorpusFile& file) {
  static std::map<std::string, std::optional<FileFacts>> cache;
  auto it = cache.find(file.path);
  if (it == cache.end()) {
    it = cache.emplace(file.path, test::engineFacts(file)).first;
  }
  if (!it->second && test::expectedToOpen(file)) {
    ADD_FAILURE() << "the engine does not open " << file.path << ", which it must open";
  }
  return it->second ? &*it->second : nullptr;
}

// The oracle's facts of `file`, or null with the test failed or skipped for a named reason.
const FileFacts* theirs(const CorpusFile& file) {
  const auto& all = test::oracleFactsOf(file.path);
  auto it = all.find(file.path);
  if (it == all.end()) {
    ADD_FAILURE() << "no oracle answer for " << file.path;
    return nullptr;
  }
  if (!it->second.open || kOracleFailures.count(file.path)) {
    auto known = kOracleFailures.find(file.path);
    if (known == kOracleFailures.end()) {
      ADD_FAILURE() << "the oracle failed: " << it->second.error;
    }
    return nullptr;
  }
  return &it->second;
}

// Files whose glyphs differ from PyMuPDF's for a reason that is PyMuPDF's or the file's, not
// the engine's.
const std::map<std::string, std::string> kGlyphDifferences = {
    {"encrypted/qpdf-nontrivial-crypt-filter.pdf",
     "the attachment annotation's appearance stream selects /F1 but has no font resources: "
     "the engine takes F1 (Helvetica) from the page's resources, MuPDF a fallback font of "
     "its own whose widths differ, so the characters drift apart after the first ones"},
    {"fonts/pdfjs-issue11768_reduced.pdf",
     "the string starts with the bytes E0 E0 E0, which break off the embedded CMap's "
     "three-byte codespace range: the engine reads them as one code of CID 0 that advances "
     "by the default width, as the PDF standard says; MuPDF gives them no advance, so its "
     "two characters sit one width to the left of the engine's"},
};

// Files whose paths differ from mutool trace's for a reason outside the interpreter.
const std::map<std::string, std::string> kPathDifferences = {
    {"filters/pdfjs-SimFang-variant.pdf",
     "a Type 3 glyph procedure fills a path; MuPDF runs the procedure and traces the fill, the "
     "engine never runs Type 3 glyph procedures (their characters reach the device as glyphs)"},
};

// Whether `part` is found in `whole` in order, each path matched by one of the same kind with
// a box within 1 point, and the paths of `whole` left over pass `extra`. Returns how many of
// `part` were found before the first that was not.
template <typename Extra>
size_t foundInOrder(const std::vector<test::PageFacts::Path>& part,
                    const std::vector<test::PageFacts::Path>& whole, Extra extra, bool* ok) {
  size_t i = 0;
  *ok = true;
  for (const auto& w : whole) {
    if (i < part.size() && part[i].kind == w.kind && part[i].box.near(w.box, 1.0)) {
      ++i;
    } else if (!extra(w)) {
      *ok = false;
    }
  }
  *ok = *ok && i == part.size();
  return i;
}

// Pages whose paths match the oracle's: the same paths in the same order, each of the same
// kind with a box within 1 point. Two rules for how MuPDF traces:
// - On a page where mutool traced a shading, the engine's extra fills are allowed: it paints
//   a shading (by "sh" or as a shading pattern's fill) as many solid fills (bands, rings,
//   grid cells, mesh pieces) where mutool traces one fill_shade. Every path of the oracle
//   must still be found among the engine's, in order.
// - On a page where MuPDF drew an annotation with an appearance it made itself (the file
//   has none for it; the engine draws only the appearance streams a file holds), the
//   oracle's extra paths are allowed: the engine's paths must all be found among the
//   oracle's, in order.
size_t pagesWithSamePaths(const FileFacts& a, const FileFacts& b, const std::string& path,
                          size_t* compared) {
  size_t matching = 0;
  for (size_t p = 0; p < a.pages.size(); ++p) {
    ++*compared;
    const auto& x = a.pages[p].paths;
    const auto& y = b.pages[p].paths;
    const bool shaded = b.pages[p].shaded;
    const bool made = b.pages[p].madeAppearances;
    bool ok;
    size_t i;
    if (shaded && !made) {
      i = foundInOrder(
          y, x, [](const test::PageFacts::Path& w) { return w.kind == 'f'; }, &ok);
    } else {
      i = foundInOrder(
          x, y, [made](const test::PageFacts::Path&) { return made; }, &ok);
    }
    matching += ok;
    if (!ok && !path.empty()) {
      std::printf("paths %s page %zu: %zu, oracle %zu; first difference at path %zu", path.c_str(),
                  p + 1, x.size(), y.size(), i);
      auto show = [](const char* who, const test::PageFacts::Path& d) {
        std::printf("; %s %c %.2f %.2f %.2f %.2f", who, d.kind, d.box.x0, d.box.y0, d.box.x1,
                    d.box.y1);
      };
      // The page's rule decides which side's path i is the first not found.
      if (i < x.size() && !(shaded && !made)) {
        show("engine", x[i]);
      }
      if (i < y.size() && !made) {
        show("oracle", y[i]);
      }
      std::printf("\n");
    }
  }
  return matching;
}

// The four comparisons of one file, each on the facts both sides found once.
void compareGlyphs(const CorpusFile& file, const FileFacts& mine, const FileFacts& other) {
  size_t all = 0, found = 0;
  std::string misses;  // the first characters not found, with what the engine has nearest
  for (size_t p = 0; p < mine.pages.size(); ++p) {
    all += other.pages[p].glyphs.size();
    std::vector<PageFacts::Glyph> missed;
    found += test::matchGlyphs(other.pages[p].glyphs, mine.pages[p].glyphs, 1.0, &missed);
    for (size_t i = 0; i < missed.size() && misses.size() < 2000; ++i) {
      char text[100];
      std::snprintf(text, sizeof text, "  page %zu: U+%04X at %.2f %.2f; engine: ", p + 1,
                    missed[i].code, missed[i].x, missed[i].y);
      misses += text + test::nearestGlyph(missed[i], mine.pages[p].glyphs) + "\n";
    }
  }
  ::testing::Test::RecordProperty("glyphs", std::to_string(found) + "/" + std::to_string(all));
  if (!kGlyphDifferences.count(file.path)) {
    EXPECT_GE(found, all * 0.99) << "fewer than 99 % of PyMuPDF's characters found:\n" << misses;
  }
  if (all > 0) {
    std::printf("glyphs %s: %zu of %zu (%.2f %%)\n%s", file.path.c_str(), found, all,
                100.0 * found / all, found < all * 0.99 ? misses.c_str() : "");
  }
}

void comparePaths(const CorpusFile& file, const FileFacts& mine, const FileFacts& other) {
  if (!other.pathsKnown) {
    std::printf("paths %s: not compared, mutool trace gave no paths\n", file.path.c_str());
    return;
  }
  size_t compared = 0;
  size_t same = pagesWithSamePaths(mine, other, file.path, &compared);
  ::testing::Test::RecordProperty("pages", std::to_string(same) + "/" + std::to_string(compared));
}

void compareImages(const CorpusFile& file, const FileFacts& mine, const FileFacts& other) {
  if (auto known = kImageDifferences.find(file.path); known != kImageDifferences.end()) {
    std::printf("images %s: not compared, %s\n", file.path.c_str(), known->second.c_str());
    return;
  }
  for (size_t p = 0; p < mine.pages.size(); ++p) {
    std::vector<bool> used(mine.pages[p].images.size());
    for (const test::UserBox& box : other.pages[p].images) {
      bool found = false;
      for (size_t i = 0; i < used.size() && !found; ++i) {
        if (!used[i] && mine.pages[p].images[i].near(box, 1.0)) {
          used[i] = found = true;
        }
      }
      EXPECT_TRUE(found) << "page " << p + 1 << ": image at " << box.x0 << " " << box.y0 << " "
                         << box.x1 << " " << box.y1;
    }
  }
}

void compareLinks(const FileFacts& mine, const FileFacts& other) {
  for (size_t p = 0; p < mine.pages.size(); ++p) {
    std::vector<bool> used(mine.pages[p].links.size());
    for (const auto& link : other.pages[p].links) {
      bool found = false;
      for (size_t i = 0; i < used.size() && !found; ++i) {
        const auto& m = mine.pages[p].links[i];
        if (!used[i] && m.box.near(link.box, 1.0) &&
            (m.target == link.target || link.target == "other")) {
          used[i] = found = true;
        }
      }
      EXPECT_TRUE(found) << "page " << p + 1 << ": link to " << link.target << " at " << link.box.x0
                         << " " << link.box.y0;
    }
  }
}

// One file: the engine draws it once and its glyphs, paths, images and links are compared
// with the oracle's, each comparison's failures marked with its name.
class ContentOracle : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(ContentOracle, GlyphsPathsImagesLinks) {
  const CorpusFile& file = GetParam();
  const FileFacts* mine = ours(file);
  if (!mine) {
    GTEST_SKIP() << "not compared (see above, or the engine does not open the file)";
  }
  const FileFacts* other = theirs(file);
  if (!other) {
    GTEST_SKIP() << "not compared (see above)";
  }
  ASSERT_EQ(mine->pages.size(), other->pages.size()) << "page count, engine and oracle";
  {
    SCOPED_TRACE("glyphs");
    compareGlyphs(file, *mine, *other);
  }
  {
    SCOPED_TRACE("paths");
    comparePaths(file, *mine, *other);
  }
  {
    SCOPED_TRACE("images");
    compareImages(file, *mine, *other);
  }
  {
    SCOPED_TRACE("links");
    compareLinks(*mine, *other);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ContentOracle, ::testing::ValuesIn(test::readCorpusManifest()),
                         [](const auto& info) { return test::corpusTestName(info.param); });

// The goals over the whole corpus, leaving out the files named above with their reasons
// (both figures are printed).
TEST(ContentOracleGoals, OverTheCorpus) {
  size_t glyphsTheirs = 0, glyphsFound = 0, pages = 0, samePages = 0;
  size_t allTheirs = 0, allFound = 0, allPages = 0, allSame = 0;
  for (const CorpusFile& file : test::readCorpusManifest()) {
    const FileFacts* mine = ours(file);
    auto it = test::oracleFacts().find(file.path);
    if (!mine || it == test::oracleFacts().end() || !it->second.open ||
        it->second.pages.size() != mine->pages.size()) {
      continue;
    }
    const FileFacts& other = it->second;
    const bool glyphsExplained = kGlyphDifferences.count(file.path) > 0;
    for (size_t p = 0; p < mine->pages.size(); ++p) {
      size_t n = other.pages[p].glyphs.size();
      size_t found = test::matchGlyphs(other.pages[p].glyphs, mine->pages[p].glyphs, 1.0);
      allTheirs += n;
      allFound += found;
      if (!glyphsExplained) {
        glyphsTheirs += n;
        glyphsFound += found;
      }
    }
    if (other.pathsKnown) {
      size_t compared = 0;
      size_t same = pagesWithSamePaths(*mine, other, "", &compared);
      allPages += compared;
      allSame += same;
      if (!kPathDifferences.count(file.path)) {
        pages += compared;
        samePages += same;
      }
    }
  }
  ASSERT_GT(glyphsTheirs, 0u);
  ASSERT_GT(pages, 0u);
  double glyphs = 100.0 * glyphsFound / glyphsTheirs;
  double allGlyphs = 100.0 * allFound / allTheirs;
  double paths = 100.0 * samePages / pages;
  std::printf(
      "glyphs found: %zu of %zu (%.2f %%), over every compared file %zu of %zu (%.2f %%); "
      "pages with the same paths: %zu of %zu (%.2f %%), over every file %zu of %zu\n",
      glyphsFound, glyphsTheirs, glyphs, allFound, allTheirs, allGlyphs, samePages, pages, paths,
      allSame, allPages);
  // The goals: 99.5 % of the characters (with and without the files named above) and 98 % of
  // the pages. The path floor allows one page to slip from 732 of 739; the pages that differ
  // paint shadings the engine leaves out (shading patterns, shading types other than axial).
  EXPECT_GE(glyphs, 99.5);
  EXPECT_GE(allGlyphs, 99.5);
  EXPECT_GE(paths, 98.0) << "the goal: 98 % of the pages with the same paths";
  EXPECT_GE(paths, 98.9);
}

}  // namespace
}  // namespace qv
