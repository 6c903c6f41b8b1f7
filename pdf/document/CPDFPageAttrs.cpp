#include "pdf/document/CPDFPageAttrs.h"

#include <algorithm>

#include "pdf/core/CPDFArray.h"

namespace qv {

namespace {

// The value of `key` when it is an array of exactly four numbers; `box` is left alone
// otherwise.
bool readBox(const CPDFDict& dict, const char* key, PDFRectangle& box) {
  const CPDFObject value = dict.lookup(key);
  const CPDFArray* array = value.getArray();
  if (!array || array->count() != 4) {
    return false;
  }
  double numbers[4];
  for (int i = 0; i < 4; ++i) {
    const CPDFObject item = array->get(i);
    if (!item.isNum()) {
      return false;
    }
    numbers[i] = item.getNum();
  }
  box = {numbers[0], numbers[1], numbers[2], numbers[3]};
  return true;
}

PDFRectangle normalized(const PDFRectangle& r) {
  return {std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
}

}  // namespace

CPDFPageAttrs::CPDFPageAttrs() = default;

PDFRectangle CPDFPageAttrs::visibleBox() const {
  // Readers show the crop box as the page, never more than the media box (PDF 1.7, 14.11.2:
  // the crop box is cut to the media box); a crop box that misses the media box entirely
  // (or has no area) leaves the whole media box.
  const PDFRectangle media = normalized(mediaBox_);
  if (!haveCropBox_) {
    return media;
  }
  const PDFRectangle crop = normalized(cropBox_);
  const PDFRectangle both{std::max(crop.x1, media.x1), std::max(crop.y1, media.y1),
                          std::min(crop.x2, media.x2), std::min(crop.y2, media.y2)};
  return both.x1 < both.x2 && both.y1 < both.y2 ? both : media;
}

CPDFPageAttrs::CPDFPageAttrs(const CPDFDict& dict) : CPDFPageAttrs() {
  apply(dict);
}

CPDFPageAttrs::CPDFPageAttrs(const CPDFPageAttrs& parent, const CPDFDict& dict)
    : CPDFPageAttrs(parent) {
  apply(dict);
}

CPDFPageAttrs::CPDFPageAttrs(const CPDFPageAttrs& other)
    : mediaBox_(other.mediaBox_),
      cropBox_(other.cropBox_),
      bleedBox_(other.bleedBox_),
      trimBox_(other.trimBox_),
      artBox_(other.artBox_),
      haveCropBox_(other.haveCropBox_),
      limitToCropBox_(other.limitToCropBox_),
      rotate_(other.rotate_),
      resources_(other.resources_.copy()) {}

void CPDFPageAttrs::apply(const CPDFDict& dict) {
  readBox(dict, "MediaBox", mediaBox_);
  // A CropBox is inherited like the other attributes: a node without its own keeps the one
  // of its ancestors (even when it sets its own MediaBox); with none anywhere the crop box
  // is the media box. The limit decision is made again at every level against the media
  // box in force there.
  if (readBox(dict, "CropBox", cropBox_)) {
    haveCropBox_ = true;
  } else if (!haveCropBox_) {
    cropBox_ = mediaBox_;
  }
  limitToCropBox_ = false;
  if (haveCropBox_) {
    // Drawing is limited to the crop box only when it cuts away more than a quarter of its
    // own width or height; small trims keep the whole media box.
    const double cutX = (cropBox_.x1 - mediaBox_.x1) + (mediaBox_.x2 - cropBox_.x2);
    const double cutY = (cropBox_.y1 - mediaBox_.y1) + (mediaBox_.y2 - cropBox_.y2);
    limitToCropBox_ =
        cutX > 0.25 * (cropBox_.x2 - cropBox_.x1) || cutY > 0.25 * (cropBox_.y2 - cropBox_.y1);
  }
  bleedBox_ = cropBox_;
  readBox(dict, "BleedBox", bleedBox_);
  trimBox_ = cropBox_;
  readBox(dict, "TrimBox", trimBox_);
  artBox_ = cropBox_;
  readBox(dict, "ArtBox", artBox_);

  const CPDFObject rotate = dict.lookup("Rotate");
  if (rotate.isInt()) {
    // Any integer is brought into 0..359 (in one step, so a huge value costs nothing).
    rotate_ = rotate.getInt() % 360;
    if (rotate_ < 0) {
      rotate_ += 360;
    }
  }
  CPDFObject resources = dict.lookup("Resources");
  if (resources.isDict()) {
    resources_ = std::move(resources);
  }
}

}  // namespace qv
