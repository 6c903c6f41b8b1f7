#pragma once

// The device spaces (DeviceGray, DeviceRGB, DeviceCMYK) and the calibrated spaces that
// convert like them (CalGray, CalRGB: their parameters are read and kept but conversions do
// not use them, since no device here manages colour).

#include <array>

#include "pdf/content/CPDFColorSpace.h"
#include "pdf/core/CPDFArray.h"

namespace qv {

class CPDFDeviceGrayColorSpace : public CPDFColorSpace {
 public:
  std::unique_ptr<CPDFColorSpace> copy() const override;
  CPDFColorSpaceMode mode() const override { return CPDFColorSpaceMode::DeviceGray; }
  void toGray(const CPDFColor& color, double& gray) const override;
  void toRGB(const CPDFColor& color, double& r, double& g, double& b) const override;
  void toCMYK(const CPDFColor& color, double& c, double& m, double& y, double& k) const override;
  int componentCount() const override { return 1; }
};

class CPDFCalGrayColorSpace : public CPDFDeviceGrayColorSpace {
 public:
  // From the array's dictionary; null (reported) when element 1 is not a dictionary.
  static std::unique_ptr<CPDFColorSpace> parse(const CPDFArray& array);
  std::unique_ptr<CPDFColorSpace> copy() const override;
  CPDFColorSpaceMode mode() const override { return CPDFColorSpaceMode::CalGray; }
  const std::array<double, 3>& whitePoint() const { return white_; }
  const std::array<double, 3>& blackPoint() const { return black_; }
  double gamma() const { return gamma_; }

 private:
  std::array<double, 3> white_{1, 1, 1};
  std::array<double, 3> black_{0, 0, 0};
  double gamma_ = 1;
};

class CPDFDeviceRGBColorSpace : public CPDFColorSpace {
 public:
  std::unique_ptr<CPDFColorSpace> copy() const override;
  CPDFColorSpaceMode mode() const override { return CPDFColorSpaceMode::DeviceRGB; }
  void toGray(const CPDFColor& color, double& gray) const override;
  void toRGB(const CPDFColor& color, double& r, double& g, double& b) const override;
  void toCMYK(const CPDFColor& color, double& c, double& m, double& y, double& k) const override;
  int componentCount() const override { return 3; }
};

class CPDFCalRGBColorSpace : public CPDFDeviceRGBColorSpace {
 public:
  static std::unique_ptr<CPDFColorSpace> parse(const CPDFArray& array);
  std::unique_ptr<CPDFColorSpace> copy() const override;
  CPDFColorSpaceMode mode() const override { return CPDFColorSpaceMode::CalRGB; }
  const std::array<double, 3>& whitePoint() const { return white_; }
  const std::array<double, 3>& blackPoint() const { return black_; }
  const std::array<double, 3>& gamma() const { return gamma_; }
  const std::array<double, 9>& matrix() const { return matrix_; }

 private:
  std::array<double, 3> white_{1, 1, 1};
  std::array<double, 3> black_{0, 0, 0};
  std::array<double, 3> gamma_{1, 1, 1};
  std::array<double, 9> matrix_{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

class CPDFDeviceCMYKColorSpace : public CPDFColorSpace {
 public:
  std::unique_ptr<CPDFColorSpace> copy() const override;
  CPDFColorSpaceMode mode() const override { return CPDFColorSpaceMode::DeviceCMYK; }
  void toGray(const CPDFColor& color, double& gray) const override;
  void toRGB(const CPDFColor& color, double& r, double& g, double& b) const override;
  void toCMYK(const CPDFColor& color, double& c, double& m, double& y, double& k) const override;
  int componentCount() const override { return 4; }
};

// Reads `n` numbers of `array` into `out` when it is an array of exactly `n` numbers; false
// otherwise (out unchanged). Shared by the parameter readers of the colour spaces.
bool readNumbers(const CPDFObject& array, double* out, int n);

}  // namespace qv
