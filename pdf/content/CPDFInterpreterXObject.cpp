// XObjects (images and forms), inline images and annotation appearances.

#include <algorithm>
#include <array>
#include <cmath>

#include "pdf/codecs/JPXDecodeStream.h"
#include "pdf/content/CPDFDeviceColorSpaces.h"
#include "pdf/content/CPDFImageColorMap.h"
#include "pdf/content/CPDFInterpreter.h"
#include "pdf/content/CPDFPattern.h"
#include "pdf/content/ContentLimits.h"
#include "pdf/core/CPDFParser.h"
#include "pdf/core/EmbedStream.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// A key under its full name, else under its abbreviation (inline images use the latter).
CPDFObject lookupEither(const CPDFDict& dict, std::string_view full, std::string_view abbrev) {
  CPDFObject v = dict.lookup(full);
  if (v.isNull() || v.isNone()) {
    v = dict.lookup(abbrev);
  }
  return v;
}

// Whether the inline image's filters include a codec that reads its whole input before it
// decodes (DCT, CCITT fax): its data must then end at the "EI" delimiter, since nothing in the
// data itself stops the reading.
bool readsWholeInput(const CPDFDict& dict) {
  const CPDFObject filter = lookupEither(dict, "Filter", "F");
  auto isWholeInputCodec = [](const CPDFObject& name) {
    return name.isName("DCTDecode") || name.isName("DCT") || name.isName("CCITTFaxDecode") ||
           name.isName("CCF");
  };
  if (filter.isArray()) {
    for (int i = 0; i < filter.arrayCount(); ++i) {
      if (isWholeInputCodec(filter.arrayGet(i))) {
        return true;
      }
    }
    return false;
  }
  return isWholeInputCodec(filter);
}

// Reads up to `n` numbers of an array into `out`; non-numeric elements read as 0.
void readArrayNumbers(const CPDFObject& array, double* out, int n) {
  for (int i = 0; i < n && i < array.arrayCount(); ++i) {
    out[i] = array.arrayGet(i).getNum();
  }
}

// The colour space of a JPEG 2000 image whose dictionary names none: the codestream's own.
std::unique_ptr<CPDFColorSpace> jpxColorSpace(const JpxHeader& header) {
  switch (header.colorComponents) {
    case 1:
      return std::make_unique<CPDFDeviceGrayColorSpace>();
    case 3:
      return std::make_unique<CPDFDeviceRGBColorSpace>();
    case 4:
      return std::make_unique<CPDFDeviceCMYKColorSpace>();
    default:
      return nullptr;
  }
}

// The Matte colour of an image with premultiplied soft-mask data.
std::optional<std::vector<double>> readMatte(const CPDFDict& dict) {
  CPDFObject matte = dict.lookup("Matte");
  if (!matte.isArray()) {
    return std::nullopt;
  }
  std::vector<double> colour;
  for (int i = 0; i < matte.arrayCount() && i < kMaxColorComponents; ++i) {
    colour.push_back(matte.arrayGet(i).getNum());
  }
  return colour;
}

}  // namespace

void CPDFInterpreter::opXObject(CPDFObject* args, int) {
  const std::string& name = args[0].getName();
  CPDFObject obj = res_->lookupXObject(name);
  if (obj.isNull()) {
    reportError(pos(), "XObject '%s' is unknown", name.c_str());
    return;
  }
  if (!obj.isStream()) {
    reportError(pos(), "XObject '%s' is wrong type", name.c_str());
    return;
  }
  CPDFObject subtype = obj.dictOrStreamDict()->lookup("Subtype");
  if (!subtype.isName()) {
    reportError(pos(), "XObject subtype is missing or wrong type");
    return;
  }
  CPDFObject raw = res_->lookupXObjectRaw(name);
  std::optional<CPDFRef> ref;
  if (raw.isRef()) {
    ref = raw.getRef();
  }
  if (subtype.isName("Image")) {
    drawImage(ref, *obj.getStream(), false);
  } else if (subtype.isName("Form")) {
    drawForm(obj, ref);
  } else {
    reportError(pos(), "Unknown XObject subtype '%s'", subtype.getName().c_str());
  }
}

void CPDFInterpreter::drawImage(std::optional<CPDFRef> ref, CPDFStream& stream, bool inlineImage) {
  const CPDFDict& dict = *stream.getDict().dictOrStreamDict();
  CPDFObject w = lookupEither(dict, "Width", "W");
  CPDFObject h = lookupEither(dict, "Height", "H");
  CPDFObject mask = lookupEither(dict, "ImageMask", "IM");
  CPDFObject bpc = lookupEither(dict, "BitsPerComponent", "BPC");
  const bool isMask = mask.isBool() && mask.getBool();
  // JPEG 2000 data says its own depth (it leaves the filter as 8-bit samples) and may say its
  // own colour space.
  auto* jpx = isMask ? nullptr : dynamic_cast<JPXDecodeStream*>(&stream);
  if (jpx) {
    bpc = CPDFObject::makeInt(8);
  }
  // A stencil mask has one bit per pixel whether or not it says so.
  if (isMask && !bpc.isInt()) {
    bpc = CPDFObject::makeInt(1);
  }
  if (!w.isInt() || !h.isInt() || !(mask.isBool() || mask.isNull() || mask.isNone()) ||
      !bpc.isInt() || w.getInt() <= 0 || h.getInt() <= 0) {
    reportError(pos(), "Bad image parameters");
    return;
  }
  const int width = w.getInt();
  const int height = h.getInt();
  const int bits = bpc.getInt();
  // The Decode array of a JPEG 2000 image is ignored unless it is a stencil mask.
  CPDFObject decode = jpx ? CPDFObject::makeNull() : lookupEither(dict, "Decode", "D");
  if (isMask) {
    if (bits != 1 || !(decode.isNull() || decode.isNone() || decode.isArray())) {
      reportError(pos(), "Bad image parameters");
      return;
    }
    if (inlineImage && int64_t{height} * ((int64_t{width} + 7) / 8) > kMaxInlineImageBytes) {
      reportError(pos(), "Inline image is larger than %lld bytes",
                  static_cast<long long>(kMaxInlineImageBytes));
      return;
    }
    CPDFObject first = decode.isArray() ? decode.arrayGet(0) : CPDFObject::makeNull();
    bool inverted = first.isInt() && first.getInt() == 1;
    out_.drawStencilImage(*state_, ref, stream, width, height, inverted, inlineImage);
    return;
  }
  CPDFObject csObj = lookupEither(dict, "ColorSpace", "CS");
  if (csObj.isName()) {
    CPDFObject found = res_->lookupColorSpace(csObj.getName());
    if (!found.isNull()) {
      csObj = std::move(found);
    }
  }
  std::unique_ptr<CPDFColorSpace> space;
  const int smaskInData = dict.lookupInt("SMaskInData", 0);
  std::optional<JpxHeader> jpxHeader = jpx ? jpx->header(smaskInData) : std::nullopt;
  if (jpx && !jpxHeader) {
    reportError(pos(), "JPX image cannot be read; left out");
    return;
  }
  if (jpx && (csObj.isNull() || csObj.isNone())) {
    space = jpxColorSpace(*jpxHeader);
  } else {
    space = CPDFColorSpace::parse(csObj, 0, &context_.colors);
  }
  if (!space) {
    reportError(pos(), "Bad image parameters");
    return;
  }
  if (jpx) {
    JpxOutput output;
    output.width = width;
    output.height = height;
    output.components = space->componentCount();
    output.indexed = space->mode() == CPDFColorSpaceMode::Indexed;
    output.smaskInData = smaskInData;
    output.matte = readMatte(dict);
    jpx->setImageOutput(std::move(output));
    // An image that cannot be decoded is left out rather than drawn as a black box.
    if (!jpx->decoded()) {
      reportError(pos(), "JPX image cannot be decoded; left out");
      return;
    }
  }
  CPDFImageColorMap colorMap(bits, decode, std::move(space));
  if (!colorMap.isOk()) {
    reportError(pos(), "Bad image parameters");
    return;
  }
  if (inlineImage) {
    int64_t rowBits = int64_t{width} * colorMap.componentCount() * bits;
    if (int64_t{height} * ((rowBits + 7) / 8) > kMaxInlineImageBytes) {
      reportError(pos(), "Inline image is larger than %lld bytes",
                  static_cast<long long>(kMaxInlineImageBytes));
      return;
    }
  }
  std::array<int, 2 * kMaxColorComponents> maskColors{};
  size_t maskCount = 0;
  CPDFObject maskObj = dict.lookup("Mask");
  if (maskObj.isArray()) {
    for (int i = 0; i < maskObj.arrayCount() && maskCount < maskColors.size(); ++i) {
      CPDFObject v = maskObj.arrayGet(i);
      if (v.isInt()) {
        maskColors[maskCount++] = v.getInt();
      }
    }
  }
  out_.drawImage(*state_, ref, stream, width, height, colorMap,
                 std::span<const int>(maskColors.data(), maskCount), inlineImage);
}

void CPDFInterpreter::opBeginImage(CPDFObject*, int) {
  CPDFObject dictObj = CPDFObject::makeDict(context_.xref);
  CPDFDict& dict = *dictObj.getDict();
  for (;;) {
    CPDFObject key = parser_->parseObject();
    if (key.isEof()) {
      reportError(pos(), "End of file in inline image");
      break;
    }
    if (key.isCmd("ID")) {
      break;
    }
    if (!key.isName()) {
      reportError(pos(), "Inline image dictionary key must be a name object");
      continue;
    }
    CPDFObject value = parser_->parseObject();
    if (value.isEof()) {
      reportError(pos(), "End of file in inline image");
      break;
    }
    if (value.isCmd("ID")) {
      break;
    }
    dict.add(key.getName(), std::move(value));
  }
  CPDFStream* content = parser_->getStream();
  if (!content) {
    return;
  }
  auto embed = std::make_unique<EmbedStream>(*content, dictObj.copy());
  EmbedStream& source = *embed;
  if (readsWholeInput(dict)) {
    source.endAtDelimiter();
  }
  std::unique_ptr<CPDFStream> image = filters_.makeFilterChain(std::move(embed), dict);
  drawImage(std::nullopt, *image, true);
  const bool ended = source.reachedDelimiter();
  image.reset();
  if (ended) {
    return;
  }
  // Skip to just after the "EI" that ends the data (or to the end).
  int prev = -1;
  for (;;) {
    int c = content->nextChar();
    if (c < 0 || (prev == 'E' && c == 'I')) {
      break;
    }
    prev = c;
  }
}

void CPDFInterpreter::opImageData(CPDFObject*, int) {
  reportError(pos(), "Internal: got 'ID' operator");
}

void CPDFInterpreter::opEndImage(CPDFObject*, int) {
  reportError(pos(), "Internal: got 'EI' operator");
}

void CPDFInterpreter::drawForm(const CPDFObject& form, std::optional<CPDFRef> ref) {
  const CPDFDict& dict = *form.dictOrStreamDict();
  CPDFObject type = dict.lookup("FormType");
  if (!(type.isNull() || type.isNone()) && !(type.isInt() && type.getInt() == 1)) {
    reportError(pos(), "Unknown form type");
  }
  CPDFObject bboxObj = dict.lookup("BBox");
  if (!bboxObj.isArray()) {
    reportError(pos(), "Bad form bounding box");
    return;
  }
  double bbox[4] = {0, 0, 0, 0};
  readArrayNumbers(bboxObj, bbox, 4);
  double m[6] = {1, 0, 0, 1, 0, 0};
  CPDFObject matrixObj = dict.lookup("Matrix");
  if (matrixObj.isArray()) {
    readArrayNumbers(matrixObj, m, 6);
  }
  CPDFObject resources = dict.lookup("Resources");
  drawFormContent(form, ref, resources, {m[0], m[1], m[2], m[3], m[4], m[5]}, bbox);
}

void CPDFInterpreter::drawAnnotationAppearance(const CPDFObject& appearance, double x1, double y1,
                                               double x2, double y2, std::optional<CPDFRef> ref) {
  if (!appearance.isStream()) {
    return;
  }
  const CPDFDict& dict = *appearance.dictOrStreamDict();
  CPDFObject bboxObj = dict.lookup("BBox");
  if (!bboxObj.isArray()) {
    reportError(-1, "Bad form bounding box");
    return;
  }
  double bbox[4] = {0, 0, 0, 0};
  readArrayNumbers(bboxObj, bbox, 4);
  double m[6] = {1, 0, 0, 1, 0, 0};
  CPDFObject matrixObj = dict.lookup("Matrix");
  if (matrixObj.isArray()) {
    readArrayNumbers(matrixObj, m, 6);
  }
  // The form's box, carried through its Matrix, is fitted onto the annotation's rectangle:
  // the box's lower left corner lands on (x1, y1), whatever the box's origin or rotation.
  const CPDFMatrix form{m[0], m[1], m[2], m[3], m[4], m[5]};
  double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  for (int corner = 0; corner < 4; ++corner) {
    double x, y;
    form.apply(bbox[corner & 1 ? 2 : 0], bbox[corner & 2 ? 3 : 1], x, y);
    bx0 = corner == 0 ? x : std::min(bx0, x);
    by0 = corner == 0 ? y : std::min(by0, y);
    bx1 = corner == 0 ? x : std::max(bx1, x);
    by1 = corner == 0 ? y : std::max(by1, y);
  }
  // A box of zero width or height would scale by infinity; it clips everything away anyway.
  const double sx = bx1 > bx0 ? (x2 - x1) / (bx1 - bx0) : 1;
  const double sy = by1 > by0 ? (y2 - y1) / (by1 - by0) : 1;
  const CPDFMatrix matrix = form.followedBy({sx, 0, 0, sy, x1 - bx0 * sx, y1 - by0 * sy});
  drawFormContent(appearance, ref, dict.lookup("Resources"), matrix, bbox);
}

void CPDFInterpreter::drawFormContent(const CPDFObject& stream, std::optional<CPDFRef> ref,
                                      const CPDFObject& resources, const CPDFMatrix& matrix,
                                      const double* bbox) {
  const CPDFStream* id = stream.getStream();
  for (const ActiveForm& active : activeForms_) {
    if (active.stream == id || (ref && active.ref == ref)) {
      reportError(pos(), "Form or pattern draws itself; not drawn again");
      return;
    }
  }
  if (static_cast<int>(activeForms_.size()) >= kMaxFormDepth) {
    reportError(pos(), "Forms and patterns nested more than %d deep", kMaxFormDepth);
    return;
  }
  // Each form costs far more than one operator (a parser, a state, a resource level with its
  // fonts): count it so against the page's budget, so that forms drawn in a fan (each drawing
  // the next several times) cannot multiply the work without end.
  pageOperators_ += kFormCost;
  if (pageOperators_ > workLimit_) {
    if (!cut_) {
      reportError(pos(), "Page runs more than %lld operators; the rest of it is cut",
                  static_cast<long long>(workLimit_));
    }
    cut_ = true;
    return;
  }
  activeForms_.push_back({ref, id});
  res_ = std::make_unique<CPDFResources>(context_.fonts, resources, std::move(res_));
  out_.saveState(*state_);
  state_ = CPDFGraphicsState::save(std::move(state_));
  const int depth = state_->saveDepth();
  const int outerFloor = saveFloor_;
  const int outerSkipped = skippedSaves_;
  const int outerPendingClip = pendingClip_;
  saveFloor_ = depth;
  skippedSaves_ = 0;
  pendingClip_ = 0;

  state_->setFillPattern(nullptr);
  state_->setStrokePattern(nullptr);
  state_->setFillColorSpace(std::make_unique<CPDFDeviceGrayColorSpace>());
  state_->setStrokeColorSpace(std::make_unique<CPDFDeviceGrayColorSpace>());
  state_->setFillColor(CPDFColor{});
  state_->setStrokeColor(CPDFColor{});
  state_->concatCTM(matrix);
  out_.ctmChanged(*state_, matrix);
  CPDFMatrix outerBase = baseMatrix_;
  baseMatrix_ = state_->ctm();
  state_->clearPath();
  addRectangle(bbox[0], bbox[1], bbox[2], bbox[3]);
  state_->intersectClip();
  out_.clipToPath(*state_);
  state_->clearPath();

  display(stream, false);

  baseMatrix_ = outerBase;
  // Saves the form left open are unwound here, so they cannot leak into the content that
  // drew it.
  while (state_->saveDepth() > depth) {
    state_ = CPDFGraphicsState::restore(std::move(state_));
    out_.restoreState(*state_);
  }
  saveFloor_ = outerFloor;
  skippedSaves_ = outerSkipped;
  pendingClip_ = outerPendingClip;
  state_ = CPDFGraphicsState::restore(std::move(state_));
  out_.restoreState(*state_);
  res_ = res_->takeParent();
  activeForms_.pop_back();
}

}  // namespace qv
