/*
 * Decodes the packed data of free-form (type 4), lattice (type 5), Coons (type 6) and tensor (type
 * 7) mesh shadings into triangles or patches. readShadingMesh checks the bit widths, Decode array
 * and row length, then passes a bit reader over the stream to the reader for the type. The readers
 * append to the mesh until data runs out, a byte, vertex or patch bound is hit, or a record is
 * incomplete. Whatever was read before that point is kept.
 */
#include "pdf/content/CPDFMeshShading.h"

#include <cmath>

#include "pdf/core/CPDFDict.h"
#include "pdf/core/CPDFObject.h"
#include "pdf/core/CPDFStream.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// Reads values of any width up to 32 bits, most significant bit first, counting the bytes
// taken against a bound.
class MeshBitReader {
 public:
  MeshBitReader(CPDFStream& stream, int64_t maxBytes) : stream_(stream), maxBytes_(maxBytes) {}

  // False at the end of the data or past the byte bound.
  bool read(int bits, uint32_t& value) {
    // Whole bytes are added until enough bits are buffered. bits is at most 32, so the window
    // never holds more than 39 bits.
    while (windowBits_ < bits) {
      if (bytes_ >= maxBytes_) {
        // The byte bound is flagged as exceeded only when data actually remains, so data that ends
        // exactly at the bound is not reported.
        overBound_ = stream_.peekChar() >= 0;
        return false;
      }
      int c = stream_.nextChar();
      if (c < 0) {
        return false;
      }
      ++bytes_;
      window_ = (window_ << 8) | static_cast<uint64_t>(c);
      windowBits_ += 8;
    }
    // For example, reading 12 bits from an empty window takes two bytes, returns the top 12 bits,
    // and keeps the low 4 for the next read.
    value = static_cast<uint32_t>((window_ >> (windowBits_ - bits)) & ((uint64_t{1} << bits) - 1));
    windowBits_ -= bits;
    window_ &= (uint64_t{1} << windowBits_) - 1;
    return true;
  }
  // Drops the bits left of the current byte: vertices and patches start on a byte.
  void align() {
    // Bytes always enter whole, so the remainder modulo 8 is what is left of the partly used byte.
    // After a 12-bit read, those 4 bits are discarded.
    windowBits_ -= windowBits_ % 8;
    window_ &= (uint64_t{1} << windowBits_) - 1;
  }
  bool overBound() const { return overBound_; }
  int64_t bytes() const { return bytes_; }

 private:
  CPDFStream& stream_;
  int64_t maxBytes_;
  int64_t bytes_ = 0;
  uint64_t window_ = 0;
  int windowBits_ = 0;
  bool overBound_ = false;
};

struct MeshFormat {
  int coordBits = 0;
  int compBits = 0;
  int flagBits = 0;
  int values = 0;
  // Pairs of min, max: x, y, then each value.
  std::array<double, 2 * (2 + kMaxColorComponents)> decode{};
};

bool validBits(int bits, std::initializer_list<int> allowed) {
  for (int b : allowed) {
    if (bits == b) {
      return true;
    }
  }
  return false;
}

double decoded(uint32_t raw, int bits, double lo, double hi) {
  // This maps 0 to lo and the largest raw value to hi; with 8 bits over 0..1, raw 51 gives 0.2.
  // The 64-bit shift allows 32-bit values.
  const double max = static_cast<double>((uint64_t{1} << bits) - 1);
  return lo + static_cast<double>(raw) * (hi - lo) / max;
}

bool readPoint(MeshBitReader& in, const MeshFormat& f, double& x, double& y) {
  uint32_t rx, ry;
  if (!in.read(f.coordBits, rx) || !in.read(f.coordBits, ry)) {
    return false;
  }
  x = decoded(rx, f.coordBits, f.decode[0], f.decode[1]);
  y = decoded(ry, f.coordBits, f.decode[2], f.decode[3]);
  return true;
}

bool readValue(MeshBitReader& in, const MeshFormat& f, CPDFColor& value) {
  // Components past f.values stay 0.
  value.fill(0);
  for (int i = 0; i < f.values; ++i) {
    uint32_t raw;
    if (!in.read(f.compBits, raw)) {
      return false;
    }
    value[i] = decoded(raw, f.compBits, f.decode[4 + 2 * i], f.decode[5 + 2 * i]);
  }
  return true;
}

bool readVertex(MeshBitReader& in, const MeshFormat& f, CPDFShadingVertex& v) {
  return readPoint(in, f, v.x, v.y) && readValue(in, f, v.value);
}

// Free-form triangles: a flag per vertex; 0 starts a triangle with the next two vertices,
// 1 and 2 make a triangle with the last edge or the edge from the first vertex.
void readFreeForm(MeshBitReader& in, const MeshFormat& f, int64_t maxVertices,
                  CPDFShadingMesh& mesh) {
  int64_t vertices = 0;
  // Each flag is read together with its vertex, and each record is then byte-aligned. The count is
  // checked after the read, so the vertex that crosses the bound is discarded.
  auto next = [&](uint32_t& flag, CPDFShadingVertex& v) {
    if (!in.read(f.flagBits, flag) || !readVertex(in, f, v)) {
      return false;
    }
    in.align();
    if (++vertices > maxVertices) {
      reportError(-1, "Mesh shading has more than %lld vertices; the rest is dropped",
                  static_cast<long long>(maxVertices));
      return false;
    }
    return true;
  };
  CPDFShadingVertex a, b, c;
  bool have = false;
  for (;;) {
    uint32_t flag;
    CPDFShadingVertex v;
    if (!next(flag, v)) {
      return;
    }
    // The first triangle always takes three fresh vertices, even when its flag is not 0. The flags
    // of the two extra vertices are not used.
    if (flag == 0 || !have) {
      uint32_t ignored;
      CPDFShadingVertex v2, v3;
      if (!next(ignored, v2) || !next(ignored, v3)) {
        return;
      }
      a = v;
      b = v2;
      c = v3;
      have = true;
    } else if (flag == 1) {
      a = b;
      b = c;
      c = v;
    } else {
      b = c;
      c = v;
    }
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
  }
}

// Lattice: rows of VerticesPerRow vertices, each pair of neighbouring rows a strip of
// triangles.
void readLattice(MeshBitReader& in, const MeshFormat& f, int perRow, int64_t maxVertices,
                 CPDFShadingMesh& mesh) {
  std::vector<CPDFShadingVertex> previous, row;
  int64_t vertices = 0;
  for (;;) {
    // row is cleared and reused after the swap. A row cut short by the end of the data is dropped,
    // together with its triangles.
    row.clear();
    for (int i = 0; i < perRow; ++i) {
      CPDFShadingVertex v;
      if (!readVertex(in, f, v)) {
        return;
      }
      in.align();
      if (++vertices > maxVertices) {
        reportError(-1, "Mesh shading has more than %lld vertices; the rest is dropped",
                    static_cast<long long>(maxVertices));
        return;
      }
      row.push_back(v);
    }
    if (!previous.empty()) {
      for (int i = 0; i + 1 < perRow; ++i) {
        // Each pair of neighbouring rows gives 2 × (perRow − 1) triangles; for example, two rows
        // of 3 give 4.
        mesh.triangles.insert(mesh.triangles.end(), {previous[i], previous[i + 1], row[i]});
        mesh.triangles.insert(mesh.triangles.end(), {previous[i + 1], row[i + 1], row[i]});
      }
    }
    std::swap(previous, row);
  }
}

// The inner control points of a Coons patch, from its boundary.
void fillCoonsInterior(CPDFShadingPatch& p) {
  for (auto* c : {&p.x, &p.y}) {
    auto& q = *c;
    // In each formula the weights sum to 9 before the division (−4 + 12 − 4 + 6 − 1). A patch
    // whose boundary is a single point therefore gets that same point inside.
    q[1][1] = (-4 * q[0][0] + 6 * (q[0][1] + q[1][0]) - 2 * (q[0][3] + q[3][0]) +
               3 * (q[3][1] + q[1][3]) - q[3][3]) /
              9;
    q[1][2] = (-4 * q[0][3] + 6 * (q[0][2] + q[1][3]) - 2 * (q[0][0] + q[3][3]) +
               3 * (q[3][2] + q[1][0]) - q[3][0]) /
              9;
    q[2][2] = (-4 * q[3][3] + 6 * (q[3][2] + q[2][3]) - 2 * (q[3][0] + q[0][3]) +
               3 * (q[2][0] + q[0][2]) - q[0][0]) /
              9;
    q[2][1] = (-4 * q[3][0] + 6 * (q[3][1] + q[2][0]) - 2 * (q[3][3] + q[0][0]) +
               3 * (q[0][1] + q[2][3]) - q[0][3]) /
              9;
  }
}

// The boundary points in stream order after the first edge: p13 p23 p33 p32 p31 p30 p20 p10.
constexpr int kBoundary[8][2] = {{1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};

// Coons (type 6) and tensor (type 7) patches. A flag other than 0 takes the first edge and
// its two colours from an edge of the previous patch.
void readPatches(MeshBitReader& in, const MeshFormat& f, bool tensor, int64_t maxPatches,
                 CPDFShadingMesh& mesh) {
  CPDFShadingPatch prev;
  bool have = false;
  for (;;) {
    uint32_t flag;
    if (!in.read(f.flagBits, flag)) {
      return;
    }
    CPDFShadingPatch p;
    if (flag == 0 || !have) {
      for (int j = 0; j < 4; ++j) {
        if (!readPoint(in, f, p.x[0][j], p.y[0][j])) {
          return;
        }
      }
    } else {
      // The previous patch's edge, in the new patch's order from (0,0) to (0,3).
      static constexpr int kEdges[3][4][2] = {{{0, 3}, {1, 3}, {2, 3}, {3, 3}},
                                              {{3, 3}, {3, 2}, {3, 1}, {3, 0}},
                                              {{3, 0}, {2, 0}, {1, 0}, {0, 0}}};
      static constexpr int kColours[3][2] = {{1, 2}, {2, 3}, {3, 0}};
      // Flags 1 to 3 pick an edge of the previous patch; larger values are treated as flag 1.
      const int e = flag > 3 ? 0 : static_cast<int>(flag) - 1;
      for (int j = 0; j < 4; ++j) {
        p.x[0][j] = prev.x[kEdges[e][j][0]][kEdges[e][j][1]];
        p.y[0][j] = prev.y[kEdges[e][j][0]][kEdges[e][j][1]];
      }
      // The two shared corners take the colours of the previous patch's corners at the ends of
      // that edge.
      p.value[0] = prev.value[kColours[e][0]];
      p.value[1] = prev.value[kColours[e][1]];
    }
    for (const auto& ij : kBoundary) {
      if (!readPoint(in, f, p.x[ij[0]][ij[1]], p.y[ij[0]][ij[1]])) {
        return;
      }
    }
    if (tensor) {
      for (const auto& ij :
           {std::array{1, 1}, std::array{1, 2}, std::array{2, 2}, std::array{2, 1}}) {
        if (!readPoint(in, f, p.x[ij[0]][ij[1]], p.y[ij[0]][ij[1]])) {
          return;
        }
      }
    } else {
      fillCoonsInterior(p);
    }
    // A patch that continues from the previous one reads only the two colours for its new corners.
    for (int k = flag == 0 || !have ? 0 : 2; k < 4; ++k) {
      if (!readValue(in, f, p.value[k])) {
        return;
      }
    }
    in.align();
    // The bound is checked only after a full patch is read, so the patch that crosses it is read
    // and then discarded.
    if (static_cast<int64_t>(mesh.patches.size()) >= maxPatches) {
      reportError(-1, "Mesh shading has more than %lld patches; the rest is dropped",
                  static_cast<long long>(maxPatches));
      return;
    }
    mesh.patches.push_back(p);
    // prev is updated only when a patch is complete, so a later flagged patch never refers to a
    // partial one.
    prev = p;
    have = true;
  }
}

}  // namespace

bool readShadingMesh(const CPDFDict& dict, CPDFStream& stream, int type, int values,
                     const CPDFMeshBounds& bounds, CPDFShadingMesh& mesh) {
  MeshFormat f;
  f.coordBits = dict.lookupInt("BitsPerCoordinate", 0);
  f.compBits = dict.lookupInt("BitsPerComponent", 0);
  // Lattices have no flags, so the flag width is 0 for type 5 and is not validated.
  f.flagBits = type == 5 ? 0 : dict.lookupInt("BitsPerFlag", 0);
  f.values = values;
  if (!validBits(f.coordBits, {1, 2, 4, 8, 12, 16, 24, 32}) ||
      !validBits(f.compBits, {1, 2, 4, 8, 12, 16}) ||
      (type != 5 && !validBits(f.flagBits, {2, 4, 8}))) {
    reportError(-1, "Bad BitsPerCoordinate, BitsPerComponent or BitsPerFlag in mesh shading");
    return false;
  }
  CPDFObject decode = dict.lookup("Decode");
  const int want = 4 + 2 * values;
  if (!decode.isArray() || decode.arrayCount() < want) {
    reportError(-1, "Missing or invalid Decode array in mesh shading");
    return false;
  }
  // Every entry must be a finite number, because the decoded coordinates and values feed straight
  // into painting.
  for (int i = 0; i < want; ++i) {
    CPDFObject v = decode.arrayGet(i);
    f.decode[i] = v.getNum();
    if (!v.isNum() || !std::isfinite(f.decode[i])) {
      reportError(-1, "Missing or invalid Decode array in mesh shading");
      return false;
    }
  }
  int perRow = 0;
  if (type == 5) {
    perRow = dict.lookupInt("VerticesPerRow", 0);
    // A lattice needs at least two vertices per row to form triangles. A row larger than the
    // vertex bound could never be completed.
    if (perRow < 2 || perRow > bounds.maxVertices) {
      reportError(-1, "Bad VerticesPerRow in lattice shading");
      return false;
    }
  }
  MeshBitReader in(stream, bounds.maxBytes);
  // The reader only holds a reference to the stream, so resetting after building it is fine;
  // nothing is read until the switch below.
  stream.reset();
  switch (type) {
    case 4:
      readFreeForm(in, f, bounds.maxVertices, mesh);
      break;
    case 5:
      readLattice(in, f, perRow, bounds.maxVertices, mesh);
      break;
    // Any type other than 4 or 5 is read as patches; only type 7 reads explicit interior points.
    default:
      readPatches(in, f, type == 7, bounds.maxPatches, mesh);
      break;
  }
  stream.close();
  mesh.bytesRead = in.bytes();
  if (in.overBound()) {
    reportError(-1, "Mesh shading data is longer than %lld bytes; the rest is dropped",
                static_cast<long long>(bounds.maxBytes));
  }
  // Returns true even when the data was cut short, because partial meshes are kept. It returns
  // false only for bad dictionary entries.
  return true;
}

}  // namespace qv
