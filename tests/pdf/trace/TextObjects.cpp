/*
 * Builds engine objects from PDF source text for tests. Each object number maps to a string that
 * is parsed again on every fetch, so every call yields a newly built object. References inside the
 * text resolve back through this same table.
 */
#include "tests/pdf/trace/TextObjects.h"

#include <memory>

#include "pdf/core/CPDFLexer.h"
#include "pdf/core/CPDFParser.h"
#include "pdf/core/FileRangeStream.h"

namespace qv::test {

namespace {
// The Length is the byte count of `data` alone, so "abc" gives "/Length 3"; the newline added
// before "endstream" is not counted.
std::string streamText(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream\n";
}
}  // namespace

void TextObjects::setStream(int num, const std::string& entries, const std::string& data) {
  texts_[num] = streamText(entries, data);
}

CPDFObject TextObjects::fetchObject(int32_t num, int32_t) {
  auto it = texts_.find(num);
  // An unknown number answers a null object rather than failing. The generation argument is
  // ignored.
  return it == texts_.end() ? CPDFObject::makeNull() : parse(it->second);
}

CPDFObject TextObjects::parse(const std::string& text) {
  // Passing `this` to both the lexer and the parser makes any "n 0 R" in the text resolve through
  // fetchObject. `filters_` supplies the decoders the stream dictionaries name.
  auto lexer = std::make_unique<CPDFLexer>(this, makeMemoryStream(text));
  CPDFParser parser(this, std::move(lexer), &filters_);
  return parser.parseObject();
}

CPDFObject TextObjects::stream(const std::string& entries, const std::string& data) {
  return parse(streamText(entries, data));
}

}  // namespace qv::test
