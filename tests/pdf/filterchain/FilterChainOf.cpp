/*
 * Turns the two text lists into Filter and DecodeParms arrays, puts them in a stream dictionary,
 * and has FilterFactory build the decode chain over `raw` held in memory. The decoded bytes are
 * returned as one string.
 */
#include "tests/pdf/filterchain/FilterChainOf.h"

#include <cstdlib>

#include "pdf/core/CPDFObject.h"
#include "pdf/core/FileRangeStream.h"
#include "pdf/filters/FilterFactory.h"
#include "tests/support/TextFields.h"

namespace qv::test {

std::string decodeByFilterChain(const std::string& raw, const std::string& filterList,
                                const std::string& stageList) {
  CPDFObject filters = CPDFObject::makeArray(nullptr);
  CPDFObject params = CPDFObject::makeArray(nullptr);
  const std::vector<std::string> stages = splitFields(stageList, '|');
  const std::vector<std::string> names = splitFields(filterList, ',');
  for (size_t i = 0; i < names.size(); ++i) {
    filters.getArray()->add(CPDFObject::makeName(names[i]));
    CPDFObject stage = CPDFObject::makeDict(nullptr);
    // Names past the last stage still get an empty dictionary, so DecodeParms stays index-aligned
    // with Filter.
    if (i < stages.size()) {
      for (const std::string& pair : splitFields(stages[i], ';')) {
        const size_t eq = pair.find('=');
        const std::string key = pair.substr(0, eq);
        const std::string value = pair.substr(eq + 1);
        if (value == "true" || value == "false") {
          stage.getDict()->add(key, CPDFObject::makeBool(value == "true"));
        } else {
          // atoi turns text that is not a number into 0.
          stage.getDict()->add(key, CPDFObject::makeInt(std::atoi(value.c_str())));
        }
      }
    }
    params.getArray()->add(std::move(stage));
  }
  CPDFObject dict = CPDFObject::makeDict(nullptr);
  dict.getDict()->add("Filter", std::move(filters));
  dict.getDict()->add("DecodeParms", std::move(params));
  FilterFactory factory;
  auto stream = factory.makeFilterChain(makeMemoryStream(raw), *dict.getDict());
  // The chain is reset before reading and closed after, and output stops at 2^30 bytes.
  stream->reset();
  std::string out = stream->readAll(size_t{1} << 30);
  stream->close();
  return out;
}

}  // namespace qv::test
