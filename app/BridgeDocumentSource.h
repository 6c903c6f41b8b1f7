#pragma once

// The product's document source: opens documents through the document bridge and paints their
// pages with the page painter. One source serves one job; each opened document owns its bridge
// handle and closes it when destroyed.

#include <cstdint>
#include <filesystem>

#include "app/DocumentSource.h"

namespace qv {

class BridgeDocumentSource : public DocumentSource {
 public:
  // dataDirectory: the application's data folder (AppDirectory), where the engine's
  // Resource/ folder lies.
  // verbose: the engine's messages go to standard error instead of being discarded (the
  // command line's --verbose). The sink is installed on the thread that calls open() for
  // as long as the opened document lives, so open, read and destroy a document on one
  // thread, and one document at a time.
  // legacyCodePage: the "Legacy Code Page" setting, the code page of double-byte text in
  // fonts without a font file (0 Windows-1252: none).
  explicit BridgeDocumentSource(std::filesystem::path dataDirectory, bool verbose = false,
                                int32_t legacyCodePage = 0)
      : dataDirectory_(std::move(dataDirectory)),
        verbose_(verbose),
        legacyCodePage_(legacyCodePage) {}

  OpenedDocument open(const std::filesystem::path& file,
                      const std::optional<std::string>& ownerPassword,
                      const std::optional<std::string>& userPassword, int resolution) override;

  bool verbose() const { return verbose_; }

 private:
  std::filesystem::path dataDirectory_;
  bool verbose_;
  int32_t legacyCodePage_;
};

}  // namespace qv
