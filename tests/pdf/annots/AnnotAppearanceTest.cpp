#include "pdf/annots/AnnotAppearance.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf/annots/AnnotLimits.h"
#include "pdf/annots/AnnotText.h"
#include "pdf/annots/CPDFAnnotList.h"
#include "pdf/core/CPDFDict.h"
#include "tests/pdf/trace/TextObjects.h"

namespace qv {
namespace {

class AnnotAppearanceTest : public ::testing::Test {
 protected:
  std::optional<MadeAppearance> make(const std::string& annot, const std::string& form = "") {
    CPDFObject dict = objs_.parse(annot);
    form_ = form.empty() ? CPDFObject::makeNull() : objs_.parse(form);
    return makeAnnotAppearance(*dict.getDict(), readFormDefaults(form_));
  }
  size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++n;
    }
    return n;
  }

  test::TextObjects objs_;
  CPDFObject form_ = CPDFObject::makeNull();
};

struct MadeCase {
  const char* annot;
  const char* form;
  // Lines the made content must hold, in this order ("" for none: nothing is made).
  std::vector<std::string> lines;
};

TEST_F(AnnotAppearanceTest, ContentPerSubtype) {
  const MadeCase cases[] = {
      // A square's border lies inside its rectangle; IC fills it.
      {"<< /Subtype /Square /Rect [10 10 50 30] /C [1 0 0] /IC [0 0 1] /BS << /W 2 >> >>",
       "",
       {"1 0 0 RG", "0 0 1 rg", "2 w", "11 11 38 18 re", "B"}},
      // No colour and no fill: nothing to draw.
      {"<< /Subtype /Square /Rect [10 10 50 30] /C [] >>", "", {}},
      {"<< /Subtype /Circle /Rect [0 0 20 10] /C [0] /Border [0 0 0] /IC [1] >>",
       "",
       {"1 g", "20 5 m", "f"}},
      // A dashed line from BS.
      {"<< /Subtype /Line /L [1 2 3 4] /C [0 0 1] /BS << /W 3 /S /D /D [2 1] >> >>",
       "",
       {"0 0 1 RG", "3 w", "[", "2 1 ] 0 d", "1 2 m", "3 4 l", "S"}},
      {"<< /Subtype /Ink /C [0 1 0] /InkList [[1 1 2 2] [5 5]] >>",
       "",
       {"1 J 1 j", "1 1 m", "2 2 l", "5 5 m", "5 5 l", "S"}},
      // A highlight fills its quadrilateral with the Multiply blend.
      {"<< /Subtype /Highlight /C [1 1 0] /QuadPoints [0 10 8 10 0 0 8 0] >>",
       "",
       {"1 1 0 rg", "0 10 m", "8 10 l", "8 0 l", "0 0 l", "h", "f"}},
      {"<< /Subtype /StrikeOut /C [1 0 0] /QuadPoints [0 14 10 14 0 0 10 0] >>",
       "",
       {"1 0 0 RG", "1 w", "0 6.3 m", "10 6.3 l", "S"}},
      // A link's border in its colour; the default border of the format is not drawn.
      {"<< /Subtype /Link /Rect [0 0 10 10] /Border [0 0 2] /C [1 0 0] >>",
       "",
       {"1 0 0 RG", "2 w", "1 1 8 8 re", "S"}},
      {"<< /Subtype /Link /Rect [0 0 10 10] /C [1 0 0] >>", "", {}},
      {"<< /Subtype /Link /Rect [0 0 10 10] /BS << /W 1 /S /U >> >>",
       "",
       {"0 G", "0 0.5 m", "10 0.5 l"}},
      {"<< /Subtype /FreeText /Rect [0 0 100 50] /DA (/F1 10 Tf 0 0 1 rg) /Contents (Hi) >>",
       "",
       {"0 0 1 RG", "1 w", "0.5 0.5 99 49 re", "S", "BT", "0 0 1 rg", "/F1", "10 Tf", "(Hi) Tj",
        "ET"}},
      // A text field's value in the form's font, clipped to the field.
      {"<< /Subtype /Widget /Rect [0 0 100 20] /Parent << /FT /Tx /V (Jo) /DA (/Helv 9 Tf 0 g) >> "
       ">>",
       "<< /NeedAppearances true >>",
       {"/Tx BMC", "W", "BT", "0 g", "/Helv", "9 Tf", "(Jo) Tj", "ET", "EMC"}},
      // A check box that is off draws no mark.
      {"<< /Subtype /Widget /FT /Btn /AS /Off /Rect [0 0 10 10] >>", "", {}},
  };
  for (const MadeCase& c : cases) {
    std::optional<MadeAppearance> made = make(c.annot, c.form);
    if (c.lines.empty()) {
      EXPECT_FALSE(made) << c.annot << "\n" << (made ? made->content : "");
      continue;
    }
    ASSERT_TRUE(made) << c.annot;
    size_t at = 0;
    for (const std::string& line : c.lines) {
      const size_t found = made->content.find(line, at);
      EXPECT_NE(found, std::string::npos) << c.annot << ": no '" << line << "' in\n"
                                          << made->content;
      at = found == std::string::npos ? at : found + line.size();
    }
  }
}

TEST_F(AnnotAppearanceTest, OwnAppearancesAndNeedAppearances) {
  CPDFObject field = objs_.parse("<< /Subtype /Widget /FT /Tx /AP << /N 9 0 R >> >>");
  CPDFObject button = objs_.parse("<< /Subtype /Widget /FT /Btn /AP << /N 9 0 R >> >>");
  CPDFObject need = objs_.parse("<< /NeedAppearances true >>");
  const AnnotFormDefaults needs = readFormDefaults(need);
  EXPECT_FALSE(wantsMadeAppearance(*field.getDict(), {}, true));
  EXPECT_TRUE(wantsMadeAppearance(*field.getDict(), needs, true));
  // Buttons keep the appearances of their states.
  EXPECT_FALSE(wantsMadeAppearance(*button.getDict(), needs, true));
  EXPECT_TRUE(wantsMadeAppearance(*button.getDict(), {}, false));
}

TEST_F(AnnotAppearanceTest, TextBreaksIntoLinesAndConvertsToWinAnsi) {
  // "Hello" is 2.278 em in Helvetica: at size 10 it fits in 23 points, not in 22.
  EXPECT_EQ(annotBreakLines("Hello Hello", "Helvetica", 10, 23),
            (std::vector<std::string>{"Hello", "Hello"}));
  // A word wider than the line breaks inside: H 7.22, e 5.56, l 2.22, o 5.56 points.
  EXPECT_EQ(annotBreakLines("Hello", "Helvetica", 10, 12),
            (std::vector<std::string>{"H", "ell", "o"}));
  EXPECT_EQ(annotBreakLines("a\r\nb\nc", "Helvetica", 10, 100),
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(annotTextToWinAnsi(CPDFString(std::string("\xFE\xFF\x00\x41\x20\x19\x4E\x2D", 8))),
            "A\x92?");
  const AnnotDefaultAppearance da = readDefaultAppearance("0.5 g /TiRo 11 Tf 1 0 0 rg");
  EXPECT_EQ(da.fontName, "TiRo");
  EXPECT_EQ(da.fontSize, 11);
  EXPECT_EQ(da.colorOp, "1 0 0 rg");
}

// Bounds: each cut just past its value.
TEST_F(AnnotAppearanceTest, DrawnAnnotationsAreBounded) {
  std::string annots = "[";
  for (int i = 0; i < kMaxDrawnAnnotations + 3; ++i) {
    annots += "<< /Subtype /Square /Rect [0 0 5 5] /C [0] >> ";
  }
  annots += "]";
  CPDFAnnotList list(objs_.parse(annots));
  EXPECT_EQ(list.count(), kMaxDrawnAnnotations);
}

TEST_F(AnnotAppearanceTest, CoordinatesAreBounded) {
  std::string points;
  for (int i = 0; i < kMaxAnnotCoordinates + 20; ++i) {
    points += "1 ";
  }
  std::optional<MadeAppearance> made =
      make("<< /Subtype /Ink /C [0] /InkList [[" + points + "]] >>");
  ASSERT_TRUE(made);
  // One move and a line to each further point of the bounded list.
  EXPECT_EQ(count(made->content, " l\n"), static_cast<size_t>(kMaxAnnotCoordinates / 2 - 1));
}

TEST_F(AnnotAppearanceTest, TextIsBounded) {
  const std::string text(kMaxAnnotTextBytes + 10, 'x');
  EXPECT_EQ(annotTextToWinAnsi(CPDFString(text)).size(), kMaxAnnotTextBytes);
  EXPECT_EQ(annotTextToWinAnsi(CPDFString(text.substr(0, 5))).size(), 5u);
}

TEST_F(AnnotAppearanceTest, FieldDepthIsBounded) {
  // The field's type and value sit kMaxFieldDepth parents up (found) or one more (not).
  auto nested = [](int levels) {
    std::string s = "<< /FT /Tx /V (deep) >>";
    for (int i = 0; i < levels; ++i) {
      s = "<< /Parent " + s + " >>";
    }
    return "<< /Subtype /Widget /Rect [0 0 100 20] /Parent " + s + " >>";
  };
  std::optional<MadeAppearance> found = make(nested(kMaxFieldDepth - 1));
  ASSERT_TRUE(found);
  EXPECT_NE(found->content.find("(deep) Tj"), std::string::npos);
  EXPECT_FALSE(make(nested(kMaxFieldDepth)));
}

TEST_F(AnnotAppearanceTest, DashNumbersAreBounded) {
  std::string dash;
  for (int i = 0; i < kMaxDashNumbers + 4; ++i) {
    dash += "2 ";
  }
  std::optional<MadeAppearance> made =
      make("<< /Subtype /Line /L [0 0 5 5] /C [0] /BS << /S /D /D [" + dash + "] >> >>");
  ASSERT_TRUE(made);
  const size_t open = made->content.find('[');
  const size_t close = made->content.find(']');
  ASSERT_NE(close, std::string::npos);
  EXPECT_EQ(count(made->content.substr(open, close - open), "2 "),
            static_cast<size_t>(kMaxDashNumbers));
}

}  // namespace
}  // namespace qv
