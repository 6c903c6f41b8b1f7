/*
 * Turns a JPEG 2000 image into 8-bit rows laid out as the PDF asks. readHeader and start each open
 * a fresh JpxCodestream over the same bytes, and describe derives the colour count, alpha and
 * colour kind from OpenJPEG's header. start checks sizes against limits before decoding, then
 * samples every output pixel from the image grid through one ComponentReader per colour component
 * and one for alpha, converting sYCC to RGB and undoing Matte premultiplication into pixels_ and
 * alpha_. nextRow then hands out those rows; rewind restarts them without decoding again.
 */
#include "pdf/codecs/JpxDecoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <cmath>

#include "pdf/codecs/JpxCodestream.h"

namespace qv {

namespace {

// Returns 0 for unspecified or unknown spaces, which makes describe fall back on the component
// count.
int colorComponentsOf(OPJ_COLOR_SPACE space) {
  switch (space) {
    case OPJ_CLRSPC_GRAY:
      return 1;
    case OPJ_CLRSPC_SRGB:
    case OPJ_CLRSPC_SYCC:
    case OPJ_CLRSPC_EYCC:
      return 3;
    case OPJ_CLRSPC_CMYK:
      return 4;
    default:
      return 0;
  }
}

// Which component is alpha: the one a JP2 channel definition marks, else none (-1).
int markedAlpha(const opj_image_t& image) {
  // The first flagged component wins; any later flagged one is handled as an ordinary component.
  for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
    if (image.comps[i].alpha != 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// `smaskInData`: the image dictionary says the data holds a soft mask, so a component left over
// after the colour is alpha even without a channel definition.
JpxHeader describe(const opj_image_t& image, bool smaskInData) {
  JpxHeader h;
  h.width = static_cast<int>(image.x1 - image.x0);
  h.height = static_cast<int>(image.y1 - image.y0);
  h.components = static_cast<int>(image.numcomps);
  const int marked = markedAlpha(image);
  int color = colorComponentsOf(image.color_space);
  // One component is set aside for alpha when marked, or when SMaskInData is set and there is more
  // than one; e.g. four sRGB components with SMaskInData give unmarked 3.
  const int unmarked = h.components - (marked >= 0 || (smaskInData && h.components > 1) ? 1 : 0);
  // Also taken when the declared space needs more components than exist, e.g. sRGB over a single
  // component gives 1; two unmarked components read as grey, five as four colours.
  if (color == 0 || color > unmarked) {
    // No colour space in the file: the components tell (grey and alpha, RGB, RGB and
    // alpha when a channel definition says so, CMYK).
    color = unmarked == 2 ? 1 : std::min(unmarked, 4);
  }
  h.colorComponents = color;
  // Unmarked extras count as alpha too: five components in an unknown space give four colours plus
  // alpha.
  h.hasAlpha = marked >= 0 || h.components > color;
  switch (image.color_space) {
    case OPJ_CLRSPC_SYCC:
    case OPJ_CLRSPC_EYCC:
      // A YCC space counts as YCC only with exactly three colour components.
      h.color = color == 3 ? JpxColor::YCC : JpxColor::Unknown;
      break;
    default:
      h.color = color == 1   ? JpxColor::Gray
                : color == 3 ? JpxColor::RGB
                : color == 4 ? JpxColor::CMYK
                             : JpxColor::Unknown;
      break;
  }
  if (image.icc_profile_buf && image.icc_profile_len > 0) {
    h.iccProfile.assign(image.icc_profile_buf, image.icc_profile_buf + image.icc_profile_len);
  }
  return h;
}

// A component's samples brought to 8 bits, read at a point of the image grid.
class ComponentReader {
 public:
  ComponentReader(const opj_image_t& image, const opj_image_comp_t& comp, bool keepValues)
      : comp_(comp) {
    // A zero subsampling factor is read as 1 so the grid divisions never divide by zero; x0_ and
    // y0_ round the image origin up to the component's first sample.
    const OPJ_UINT32 dx = std::max<OPJ_UINT32>(comp.dx, 1);
    const OPJ_UINT32 dy = std::max<OPJ_UINT32>(comp.dy, 1);
    dx_ = dx;
    dy_ = dy;
    x0_ = (image.x0 + dx - 1) / dx;
    y0_ = (image.y0 + dy - 1) / dy;
    // Precision is clamped to 1..31 so the 64-bit shifts stay defined; offset_ moves signed
    // samples into 0..max_.
    const int prec = std::clamp<int>(static_cast<int>(comp.prec), 1, 31);
    offset_ = comp.sgnd ? int64_t{1} << (prec - 1) : 0;
    max_ = (int64_t{1} << prec) - 1;
    // Deeper samples keep their top 8 bits; shallower ones are stretched to 0..255 unless
    // keepValues holds them as palette indices.
    shift_ = prec > 8 ? prec - 8 : 0;
    scaleUp_ = prec < 8 && !keepValues;
  }

  uint8_t at(uint64_t gridX, uint64_t gridY) const {
    if (!comp_.data || comp_.w == 0 || comp_.h == 0) {
      return 0;
    }
    // Points before the component's origin read its first sample and points past its end its last,
    // so subsampled components are replicated over the grid.
    const uint64_t cx = std::min<uint64_t>(gridX / dx_ > x0_ ? gridX / dx_ - x0_ : 0, comp_.w - 1);
    const uint64_t cy = std::min<uint64_t>(gridY / dy_ > y0_ ? gridY / dy_ - y0_ : 0, comp_.h - 1);
    int64_t v = int64_t{comp_.data[cy * comp_.w + cx]} + offset_;
    v = std::clamp<int64_t>(v, 0, max_);
    if (shift_ > 0) {
      v >>= shift_;
    } else if (scaleUp_) {
      // With 4-bit precision 15 becomes (15*255+7)/15 = 255 and 1 becomes 17; at 12 bits 4095 >> 4
      // gives 255.
      v = (v * 255 + max_ / 2) / max_;
    }
    return static_cast<uint8_t>(std::min<int64_t>(v, 255));
  }

 private:
  const opj_image_comp_t& comp_;
  uint64_t dx_ = 1, dy_ = 1, x0_ = 0, y0_ = 0;
  int64_t offset_ = 0, max_ = 255;
  int shift_ = 0;
  bool scaleUp_ = false;
};

uint8_t clampByte(double v) {
  // Rounds to the nearest integer, then clamps to 0..255.
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// sYCC (ITU-R BT.601 full range, as JP2 defines it) to RGB.
void yccToRgb(uint8_t* p) {
  const double y = p[0], cb = p[1] - 128.0, cr = p[2] - 128.0;
  p[0] = clampByte(y + 1.402 * cr);
  p[1] = clampByte(y - 0.344136 * cb - 0.714136 * cr);
  p[2] = clampByte(y + 1.772 * cb);
}

}  // namespace

JpxDecoder::JpxDecoder(std::span<const uint8_t> data, JpxOutput output, uint64_t maxSamples)
    : data_(data), output_(std::move(output)), maxSamples_(maxSamples) {}

std::optional<JpxHeader> JpxDecoder::readHeader() {
  // A throwaway codestream: nothing from the header is kept.
  JpxCodestream codestream(data_, report_);
  if (!codestream.readHeader()) {
    return std::nullopt;
  }
  return describe(*codestream.image(), output_.smaskInData != 0);
}

bool JpxDecoder::start() {
  JpxCodestream codestream(data_, report_);
  if (!codestream.readHeader()) {
    return false;
  }
  const opj_image_t& head = *codestream.image();
  const JpxHeader header = describe(head, output_.smaskInData != 0);
  // The raw grid bounds are checked along with the int sizes before any sample count is formed
  // from them.
  if (header.width <= 0 || header.height <= 0 || header.components <= 0 || head.x1 <= head.x0 ||
      head.y1 <= head.y0) {
    report_("JPX: empty image");
    return false;
  }
  const uint64_t samples =
      uint64_t(header.width) * uint64_t(header.height) * uint64_t(header.components);
  if (samples > maxSamples_) {
    report_("JPX: image of %d x %d x %d samples is larger than %llu; not decoded", header.width,
            header.height, header.components, static_cast<unsigned long long>(maxSamples_));
    return false;
  }
  outWidth_ = output_.width > 0 ? output_.width : header.width;
  outHeight_ = output_.height > 0 ? output_.height : header.height;
  outComponents_ = output_.components > 0 ? output_.components : header.colorComponents;
  // One extra byte per pixel allows for the alpha plane, e.g. 100 x 100 RGB counts 40000 bytes.
  const uint64_t outBytes = uint64_t(outWidth_) * uint64_t(outHeight_) * (outComponents_ + 1);
  if (outComponents_ > 4 || outBytes > kMaxDecodedImageBytes) {
    report_("JPX: output of %d x %d x %d bytes is too large", outWidth_, outHeight_,
            outComponents_);
    return false;
  }
  if (!codestream.decode()) {
    return false;
  }
  const opj_image_t& image = *codestream.image();

  // The colour components in order, alpha taken out; a grey image drawn into a three- or
  // four-component space repeats its one component.
  int alphaIndex = markedAlpha(image);
  if (alphaIndex < 0 && header.hasAlpha) {
    // Without a channel definition, alpha is the component right after the colour ones, e.g. index
    // 3 for RGB plus alpha.
    alphaIndex = header.colorComponents;
  }
  std::vector<ComponentReader> colors;
  // At most four colour readers are kept; output_.indexed keeps the samples unscaled.
  for (OPJ_UINT32 i = 0; i < image.numcomps && colors.size() < 4; ++i) {
    if (static_cast<int>(i) != alphaIndex) {
      colors.emplace_back(image, image.comps[i], output_.indexed);
    }
  }
  if (colors.empty()) {
    report_("JPX: image has no colour component");
    return false;
  }
  // sYCC is converted only when the output has exactly three components.
  const bool ycc = header.color == JpxColor::YCC && colors.size() >= 3 && outComponents_ == 3;
  std::optional<ComponentReader> alphaReader;
  if (alphaIndex >= 0 && alphaIndex < static_cast<int>(image.numcomps)) {
    alphaReader.emplace(image, image.comps[alphaIndex], false);
  }

  // Pixels start at zero and alpha at fully opaque.
  pixels_.assign(uint64_t(outWidth_) * outHeight_ * outComponents_, 0);
  if (alphaReader) {
    alpha_.assign(uint64_t(outWidth_) * outHeight_, 255);
  }
  // Un-premultiplying needs SMaskInData 2, a Matte colour and an alpha component.
  const bool unmatte = output_.smaskInData == 2 && output_.matte && alphaReader;
  const uint64_t gridW = image.x1 - image.x0;
  const uint64_t gridH = image.y1 - image.y0;
  uint8_t* out = pixels_.data();
  for (int y = 0; y < outHeight_; ++y) {
    // Nearest-grid mapping: with a grid 100 rows high and 50 output rows, row 1 reads grid row y0
    // + 2.
    const uint64_t gy = image.y0 + (uint64_t(y) * gridH) / outHeight_;
    for (int x = 0; x < outWidth_; ++x) {
      const uint64_t gx = image.x0 + (uint64_t(x) * gridW) / outWidth_;
      for (int c = 0; c < outComponents_; ++c) {
        // Output components beyond the colour readers repeat the last one, so grey drawn into RGB
        // gives three equal values.
        out[c] = colors[std::min<size_t>(c, colors.size() - 1)].at(gx, gy);
      }
      if (ycc) {
        yccToRgb(out);
      }
      if (alphaReader) {
        const uint8_t a = alphaReader->at(gx, gy);
        alpha_[uint64_t(y) * outWidth_ + x] = a;
        if (unmatte) {
          // Premultiplied over the Matte colour: c = m + (c' - m) / a.
          for (int c = 0; c < outComponents_; ++c) {
            const double m =
                c < static_cast<int>(output_.matte->size()) ? (*output_.matte)[c] * 255 : 0;
            // Example: matte 0.5 (127.5), alpha 128 and sample 150 give 127.5 + 22.5 * 255 / 128 =
            // 172.3, stored as 172; zero alpha leaves the matte colour.
            out[c] = a == 0 ? clampByte(m) : clampByte(m + (out[c] - m) * 255.0 / a);
          }
        }
      }
      out += outComponents_;
    }
  }
  row_ = 0;
  return true;
}

const uint8_t* JpxDecoder::nextRow() {
  // Returns null once every row is out or when start did not succeed; rows lie rowBytes() apart in
  // pixels_.
  if (row_ >= outHeight_ || pixels_.empty()) {
    return nullptr;
  }
  return pixels_.data() + rowBytes() * static_cast<size_t>(row_++);
}

}  // namespace qv
