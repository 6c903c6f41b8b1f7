#include "pdf/content/CPDFShading.h"

#include "pdf/core/CPDFObject.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

std::unique_ptr<CPDFShading> CPDFShading::parse(const CPDFObject& object) {
  const CPDFDict* dict = object.dictOrStreamDict();
  if (!dict) {
    return nullptr;
  }
  CPDFObject type = dict->lookup("ShadingType");
  if (!type.isInt()) {
    reportError(-1, "Invalid ShadingType in shading dictionary");
    return nullptr;
  }
  if (type.getInt() != 2) {
    reportError(-1, "Unimplemented shading type %d", type.getInt());
    return nullptr;
  }
  auto shading = std::unique_ptr<CPDFShading>(new CPDFShading());
  shading->space_ = CPDFColorSpace::parse(dict->lookup("ColorSpace"));
  if (!shading->space_ || shading->space_->isPattern()) {
    reportError(-1, "Bad color space in shading dictionary");
    return nullptr;
  }
  CPDFObject bg = dict->lookup("Background");
  if (bg.isArray()) {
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
    if (bbox.arrayCount() == 4) {
      for (int i = 0; i < 4; ++i) {
        shading->bbox_[i] = bbox.arrayGet(i).getNum();
      }
      shading->hasBBox_ = true;
    } else {
      reportError(-1, "Bad BBox in shading dictionary");
    }
  }
  CPDFObject coords = dict->lookup("Coords");
  bool coordsOk = coords.isArray() && coords.arrayCount() == 4;
  for (int i = 0; coordsOk && i < 4; ++i) {
    CPDFObject v = coords.arrayGet(i);
    coordsOk = v.isNum();
    shading->coords_[i] = v.getNum();
  }
  if (!coordsOk) {
    reportError(-1, "Missing or invalid Coords in shading dictionary");
    return nullptr;
  }
  CPDFObject domain = dict->lookup("Domain");
  if (domain.isArray() && domain.arrayCount() == 2) {
    shading->t0_ = domain.arrayGet(0).getNum();
    shading->t1_ = domain.arrayGet(1).getNum();
  }
  CPDFObject funcs = dict->lookup("Function");
  if (funcs.isArray()) {
    // One function per colour component at most.
    if (funcs.arrayCount() < 1 || funcs.arrayCount() > kMaxColorComponents) {
      reportError(-1, "Bad Function in shading dictionary");
      return nullptr;
    }
    for (int i = 0; i < funcs.arrayCount(); ++i) {
      auto f = CPDFFunction::parse(funcs.arrayGet(i));
      if (!f) {
        return nullptr;
      }
      shading->funcs_.push_back(std::move(f));
    }
  } else {
    auto f = CPDFFunction::parse(funcs);
    if (!f) {
      return nullptr;
    }
    shading->funcs_.push_back(std::move(f));
  }
  CPDFObject extend = dict->lookup("Extend");
  if (extend.isArray() && extend.arrayCount() == 2) {
    shading->extend_[0] = extend.arrayGet(0).getBool();
    shading->extend_[1] = extend.arrayGet(1).getBool();
  }
  return shading;
}

void CPDFShading::color(double t, CPDFColor& out) const {
  out.fill(0);
  double in[CPDFFunction::kMaxInputs] = {t};
  for (size_t i = 0; i < funcs_.size(); ++i) {
    double result[CPDFFunction::kMaxOutputs] = {};
    funcs_[i]->transform(in, result);
    for (int j = 0; j < funcs_[i]->outputSize() && i + j < out.size(); ++j) {
      out[i + j] = result[j];
    }
  }
}

}  // namespace qv
