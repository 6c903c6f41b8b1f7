#include "ContentOracle.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "pdf/annots/CPDFLink.h"
#include "pdf/annots/CPDFPageDrawer.h"
#include "pdf/config/CPDFConfig.h"
#include "pdf/content/CPDFGraphicsState.h"
#include "pdf/document/CPDFCatalog.h"
#include "pdf/document/CPDFDocument.h"
#include "pdf/fonts/LegacyCodePage.h"
#include "tests/support/ReferenceAnswers.h"
#include "tests/support/TestPaths.h"

namespace qv::test {

namespace fs = std::filesystem;

bool UserBox::near(const UserBox& o, double tol) const {
  return std::fabs(x0 - o.x0) <= tol && std::fabs(y0 - o.y0) <= tol &&
         std::fabs(x1 - o.x1) <= tol && std::fabs(y1 - o.y1) <= tol;
}

namespace {

// The oracle's rows: every file's, or only those of the file whose rows start with
// `linePrefix`.
std::map<std::string, FileFacts> readOracle(const std::string& linePrefix) {
  std::map<std::string, FileFacts> all;
  const OracleRows answer = referenceRows(ReferenceAnswer::ContentFacts, linePrefix);
  if (!answer.error.empty()) {
    // Every file then has no answer, and each comparison fails with this reason.
    std::fprintf(stderr, "content oracle failed: %s\n", answer.error.c_str());
  }
  auto num = [](const std::string& s) { return std::strtod(s.c_str(), nullptr); };
  for (const auto& r : answer.rows) {
    if (r.size() < 2) {
      continue;
    }
    FileFacts& f = all[r[0]];
    const std::string& tag = r[1];
    if (tag == "OPEN") {
      f.open = true;
      f.pages.resize(std::stoul(r[2]));
      continue;
    }
    if (tag == "ERROR") {
      f.error = r.size() > 2 ? r[2] : "error";
      continue;
    }
    if (tag == "NOPATHS") {
      f.pathsKnown = false;
      continue;
    }
    size_t page = std::stoul(r[2]);
    if (page < 1 || page > f.pages.size()) {
      continue;
    }
    PageFacts& p = f.pages[page - 1];
    if (tag == "C") {
      p.glyphs.push_back({static_cast<uint32_t>(std::stoul(r[3])), num(r[4]), num(r[5])});
    } else if (tag == "I") {
      p.images.push_back({num(r[3]), num(r[4]), num(r[5]), num(r[6])});
    } else if (tag == "J") {
      p.optionalImages.push_back({num(r[3]), num(r[4]), num(r[5]), num(r[6])});
    } else if (tag == "L") {
      p.links.push_back({{num(r[3]), num(r[4]), num(r[5]), num(r[6])}, r.size() > 7 ? r[7] : ""});
    } else if (tag == "S") {
      p.shaded = true;
    } else if (tag == "A") {
      p.madeAppearances = true;
    } else if (tag == "P") {
      p.paths.push_back({r[3][0], {num(r[4]), num(r[5]), num(r[6]), num(r[7])}});
    }
  }
  return all;
}

}  // namespace

const std::map<std::string, FileFacts>& oracleFacts() {
  static const std::map<std::string, FileFacts> facts = readOracle("");
  return facts;
}

const std::map<std::string, FileFacts>& oracleFactsOf(const std::string& path) {
  static std::map<std::string, std::map<std::string, FileFacts>> kept;
  auto it = kept.find(path);
  if (it == kept.end()) {
    it = kept.emplace(path, readOracle(path + "\t")).first;
  }
  return it->second;
}

namespace {

// Collects what the interpreter draws, in default user space.
class CollectingDevice : public CPDFOutputDevice {
 public:
  PageFacts facts;
  // The page's crop box arrives as the first clip; it bounds the page rather than drawing
  // anything (MuPDF makes it the page's bounds), so it is not collected.
  bool skipCropClip = false;

  bool isUpsideDown() override { return true; }
  bool wantsGlyphs() override { return true; }
  // A tiling pattern fill asks this first, then saves the state, clips to the filled area
  // and draws the cell at every step until the matching restore. mutool traces the cell
  // once, in pattern space, so the paths of the cells are not collected; the clip to the
  // filled area is.
  bool wantsPatternTiles() override {
    patternStarting_ = true;
    return true;
  }
  void saveState(const CPDFGraphicsState&) override {
    ++depth_;
    if (patternStarting_) {
      patternStarting_ = false;
      if (patternDepth_ == 0) {
        patternDepth_ = depth_;
        patternAreaPending_ = true;
      }
    }
  }
  void restoreState(const CPDFGraphicsState&) override {
    if (depth_ == patternDepth_) {
      patternDepth_ = 0;
    }
    --depth_;
  }
  void fillPath(const CPDFGraphicsState& s) override { addPath('f', s); }
  void eoFillPath(const CPDFGraphicsState& s) override { addPath('f', s); }
  void strokePath(const CPDFGraphicsState& s) override { addPath('s', s); }
  void clipToPath(const CPDFGraphicsState& s) override {
    if (skipCropClip) {
      skipCropClip = false;
      return;
    }
    addPath('c', s);
  }
  void eoClipToPath(const CPDFGraphicsState& s) override { addPath('c', s); }
  void showGlyph(const CPDFGraphicsState& s, double x, double y, double, double, double originX,
                 double originY, uint32_t, std::span<const char16_t> unicode, int32_t) override {
    // One entry per Unicode value, all at the glyph's origin, as PyMuPDF lists the parts of
    // a ligature or of a decomposed character. The glyph is drawn from the current point less
    // the origin offset (not zero in vertical writing, where the current point is the glyph's
    // vertical origin, above its middle).
    double ux, uy;
    toUser(s, x - originX, y - originY, ux, uy);
    if (unicode.empty()) {
      facts.glyphs.push_back({0, ux, uy});
    }
    for (size_t i = 0; i < unicode.size(); ++i) {
      uint32_t code = unicode[i];
      if (code >= 0xD800 && code < 0xDC00 && i + 1 < unicode.size()) {
        code = 0x10000 + ((code - 0xD800) << 10) + (unicode[++i] - 0xDC00);
      }
      facts.glyphs.push_back({code, ux, uy});
    }
  }
  void drawStencilImage(const CPDFGraphicsState& s, std::optional<CPDFRef> ref, CPDFStream& stream,
                        int w, int h, bool inv, bool inl) override {
    addImage(s);
    CPDFOutputDevice::drawStencilImage(s, ref, stream, w, h, inv, inl);
  }
  void drawImage(const CPDFGraphicsState& s, std::optional<CPDFRef> ref, CPDFStream& stream, int w,
                 int h, const CPDFImageColorMap& map, std::span<const int> mask,
                 bool inl) override {
    addImage(s);
    CPDFOutputDevice::drawImage(s, ref, stream, w, h, map, mask, inl);
  }

 private:
  void toUser(const CPDFGraphicsState& s, double x, double y, double& ux, double& uy) const {
    double dx, dy;
    s.transform(x, y, dx, dy);
    defaultInverse().apply(dx, dy, ux, uy);
  }
  void addBox(std::vector<std::pair<double, double>>& pts, const CPDFGraphicsState& s, double x,
              double y) const {
    double ux, uy;
    toUser(s, x, y, ux, uy);
    pts.emplace_back(ux, uy);
  }
  static UserBox boxOf(const std::vector<std::pair<double, double>>& pts) {
    UserBox b{pts[0].first, pts[0].second, pts[0].first, pts[0].second};
    for (const auto& [x, y] : pts) {
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
    }
    return b;
  }
  void addPath(char kind, const CPDFGraphicsState& s) {
    // A pattern that was not drawn after all (no saved state) leaves nothing pending.
    patternStarting_ = false;
    if (patternDepth_ != 0) {
      if (!patternAreaPending_) {
        return;
      }
      patternAreaPending_ = false;
    }
    std::vector<std::pair<double, double>> pts;
    for (const CPDFSubpath& sub : s.path().subpaths()) {
      for (const CPDFPathPoint& p : sub.points) {
        addBox(pts, s, p.x, p.y);
      }
    }
    if (!pts.empty()) {
      facts.paths.push_back({kind, boxOf(pts)});
    }
  }
  void addImage(const CPDFGraphicsState& s) {
    std::vector<std::pair<double, double>> pts;
    addBox(pts, s, 0, 0);
    addBox(pts, s, 1, 0);
    addBox(pts, s, 0, 1);
    addBox(pts, s, 1, 1);
    facts.images.push_back(boxOf(pts));
  }

  int depth_ = 0;
  bool patternStarting_ = false;
  // The saved-state depth of the pattern fill being drawn (0: none), and whether its clip
  // to the filled area is still to come.
  int patternDepth_ = 0;
  bool patternAreaPending_ = false;
};

std::string linkTarget(const CPDFLink& link, const CPDFCatalog& catalog) {
  const CPDFLinkAction* action = link.action();
  if (action->kind() == CPDFLinkActionKind::URI) {
    const auto& uri = *static_cast<const CPDFLinkURI*>(action)->uri();
    return "uri:" + std::string(reinterpret_cast<const char*>(uri.bytes()), uri.size());
  }
  if (action->kind() == CPDFLinkActionKind::GoTo) {
    auto* goTo = static_cast<const CPDFLinkGoTo*>(action);
    std::optional<CPDFLinkDest> dest = goTo->dest();
    if (!dest && goTo->namedDest()) {
      CPDFObject array = catalog.findNamedDest(*goTo->namedDest());
      if (array.isArray()) {
        CPDFLinkDest named(*array.getArray(), true);
        if (named.isOk()) {
          dest = named;
        }
      }
    }
    if (dest) {
      int page = dest->isPageRef() ? catalog.findPageByRef(dest->pageRef().num, dest->pageRef().gen)
                                   : dest->pageNum();
      if (page > 0) {
        return "page:" + std::to_string(page);
      }
    }
  }
  return "other";
}

}  // namespace

// Files whose text is double-byte text in simple fonts that are not embedded: they are read
// with the legacy code page a user would set for them (the default, Windows-1252, reads each
// byte as a character).
const std::map<std::string, LegacyCodePage> kCodePages = {
    // GBK bytes shown in a TrueType font named in GBK and declared WinAnsiEncoding.
    {"filters/pdfjs-SimFang-variant.pdf", LegacyCodePage::kGBK},
};

std::optional<FileFacts> engineFacts(const CorpusFile& file) {
  CPDFDocument doc((corpusDir() / file.path).string(), knownPassword(file.ownerPassword),
                   knownPassword(file.userPassword));
  if (!doc.ok() || !doc.getCatalog()) {
    return std::nullopt;
  }
  CPDFConfig config("config.lst", CPDFConfigLocations{binDir(), binDir(), fs::temp_directory_path(),
                                                      std::nullopt});
  CPDFContentContext context;
  context.xref = doc.getXRef();
  context.fonts.xref = doc.getXRef();
  context.fonts.config = &config;
  if (auto page = kCodePages.find(file.path); page != kCodePages.end()) {
    context.fonts.codePage = page->second;
  }
  FileFacts facts;
  facts.open = true;
  CPDFCatalog& catalog = *doc.getCatalog();
  for (int n = 1; n <= doc.getNumPages(); ++n) {
    CollectingDevice device;
    CPDFPage* page = catalog.getPage(n);
    if (page) {
      device.skipCropClip = page->haveCropBox();
      CPDFLinks links(page->annots(), catalog.getBaseURI());
      drawPage(context, *page, catalog, device, 72, 0, &links);
      for (int i = 0; i < links.count(); ++i) {
        const CPDFLink& l = links.link(i);
        device.facts.links.push_back({{l.x1(), l.y1(), l.x2(), l.y2()}, linkTarget(l, catalog)});
      }
    }
    facts.pages.push_back(std::move(device.facts));
  }
  return facts;
}

size_t matchGlyphs(const std::vector<PageFacts::Glyph>& theirs,
                   const std::vector<PageFacts::Glyph>& ours, double tol,
                   std::vector<PageFacts::Glyph>* missed) {
  std::multimap<uint32_t, const PageFacts::Glyph*> byCode;
  for (const auto& g : ours) {
    byCode.emplace(g.code, &g);
  }
  size_t found = 0;
  for (const auto& g : theirs) {
    // A character without a Unicode value is U+FFFD for PyMuPDF and 0 for the engine.
    auto [lo, hi] = byCode.equal_range(g.code == 0xFFFD ? 0 : g.code);
    bool hit = false;
    for (auto it = lo; it != hi && !hit; ++it) {
      if (std::fabs(it->second->x - g.x) <= tol && std::fabs(it->second->y - g.y) <= tol) {
        hit = true;
        byCode.erase(it);
      }
    }
    found += hit;
    if (!hit && missed) {
      missed->push_back(g);
    }
  }
  return found;
}

std::string nearestGlyph(const PageFacts::Glyph& g, const std::vector<PageFacts::Glyph>& ours) {
  const PageFacts::Glyph* best = nullptr;
  double bestDistance = 0;
  for (const auto& o : ours) {
    double d = std::hypot(o.x - g.x, o.y - g.y);
    if (!best || d < bestDistance) {
      best = &o;
      bestDistance = d;
    }
  }
  char text[160];
  if (!best) {
    return "nothing";
  }
  std::snprintf(text, sizeof text, "U+%04X at %.2f %.2f", best->code, best->x, best->y);
  return text;
}

}  // namespace qv::test
