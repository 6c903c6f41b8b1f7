// Fuzz target for the document bridge: the input is written to a private temporary file,
// opened through the bridge, and its pages are extracted with their link areas (a bounded
// number of them), then the outline is read. Everything the page device records goes
// through the same code as a conversion.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "extract/DocBridge.h"

namespace {

// Enough pages to reach every part of a small input, few enough that one run stays fast.
constexpr int kMaxPages = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char name[] = "/tmp/qv-fuzz-bridge-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) {
    return 0;
  }
  size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n <= 0) {
      break;
    }
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  // No data folder: the engine runs on its built-in tables, as for a document that names no
  // configured data.
  if (qv::DocBridgeHandlePtr handle =
          qv::DocBridgeOpen(name, std::nullopt, std::nullopt, 72, {}).handle) {
    const int pages = qv::DocBridgePageCount(handle.get());
    for (int page = 1; page <= pages && page <= kMaxPages; ++page) {
      qv::DocBridgeFreePage(qv::DocBridgeGetPage(handle.get(), page));
    }
    qv::DocBridgeGetOutline(handle.get());
  }
  ::unlink(name);
  return 0;
}
