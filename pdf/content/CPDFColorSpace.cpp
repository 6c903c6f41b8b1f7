/*
 * Turns a colour space object into a concrete space. A name resolves to a device or pattern space;
 * an array dispatches on its first name to that family's own parser, passing the nesting depth and
 * the colour context where the family needs them. The file also holds the clipping and RGB-to-CMYK
 * helpers the subclasses share, and the default decode ranges.
 */
#include "pdf/content/CPDFColorSpace.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pdf/content/CPDFDeviceColorSpaces.h"
#include "pdf/content/CPDFICCBasedColorSpace.h"
#include "pdf/content/CPDFIndexedColorSpace.h"
#include "pdf/content/CPDFLabColorSpace.h"
#include "pdf/content/CPDFPatternColorSpace.h"
#include "pdf/content/CPDFSeparationColorSpace.h"
#include "pdf/content/ContentLimits.h"
#include "pdf/core/CPDFObject.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// Accepts the full device names and the inline-image abbreviations G, RGB and CMYK, and gives null
// for any other name.
std::unique_ptr<CPDFColorSpace> deviceSpace(const std::string& name) {
  if (name == "DeviceGray" || name == "G") {
    return std::make_unique<CPDFDeviceGrayColorSpace>();
  }
  if (name == "DeviceRGB" || name == "RGB") {
    return std::make_unique<CPDFDeviceRGBColorSpace>();
  }
  if (name == "DeviceCMYK" || name == "CMYK") {
    return std::make_unique<CPDFDeviceCMYKColorSpace>();
  }
  return nullptr;
}

}  // namespace

double CPDFColorSpace::clip01(double x) {
  // Written as !(x > 0) so that negative values, zero and NaN all give 0.
  if (!(x > 0)) {
    return 0;
  }
  return x < 1 ? x : 1;
}

void CPDFColorSpace::rgbToCMYK(double r, double g, double b, double& c, double& m, double& y,
                               double& k) {
  c = clip01(1 - r);
  m = clip01(1 - g);
  y = clip01(1 - b);
  // k takes the part the three inks share, which is then removed from each: RGB (0.2, 0.5, 0.8)
  // gives c 0.8, m 0.5, y 0.2, then k 0.2 and CMY 0.6, 0.3, 0.
  k = std::min({c, m, y});
  c -= k;
  m -= k;
  y -= k;
}

// maxSample is not used here; every component maps to 0..1 whatever the sample depth.
void CPDFColorSpace::defaultRanges(double* low, double* range, int) const {
  for (int i = 0; i < componentCount(); ++i) {
    low[i] = 0;
    range[i] = 1;
  }
}

std::unique_ptr<CPDFColorSpace> CPDFColorSpace::parse(const CPDFObject& input, int depth,
                                                      CPDFColorContext* colors) {
  // Checked before anything else, so a space nested too deep is refused without parsing any
  // further.
  if (depth > kMaxColorSpaceDepth) {
    reportError(-1, "Bad color space - nested more than %d deep", kMaxColorSpaceDepth);
    return nullptr;
  }
  const CPDFObject& object = input;
  if (object.isName()) {
    const std::string& name = object.getName();
    if (auto space = deviceSpace(name)) {
      return space;
    }
    if (name == "Pattern") {
      // The bare name builds the pattern space with its default constructor, unlike the array
      // form, whose parser reads the rest of the array.
      return std::make_unique<CPDFPatternColorSpace>();
    }
    reportError(-1, "Bad color space '%s'", name.c_str());
    return nullptr;
  }
  if (!object.isArray()) {
    reportError(-1, "Bad color space - expected name or array");
    return nullptr;
  }
  const CPDFArray& array = *object.getArray();
  CPDFObject first = array.get(0);
  if (!first.isName()) {
    reportError(-1, "Bad color space '%s'", first.toText().c_str());
    return nullptr;
  }
  const std::string& name = first.getName();
  // A device name inside an array, such as [/DeviceRGB], gives the same space as the bare name,
  // and the rest of the array is not read.
  if (auto space = deviceSpace(name)) {
    return space;
  }
  // CalGray and CalRGB get neither the depth nor the context, Lab gets only the context, and the
  // spaces that may contain other spaces also get the depth.
  if (name == "CalGray") {
    return CPDFCalGrayColorSpace::parse(array);
  }
  if (name == "CalRGB") {
    return CPDFCalRGBColorSpace::parse(array);
  }
  if (name == "Lab") {
    return CPDFLabColorSpace::parse(array, colors);
  }
  if (name == "ICCBased") {
    return CPDFICCBasedColorSpace::parse(array, depth, colors);
  }
  if (name == "Indexed" || name == "I") {
    return CPDFIndexedColorSpace::parse(array, depth, colors);
  }
  // Separation and DeviceN share one parser, told apart by the flag.
  if (name == "Separation") {
    return CPDFSeparationColorSpace::parse(array, depth, false, colors);
  }
  if (name == "DeviceN") {
    return CPDFSeparationColorSpace::parse(array, depth, true, colors);
  }
  if (name == "Pattern") {
    return CPDFPatternColorSpace::parse(array, depth, colors);
  }
  reportError(-1, "Bad color space '%s'", name.c_str());
  return nullptr;
}

}  // namespace qv
