#pragma once

// The product's document source: opens documents through the document bridge. One source
// serves one job; each opened document owns its bridge handle and closes it when destroyed.

#include <cstdint>

#include "app/DocumentSource.h"

namespace qv {

class BridgeDocumentSource : public DocumentSource {
 public:
  // verbose: the engine's messages go to standard error instead of being discarded (the
  // command line's --verbose). The sink is installed on the thread that calls open() for
  // as long as the opened document lives, so open, read and destroy a document on one
  // thread, and one document at a time.
  // legacyCodePage: the "Legacy Code Page" setting, the code page of double-byte text in
  // fonts without a font file (0 Windows-1252: none).
  explicit BridgeDocumentSource(bool verbose = false, int32_t legacyCodePage = 0)
      : verbose_(verbose), legacyCodePage_(legacyCodePage) {}

  std::unique_ptr<SourceDocument> open(const std::filesystem::path& file,
                                       const std::optional<std::string>& ownerPassword,
                                       const std::optional<std::string>& userPassword,
                                       int resolution) override;

  // Why a document did not open: damaged, not a PDF, a wrong password, as the engine tells.
  std::string whyNotOpened(const std::filesystem::path& file,
                           const std::optional<std::string>& ownerPassword,
                           const std::optional<std::string>& userPassword) override;

  bool verbose() const { return verbose_; }

 private:
  bool verbose_;
  int32_t legacyCodePage_;
};

}  // namespace qv
