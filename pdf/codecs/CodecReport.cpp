/*
 * Formats a report printf-style, cut to 255 characters, and hands it to the sink when one is set.
 */
#include "pdf/codecs/CodecReport.h"

#include <cstdarg>
#include <cstdio>

namespace qv {

void CodecReport::operator()(const char* format, ...) const {
  if (!sink_) {
    return;
  }
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  sink_(buffer);
}

}  // namespace qv
