#pragma once

// Generic regions of JBIG2 (arithmetic with templates 0 to 3, typical prediction and
// adaptive pixels, or MMR through FaxDecoder in Group 4 mode) and generic refinement regions.
// Each fills a bitmap that the caller has allocated; on damaged data the rows not reached
// stay white and the decoder says so by returning false.

#include <cstdint>
#include <span>
#include <vector>

#include "pdf/codecs/CodecReport.h"
#include "pdf/codecs/Jbig2ArithDecoder.h"
#include "pdf/codecs/Jbig2Bitmap.h"

namespace qv {

struct Jbig2GenericParams {
  int templateId = 0;
  bool typicalPrediction = false;
  int8_t atX[4] = {3, -3, 2, -2};
  int8_t atY[4] = {-1, -1, -2, -2};
};

// Contexts of a generic region for its template (kept between the symbols of a dictionary).
std::vector<Jbig2Context> jbig2GenericContexts(int templateId);

bool jbig2DecodeGeneric(Jbig2ArithDecoder& d, std::vector<Jbig2Context>& cx,
                        const Jbig2GenericParams& p, Jbig2Bitmap& out);

// MMR-coded rows: two-dimensional fax coding with no end-of-block required.
bool jbig2DecodeMmr(std::span<const uint8_t> data, Jbig2Bitmap& out, const CodecReport& report);

struct Jbig2RefineParams {
  int templateId = 0;
  bool typicalPrediction = false;
  const Jbig2Bitmap* reference = nullptr;
  int dx = 0;  // the reference's offset: pixel (x, y) is predicted by reference (x-dx, y-dy)
  int dy = 0;
  int8_t atX[2] = {-1, -1};
  int8_t atY[2] = {-1, -1};
};

std::vector<Jbig2Context> jbig2RefineContexts(int templateId);

bool jbig2DecodeRefine(Jbig2ArithDecoder& d, std::vector<Jbig2Context>& cx,
                       const Jbig2RefineParams& p, Jbig2Bitmap& out);

}  // namespace qv
