#pragma once

// Shared code of the corpus comparisons with PyMuPDF and mutool trace: the oracle's answers
// per file (run once per build by content_oracle.py), the engine's own answers from a
// device that collects glyphs, paths and images in default user space, and matching within
// a tolerance.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/CorpusManifest.h"

namespace qv::test {

// A box in default user space.
struct UserBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool near(const UserBox& o, double tol) const;
};

struct PageFacts {
  struct Glyph {
    uint32_t code;
    double x, y;
  };
  struct Path {
    char kind;  // 'f' fill, 's' stroke, 'c' clip
    UserBox box;
  };
  struct Link {
    UserBox box;
    std::string target;  // "page:N", "uri:...", "other"
  };
  std::vector<Glyph> glyphs;
  std::vector<Path> paths;
  // mutool trace painted a shading on the page (see the path comparison).
  bool shaded = false;
  // MuPDF drew an annotation with an appearance it made itself (see the path comparison).
  bool madeAppearances = false;
  std::vector<UserBox> images;
  // The oracle's boxes that may have no match (see content_oracle.py).
  std::vector<UserBox> optionalImages;
  std::vector<Link> links;
};

struct FileFacts {
  bool open = false;
  bool pathsKnown = true;
  std::string error;
  std::vector<PageFacts> pages;
};

// The oracle's facts of every corpus file (run once per build and kept beside it).
const std::map<std::string, FileFacts>& oracleFacts();
// The same answers for one file only (at most one entry, keyed by `path`): a test of one file
// reads the kept answer without building every other file's facts.
const std::map<std::string, FileFacts>& oracleFactsOf(const std::string& path);

// The engine's facts of `file`; none when the engine does not open it.
std::optional<FileFacts> engineFacts(const CorpusFile& file);

// Glyphs of `theirs` found in `ours` with the same Unicode and an origin within `tol`; the
// ones not found are added to `missed` when given.
size_t matchGlyphs(const std::vector<PageFacts::Glyph>& theirs,
                   const std::vector<PageFacts::Glyph>& ours, double tol,
                   std::vector<PageFacts::Glyph>* missed = nullptr);

// What the engine has nearest to `g` (its Unicode and origin), for messages.
std::string nearestGlyph(const PageFacts::Glyph& g, const std::vector<PageFacts::Glyph>& ours);

}  // namespace qv::test
