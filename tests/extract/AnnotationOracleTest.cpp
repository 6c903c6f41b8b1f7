// Annotations without an appearance stream, drawn from the appearance the engine makes for
// them, against MuPDF's drawing of the same page (mutool draw at 72 dpi, run here): one small
// page per annotation, and real files. Inside each annotation's area most of the pixels
// MuPDF inks must be inked by us and most of ours by MuPDF, and the colours must be close.
//
// Differences that belong to the two drawings rather than to a fault, and the bounds that
// allow for them: MuPDF rounds the ends of a highlight and draws its note icon and squiggly
// wave in its own shapes, and text lands a pixel or two apart with other glyph outlines;
// anti-aliased edges differ everywhere. So coverage is held to 0.75 (faults measured: a
// missing annotation 0, a wrong place under 0.3) and the mean colour difference over the
// pixels both ink to 40 (a wrong colour, blue for red, measures above 120).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "MupdfRaster.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

using test::Raster;
using test::Rgb;

struct AnnotCase {
  const char* name;
  const char* annot;             // the annotation dictionary
  const char* form;              // catalog entries (an AcroForm), or ""
  int left, top, right, bottom;  // its area on the 300 x 300 page, from the top left
  // The mean colour difference allowed where both ink (kMaxMeanDifference when 0).
  double maxMean = 0;
};

constexpr double kMinCoverage = 0.75;
constexpr double kMaxMeanDifference = 40;

const AnnotCase kCases[] = {
    {"Square", "/Subtype /Square /Rect [10 200 90 290] /C [1 0 0] /IC [1 1 0] /BS << /W 3 >>", "",
     5, 5, 95, 105},
    {"Circle", "/Subtype /Circle /Rect [110 200 190 290] /C [0 0 1] /Border [0 0 2]", "", 105, 5,
     195, 105},
    {"Line",
     "/Subtype /Line /Rect [200 200 290 290] /L [205 205 285 285] /C [0 0.6 0] /BS << /W 2 >>", "",
     195, 5, 295, 105},
    {"Ink",
     "/Subtype /Ink /Rect [10 110 90 190] /C [0.5 0 0.5] /InkList [[15 115 50 180 85 115]] /BS << "
     "/W 4 >>",
     "", 5, 105, 95, 195},
    {"Underline",
     "/Subtype /Underline /Rect [110 120 190 140] /C [0 0 1] /QuadPoints [110 140 190 140 110 120 "
     "190 120]",
     "", 105, 155, 195, 185},
    {"StrikeOut",
     "/Subtype /StrikeOut /Rect [200 150 290 170] /C [1 0 0] /QuadPoints [200 170 290 170 200 150 "
     "290 150]",
     "", 195, 125, 295, 155},
    {"Highlight",
     "/Subtype /Highlight /Rect [110 150 190 170] /C [1 1 0] /QuadPoints [110 170 190 170 110 150 "
     "190 150]",
     "", 105, 125, 195, 155},
    {"FreeText",
     "/Subtype /FreeText /Rect [10 10 140 90] /C [0.9 0.9 1] /DA (/Helv 12 Tf 1 0 0 rg) /Contents "
     "(Hello free text)",
     "", 5, 205, 145, 295},
    // MuPDF's note icon has its own lines and outline inside the same square: the colour
    // difference measures 47 where a wrong fill colour measures above 100.
    {"TextNote", "/Subtype /Text /Rect [160 40 180 60] /C [1 0.8 0] /Contents (note)", "", 155, 235,
     185, 265, 70},
    {"TextFieldWithNeedAppearances",
     "/Subtype /Widget /FT /Tx /T (name) /V (Jane Doe) /Rect [150 90 290 110] /DA (/Helv 12 Tf 0 0 "
     "1 rg) /MK << /BC [0 0 0] /BG [0.9 0.9 0.9] >>",
     "/AcroForm << /Fields [5 0 R] /NeedAppearances true /DR << /Font << /Helv << /Type /Font "
     "/Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
     145, 185, 295, 215,
     // The value is horizontal text, written as HTML over our page image, so MuPDF's glyphs
     // meet our field background: 47 here, above 100 with a wrong background.
     70},
};

std::string pageWith(const AnnotCase& c) {
  test::PdfFixture pdf;
  pdf.add(std::string("<< /Type /Catalog /Pages 2 0 R ") + c.form + " >>");
  pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.add(
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Annots [5 0 R] "
      ">>");
  pdf.add(test::PdfFixture::stream("", ""));
  pdf.add(std::string("<< /Type /Annot ") + c.annot + " >>");
  return pdf.build();
}

// A pixel counts as shared when the other side inks it or a neighbour (anti-aliased edges
// fall a pixel apart).
bool inkedNear(const Raster& r, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < r.width && ny < r.height && test::inked(r.at(nx, ny))) {
        return true;
      }
    }
  }
  return false;
}

struct Agreement {
  int64_t theirs = 0;     // pixels MuPDF inks
  int64_t covered = 0;    // of them, inked by us too (or a neighbour)
  int64_t ours = 0;       // pixels we ink
  int64_t confirmed = 0;  // of them, inked by MuPDF too (or a neighbour)
  int64_t both = 0;       // pixels both ink, where colours compare
  double difference = 0;  // summed mean channel difference over `both`
  double coverage() const { return theirs ? static_cast<double>(covered) / theirs : 1; }
  double precision() const { return ours ? static_cast<double>(confirmed) / ours : 1; }
  double meanDifference() const { return both ? difference / both : 0; }
};

Agreement compare(const Raster& theirs, const Raster& ours, int left, int top, int right,
                  int bottom) {
  Agreement a;
  right = std::min({right, theirs.width, ours.width});
  bottom = std::min({bottom, theirs.height, ours.height});
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const Rgb& t = theirs.at(x, y);
      const Rgb& o = ours.at(x, y);
      if (test::inked(o)) {
        ++a.ours;
        a.confirmed += inkedNear(theirs, x, y);
      }
      if (test::inked(t)) {
        ++a.theirs;
        a.covered += inkedNear(ours, x, y);
      }
      if (test::inked(t) && test::inked(o)) {
        ++a.both;
        a.difference += (std::abs(o.r - t.r) + std::abs(o.g - t.g) + std::abs(o.b - t.b)) / 3.0;
      }
    }
  }
  return a;
}

class AnnotationOracle : public ::testing::TestWithParam<AnnotCase> {};

TEST_P(AnnotationOracle, MadeAppearanceMatchesMuPdf) {
  const AnnotCase& c = GetParam();
  test::ScratchDir dir("qv-annot-oracle");
  const auto pdf = dir / "annot.pdf";
  test::writeFile(pdf, pageWith(c));
  std::string error;
  std::optional<Raster> theirs = test::mupdfPage(pdf, 1, dir.path(), error);
  ASSERT_TRUE(theirs) << error;
  std::optional<Raster> ours = test::ourPage(pdf, 1);
  ASSERT_TRUE(ours);
  const Agreement a = compare(*theirs, *ours, c.left, c.top, c.right, c.bottom);
  std::printf("%s: MuPDF inks %lld, coverage %.3f, precision %.3f, mean difference %.1f\n", c.name,
              static_cast<long long>(a.theirs), a.coverage(), a.precision(), a.meanDifference());
  ASSERT_GT(a.theirs, 20) << "MuPDF drew nothing for " << c.name;
  EXPECT_GE(a.coverage(), kMinCoverage) << c.name;
  EXPECT_GE(a.precision(), kMinCoverage) << c.name;
  EXPECT_LE(a.meanDifference(), c.maxMean > 0 ? c.maxMean : kMaxMeanDifference) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AnnotationOracle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
