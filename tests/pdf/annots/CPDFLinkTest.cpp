/*
 * Tests CPDFLink on link annotation dictionaries that TextObjects parses from PDF text. A link is
 * read into a normalised rectangle, a border width and one typed action with its destination.
 * Tests also cover CPDFLinkDest alone, and the page lists CPDFLinks and CPDFAnnotList, which keep
 * only usable entries. A broken dictionary must leave isOk false and, in most rows, report one
 * exact message to the ErrorLog that is live at the time.
 */
#include "pdf/annots/CPDFLink.h"

#include <gtest/gtest.h>

#include "pdf/annots/CPDFAnnotList.h"
#include "pdf/core/ErrorReport.h"
#include "tests/pdf/trace/TextObjects.h"

namespace qv {
namespace {

std::string text(const std::optional<CPDFString>& s) {
  return s ? std::string(reinterpret_cast<const char*>(s->bytes()), s->size()) : "<none>";
}

class LinkTest : public ::testing::Test {
 protected:
  // The dictionary is parsed here, and the optional base is what relative URIs are joined to.
  std::unique_ptr<CPDFLink> link(const std::string& annot,
                                 std::optional<CPDFString> base = std::nullopt) {
    CPDFObject dict = objs_.parse(annot);
    return std::make_unique<CPDFLink>(*dict.getDict(), base);
  }
  test::TextObjects objs_;
};

TEST_F(LinkTest, RectangleIsNormalisedAndBorderRead) {
  auto l = link(
      "<< /Subtype /Link /Rect [200 700 100 650] /Border [0 0 2] /A << /S /URI "
      "/URI (http://x) >> >>");
  // The corners come swapped, so reading [200 700 100 650] must give x1 100, y1 650, x2 200, y2
  // 700.
  ASSERT_TRUE(l->isOk());
  EXPECT_EQ(l->x1(), 100);
  EXPECT_EQ(l->y1(), 650);
  EXPECT_EQ(l->x2(), 200);
  EXPECT_EQ(l->y2(), 700);
  EXPECT_EQ(l->borderWidth(), 2);
}

TEST_F(LinkTest, Actions) {
  // Object 9 is defined as a page so that 9 0 R in the destinations resolves.
  objs_.set(9, "<< /Type /Page >>");
  // The first row gives both /Dest and /A and expects GoTo, so /Dest takes precedence over the
  // action.
  const struct {
    const char* annot;
    CPDFLinkActionKind kind;
  } rows[] = {
      {"/Dest [9 0 R /Fit] /A << /S /URI /URI (x:y) >>", CPDFLinkActionKind::GoTo},
      {"/A << /S /GoTo /D (name) >>", CPDFLinkActionKind::GoTo},
      {"/A << /S /GoTo /D /name >>", CPDFLinkActionKind::GoTo},
      {"/A << /S /GoToR /F (other.pdf) /D [3 /XYZ null null null] >>", CPDFLinkActionKind::GoToR},
      {"/A << /S /Launch /F << /Unix (run.sh) /F (run.bat) >> >>", CPDFLinkActionKind::Launch},
      {"/A << /S /Launch /Unix << /F (prog) /P (-x) >> >>", CPDFLinkActionKind::Launch},
      {"/A << /S /URI /URI (http://a/b) >>", CPDFLinkActionKind::URI},
      {"/A << /S /Named /N /NextPage >>", CPDFLinkActionKind::Named},
      {"/A << /S /JavaScript /JS (x) >>", CPDFLinkActionKind::Unknown},
  };
  for (const auto& r : rows) {
    auto l = link(std::string("<< /Subtype /Link /Rect [0 0 1 1] ") + r.annot + " >>");
    ASSERT_TRUE(l->isOk()) << r.annot;
    EXPECT_EQ(l->action()->kind(), r.kind) << r.annot;
  }
  auto goToR =
      link("<< /Rect [0 0 1 1] /A << /S /GoToR /F (o.pdf) /D [3 /XYZ null null null] >> >>");
  auto& action = static_cast<const CPDFLinkGoToR&>(*goToR->action());
  ASSERT_TRUE(action.dest());
  // The remote page 3 in /D reads as pageNum 4, and the null XYZ values mean nothing changes.
  EXPECT_EQ(action.dest()->pageNum(), 4);
  EXPECT_FALSE(action.dest()->changeLeft());
  EXPECT_FALSE(action.dest()->changeZoom());
  auto launch = link("<< /Rect [0 0 1 1] /A << /S /Launch /Unix << /F (prog) /P (-x) >> >> >>");
  // The /P entry of the /Unix dictionary becomes the launch parameters.
  EXPECT_EQ(text(static_cast<const CPDFLinkLaunch&>(*launch->action()).params()), "-x");
}

TEST_F(LinkTest, BrokenLinksAreNotOk) {
  const struct {
    const char* annot;
    const char* message;
  } rows[] = {
      {"<< /Rect 5 /A << /S /URI /URI (x) >> >>", "Annotation rectangle is wrong type"},
      {"<< /Rect [0 0 1] /A << /S /URI /URI (x) >> >>", "Bad annotation rectangle"},
      {"<< /Rect [0 0 1 1] >>", "Missing annotation destination/action"},
      {"<< /Rect [0 0 1 1] /A << /S 5 >> >>", "Bad annotation action"},
      {"<< /Rect [0 0 1 1] /A << /S /URI /URI 5 >> >>", "Illegal URI-type link"},
      {"<< /Rect [0 0 1 1] /A << /S /Launch /Unix 5 >> >>", "Bad launch-type link action"},
      {"<< /Rect [0 0 1 1] /A << /S /Launch /F 5 >> >>", "Illegal file name in link"},
      {"<< /Rect [0 0 1 1] /A << /S /GoTo /D 5 >> >>", "Illegal annotation destination"},
      {"<< /Rect [0 0 1 1] /Dest [5 /Fit] >>", "Bad annotation destination"},
      {"<< /Rect [0 0 1 1] /Dest [1 0 R /Foo] >>", "Unknown annotation destination type"},
      {"<< /Rect [0 0 1 1] /Dest [1 0 R /FitH /x] >>", "Bad annotation destination position"},
      {"<< /Rect [0 0 1 1] /Dest [1 0 R /FitR 1 2 3] >>", "Bad annotation destination position"},
      {"<< /Rect [0 0 1 1] /Dest [1 0 R /XYZ 1 (a) 3] >>", "Bad annotation destination position"},
      {"<< /Rect [0 0 1 1] /A << /S /Named /N (x) >> >>", nullptr},
  };
  for (const auto& r : rows) {
    // The log is made anew for each row, so count checks only this link's messages.
    ErrorLog log;
    EXPECT_FALSE(link(r.annot)->isOk()) << r.annot;
    // The Named action whose /N is a string must fail, but no message is checked for it.
    if (r.message) {
      EXPECT_EQ(log.count(r.message), 1u) << r.annot;
    }
  }
}

TEST_F(LinkTest, RelativeURIsJoinTheBase) {
  const struct {
    const char* base;
    const char* uri;
    // A missing slash between base and URI is added and a doubled one is dropped. A base ending in
    // "?" is joined as is, a URI with its own scheme ignores the base, and with no base the URI is
    // unchanged.
    const char* expected;
  } rows[] = {
      {"http://h/doc", "page.html", "http://h/doc/page.html"},
      {"http://h/doc", "/page.html", "http://h/doc/page.html"},
      {"http://h/doc/", "/page.html", "http://h/doc/page.html"},
      {"http://h/q?", "a=1", "http://h/q?a=1"},
      {"http://h/doc/", "mailto:x@y", "mailto:x@y"},
      {nullptr, "page.html", "page.html"},
  };
  for (const auto& r : rows) {
    std::optional<CPDFString> base;
    if (r.base) {
      base = CPDFString(r.base);
    }
    auto l = link(std::string("<< /Rect [0 0 1 1] /A << /S /URI /URI (") + r.uri + ") >> >>", base);
    ASSERT_TRUE(l->isOk());
    EXPECT_EQ(text(static_cast<const CPDFLinkURI&>(*l->action()).uri()), r.expected) << r.uri;
  }
}

TEST_F(LinkTest, DestinationKinds) {
  objs_.set(9, "<< /Type /Page >>");
  const struct {
    const char* array;
    CPDFLinkDestKind kind;
    // Values unused by a kind read as 0. For XYZ 10 20 1.5, left is 10 and top is 20, and the zoom
    // is not checked here.
    double left, bottom, right, top;
  } rows[] = {
      {"[9 0 R /XYZ 10 20 1.5]", CPDFLinkDestKind::XYZ, 10, 0, 0, 20},
      {"[9 0 R /Fit]", CPDFLinkDestKind::Fit, 0, 0, 0, 0},
      {"[9 0 R /FitB]", CPDFLinkDestKind::FitB, 0, 0, 0, 0},
      {"[9 0 R /FitH 700]", CPDFLinkDestKind::FitH, 0, 0, 0, 700},
      {"[9 0 R /FitBH 700]", CPDFLinkDestKind::FitBH, 0, 0, 0, 700},
      {"[9 0 R /FitV 30]", CPDFLinkDestKind::FitV, 30, 0, 0, 0},
      {"[9 0 R /FitBV 30]", CPDFLinkDestKind::FitBV, 30, 0, 0, 0},
      {"[9 0 R /FitR 1 2 3 4]", CPDFLinkDestKind::FitR, 1, 2, 3, 4},
  };
  for (const auto& r : rows) {
    CPDFObject array = objs_.parse(r.array);
    CPDFLinkDest dest(*array.getArray(), true);
    ASSERT_TRUE(dest.isOk()) << r.array;
    EXPECT_EQ(dest.kind(), r.kind);
    EXPECT_EQ(dest.pageRef(), (CPDFRef{9, 0}));
    EXPECT_EQ(dest.left(), r.left);
    EXPECT_EQ(dest.bottom(), r.bottom);
    EXPECT_EQ(dest.right(), r.right);
    EXPECT_EQ(dest.top(), r.top);
  }
  CPDFObject nulls = objs_.parse("[9 0 R /XYZ null null null]");
  CPDFLinkDest xyz(*nulls.getArray(), true);
  EXPECT_TRUE(xyz.isOk());
  // Null XYZ entries mean left, top and zoom stay as they are.
  EXPECT_FALSE(xyz.changeLeft() || xyz.changeTop() || xyz.changeZoom());
}

TEST_F(LinkTest, PageLinkListKeepsOkLinksInOrder) {
  CPDFObject annots = objs_.parse(
      "[<< /Subtype /Link /Rect [0 0 1 1] /A << /S /URI /URI (a) >> >> "
      "<< /Subtype /Text /Rect [0 0 1 1] >> "
      "<< /Subtype /Link /Rect [0 0 1 1] /A << /S /Launch /Win << /F (x.exe) >> >> >> "
      "<< /Subtype /Link /Rect [5 5 6 6] /A << /S /URI /URI (b) >> >> 7]");
  // Of the five entries, the Text annotation, the Launch with only /Win, and the bare number 7 are
  // dropped. That leaves the two URI links in order, the second with x1 5.
  CPDFLinks links(annots, std::nullopt);
  ASSERT_EQ(links.count(), 2);
  EXPECT_EQ(links.link(1).x1(), 5);
}

TEST_F(LinkTest, DrawableAnnotations) {
  objs_.setStream(20, "/BBox [0 0 1 1]", "");
  CPDFObject annots = objs_.parse(
      "[<< /Subtype /Widget /Rect [10 20 0 0] /AS /On /AP << /N << /On 20 0 R /Off 21 0 R >> >> "
      "/C [1 0 0] >> "
      "<< /Subtype /Widget /Rect [0 0 1 1] /AP << /N << /On 20 0 R >> >> >> "
      "<< /Subtype /Link /Rect [0 0 1 1] /AP << /N 20 0 R >> >> "
      "<< /Subtype /Popup /AP << /N 20 0 R >> >> "
      "<< /Subtype /Stamp /Rect [0 0 5] /AP << /N 20 0 R >> >>]");
  CPDFAnnotList list(annots);
  // Of the five entries only the first widget, which picks its /On state through /AS, and the
  // stamp are kept.
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.annot(0).appearance, (CPDFRef{20, 0}));
  // Rect [10 20 0 0] is normalised, so x2 is 10 and y2 is 20. r comes from the first component of
  // /C.
  EXPECT_EQ(list.annot(0).x2, 10);
  EXPECT_EQ(list.annot(0).y2, 20);
  EXPECT_EQ(list.annot(0).r, 1);
  // A rectangle that is not four numbers gives the unit square.
  EXPECT_EQ(list.annot(1).x2, 1);
}

}  // namespace
}  // namespace qv
