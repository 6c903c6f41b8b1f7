#include "CodecTestUtil.h"

#include <cstdlib>
#include <sstream>

namespace qv::test {

bool runCommand(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream ss(line);
  std::string field;
  while (std::getline(ss, field, '\t')) {
    fields.push_back(field);
  }
  return fields;
}

}  // namespace qv::test
