// Fuzz target for the functions: the input is parsed as one PDF object (a dictionary, or a
// stream whose filters are decoded) and built as a function, which is then evaluated at a few
// points inside and outside its domain.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pdf/core/CPDFLexer.h"
#include "pdf/core/CPDFParser.h"
#include "pdf/core/FileRangeStream.h"
#include "pdf/filters/FilterFactory.h"
#include "pdf/functions/CPDFFunction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const qv::FilterFactory filters;
  qv::CPDFParser parser(
      nullptr, std::make_unique<qv::CPDFLexer>(nullptr, qv::makeMemoryStream(bytes)), &filters);
  const qv::CPDFObject object = parser.parseObject();
  std::unique_ptr<qv::CPDFFunction> function = qv::CPDFFunction::parse(object);
  if (!function) {
    return 0;
  }
  std::unique_ptr<qv::CPDFFunction> copy = function->copy();
  for (double x : {-1.0, 0.0, 0.25, 0.5, 1.0, 2.0, 1e300, std::nan("")}) {
    double in[qv::CPDFFunction::kMaxInputs];
    double out[qv::CPDFFunction::kMaxOutputs] = {};
    for (double& v : in) {
      v = x;
    }
    function->transform(in, out);
    copy->transform(in, out);
  }
  return 0;
}
