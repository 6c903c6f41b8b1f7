/*
 * Runs a shell command and reports whether std::system returned zero.
 */
#include "CodecTestUtil.h"

#include <cstdlib>

namespace qv::test {

bool runCommand(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

}  // namespace qv::test
