/*
 * Parses a shading dictionary or stream into a CPDFShading and evaluates its colours. parse reads
 * the type, the colour space, the optional Background and BBox and the fields of its type, then
 * the functions, and for meshes the stream through readShadingMesh. The colour methods run the
 * functions on one or two inputs and spread their outputs over the components. middleColor picks
 * one colour from what parse filled in.
 */
#include "pdf/content/CPDFShading.h"

#include <cmath>

#include "pdf/content/ContentLimits.h"
#include "pdf/core/CPDFObject.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// Reads `n` numbers of an array of exactly `n` elements; false when it is not one.
template <size_t N>
bool readNumbers(const CPDFObject& array, std::array<double, N>& out, int n) {
  if (!array.isArray() || array.arrayCount() != n) {
    return false;
  }
  for (int i = 0; i < n; ++i) {
    CPDFObject v = array.arrayGet(i);
    // NaN and infinities fail the read, so any number taken from it is finite.
    if (!v.isNum() || !std::isfinite(v.getNum())) {
      return false;
    }
    out[i] = v.getNum();
  }
  return true;
}

}  // namespace

bool CPDFShading::parseFunctions(const CPDFObject& funcs) {
  if (funcs.isArray()) {
    // One function per colour component at most.
    if (funcs.arrayCount() < 1 || funcs.arrayCount() > kMaxColorComponents) {
      reportError(-1, "Bad Function in shading dictionary");
      return false;
    }
    for (int i = 0; i < funcs.arrayCount(); ++i) {
      auto f = CPDFFunction::parse(funcs.arrayGet(i));
      if (!f) {
        return false;
      }
      funcs_.push_back(std::move(f));
    }
    return true;
  }
  auto f = CPDFFunction::parse(funcs);
  if (!f) {
    return false;
  }
  funcs_.push_back(std::move(f));
  return true;
}

std::unique_ptr<CPDFShading> CPDFShading::parse(const CPDFObject& object,
                                                CPDFColorContext* colors) {
  const CPDFDict* dict = object.dictOrStreamDict();
  if (!dict) {
    return nullptr;
  }
  CPDFObject type = dict->lookup("ShadingType");
  if (!type.isInt()) {
    reportError(-1, "Invalid ShadingType in shading dictionary");
    return nullptr;
  }
  if (type.getInt() < 1 || type.getInt() > 7) {
    reportError(-1, "Unimplemented shading type %d", type.getInt());
    return nullptr;
  }
  auto shading = std::unique_ptr<CPDFShading>(new CPDFShading());
  shading->type_ = type.getInt();
  shading->space_ = CPDFColorSpace::parse(dict->lookup("ColorSpace"), 0, colors);
  // A shading's colours must be components, and a Pattern space has none (componentCount 0).
  if (!shading->space_ || shading->space_->isPattern()) {
    reportError(-1, "Bad color space in shading dictionary");
    return nullptr;
  }
  CPDFObject bg = dict->lookup("Background");
  if (bg.isArray()) {
    // A Background with the wrong number of entries is reported and ignored; the shading still
    // parses.
    if (bg.arrayCount() == shading->space_->componentCount()) {
      for (int i = 0; i < bg.arrayCount(); ++i) {
        shading->background_[i] = bg.arrayGet(i).getNum();
      }
      shading->hasBackground_ = true;
    } else {
      reportError(-1, "Bad Background in shading dictionary");
    }
  }
  CPDFObject bbox = dict->lookup("BBox");
  if (bbox.isArray()) {
    if (readNumbers(bbox, shading->bbox_, 4)) {
      shading->hasBBox_ = true;
    } else {
      reportError(-1, "Bad BBox in shading dictionary");
    }
  }
  const int kind = shading->type_;
  if (kind == 2 || kind == 3) {
    // Radial coordinates are x0 y0 r0 x1 y1 r1; they are kept as x0 y0 x1 y1 r0 r1.
    std::array<double, 6> c{};
    if (!readNumbers(dict->lookup("Coords"), c, kind == 2 ? 4 : 6)) {
      reportError(-1, "Missing or invalid Coords in shading dictionary");
      return nullptr;
    }
    // An axial shading keeps c as read, so coords_[4] and [5] stay 0. For example, a radial [10 20
    // 5 30 40 15] is stored as 10 20 30 40 5 15.
    shading->coords_ = kind == 2 ? c : std::array<double, 6>{c[0], c[1], c[3], c[4], c[2], c[5]};
    if (kind == 3 && (c[2] < 0 || c[5] < 0)) {
      reportError(-1, "Negative radius in radial shading");
      return nullptr;
    }
    std::array<double, 2> domain{0, 1};
    // A missing or malformed Domain keeps t0 at 0 and t1 at 1, with no report.
    if (readNumbers(dict->lookup("Domain"), domain, 2)) {
      shading->t0_ = domain[0];
      shading->t1_ = domain[1];
    }
    CPDFObject extend = dict->lookup("Extend");
    if (extend.isArray() && extend.arrayCount() == 2) {
      shading->extend_[0] = extend.arrayGet(0).getBool();
      shading->extend_[1] = extend.arrayGet(1).getBool();
    }
  } else if (kind == 1) {
    readNumbers(dict->lookup("Domain"), shading->domain_, 4);
    std::array<double, 6> m{};
    if (readNumbers(dict->lookup("Matrix"), m, 6)) {
      shading->matrix_ = {m[0], m[1], m[2], m[3], m[4], m[5]};
    }
  }
  CPDFObject funcs = dict->lookup("Function");
  // Types 1 to 3 require Function. Meshes use it only when present; with it each vertex carries
  // one value, t, and without it one value per component.
  if (kind <= 3 || !funcs.isNull()) {
    if (!shading->parseFunctions(funcs)) {
      return nullptr;
    }
  }
  if (kind >= 4) {
    CPDFStream* stream = object.getStream();
    if (!stream) {
      reportError(-1, "Mesh shading is not a stream");
      return nullptr;
    }
    const int values = shading->funcs_.empty() ? shading->space_->componentCount() : 1;
    if (!readShadingMesh(*dict, *stream, kind, values,
                         {kMaxMeshStreamBytes, kMaxMeshVertices, kMaxMeshPatches},
                         shading->mesh_)) {
      return nullptr;
    }
  }
  return shading;
}

void CPDFShading::color(double t, CPDFColor& out) const {
  out.fill(0);
  double in[CPDFFunction::kMaxInputs] = {t};
  for (size_t i = 0; i < funcs_.size(); ++i) {
    double result[CPDFFunction::kMaxOutputs] = {};
    funcs_[i]->transform(in, result);
    // Function i writes from component i. For example, three one-output functions fill components
    // 0, 1 and 2, while a single three-output function fills 0 to 2. Outputs past the end of the
    // colour are dropped.
    for (int j = 0; j < funcs_[i]->outputSize() && i + j < out.size(); ++j) {
      out[i + j] = result[j];
    }
  }
}

void CPDFShading::color(double x, double y, CPDFColor& out) const {
  out.fill(0);
  double in[CPDFFunction::kMaxInputs] = {x, y};
  for (size_t i = 0; i < funcs_.size(); ++i) {
    double result[CPDFFunction::kMaxOutputs] = {};
    funcs_[i]->transform(in, result);
    for (int j = 0; j < funcs_[i]->outputSize() && i + j < out.size(); ++j) {
      out[i + j] = result[j];
    }
  }
}

void CPDFShading::meshColor(const CPDFColor& value, CPDFColor& out) const {
  if (funcs_.empty()) {
    out = value;
  } else {
    // With functions, component 0 of the vertex value is the parameter t.
    color(value[0], out);
  }
}

void CPDFShading::middleColor(CPDFColor& out) const {
  switch (type_) {
    case 1:
      // The centre of the domain rectangle: for example, a domain of 0 1 0 2 is evaluated at (0.5,
      // 1).
      color((domain_[0] + domain_[1]) / 2, (domain_[2] + domain_[3]) / 2, out);
      return;
    case 2:
    case 3:
      color((t0_ + t1_) / 2, out);
      return;
    default:
      break;
  }
  // Meshes: the mean of the corner values.
  CPDFColor sum{};
  int n = 0;
  auto add = [&](const CPDFColor& v) {
    for (int k = 0; k < kMaxColorComponents; ++k) {
      sum[k] += v[k];
    }
    ++n;
  };
  for (const CPDFShadingVertex& v : mesh_.triangles) {
    add(v.value);
  }
  for (const CPDFShadingPatch& p : mesh_.patches) {
    for (const CPDFColor& v : p.value) {
      add(v);
    }
  }
  // With no vertices n is 0 and sum stays all zero, so an empty mesh gives the colour of a zero
  // value.
  for (int k = 0; n > 0 && k < kMaxColorComponents; ++k) {
    sum[k] /= n;
  }
  // The mean is taken over vertex values, so with functions the mean t is run through them, not a
  // mean of colours.
  meshColor(sum, out);
}

}  // namespace qv
