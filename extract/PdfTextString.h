#pragma once

// A PDF text string (UTF-16BE with its byte-order mark, UTF-8 with its mark, or
// PDFDocEncoding) as UTF-8, so that text from a document is valid UTF-8 wherever it lands.

#include <string>
#include <string_view>

namespace qv {

std::string PdfTextToUtf8(std::string_view bytes);

}  // namespace qv
