/*
 * Splits text into fields with std::getline, and a file into rows of such fields.
 */
#include "tests/support/TextFields.h"

#include <fstream>
#include <sstream>

namespace qv::test {

std::vector<std::string> splitFields(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string field;
  while (std::getline(in, field, sep)) {
    out.push_back(field);
  }
  // std::getline yields no field after a trailing separator, so one is added here: "a\t" gives "a"
  // and "" rather than "a" alone.
  if (!text.empty() && text.back() == sep) {
    out.emplace_back();
  }
  return out;
}

std::vector<std::vector<std::string>> readTabSeparated(const std::filesystem::path& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    rows.push_back(splitFields(line, '\t'));
  }
  return rows;
}

}  // namespace qv::test
