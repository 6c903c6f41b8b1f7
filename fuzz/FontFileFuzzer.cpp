// Fuzz target for the font program readers: the input is read as a Type 1, a CFF (Type 1C)
// and a TrueType program, and each reader's name and built-in encoding are asked for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "pdf/fonts/fontfile/CPDFFontFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (auto read : {&qv::CPDFFontFileReader::readType1, &qv::CPDFFontFileReader::readType1C,
                    &qv::CPDFFontFileReader::readTrueType}) {
    if (std::unique_ptr<qv::CPDFFontFileReader> reader = read(bytes)) {
      reader->fontName();
      size_t names = 0;
      for (const auto& name : reader->encoding()) {
        names += name ? name->size() : 0;
      }
      if (names > size_t{256} * 4096) {
        __builtin_trap();  // names come from the program and stay bounded
      }
    }
  }
  return 0;
}
