#include "app/BridgeDocumentSource.h"

#include "extract/DocBridge.h"
#include "extract/EngineMessages.h"

namespace qv {

namespace {

class BridgeDocument : public SourceDocument {
 public:
  BridgeDocument(std::unique_ptr<EngineMessagesOnStandardError> sink, DocBridgeHandlePtr handle)
      : sink_(std::move(sink)), handle_(std::move(handle)) {}

  int pageCount() override { return DocBridgePageCount(handle_.get()); }
  std::unique_ptr<PDFPageRecord> page(int pageNumber) override {
    return DocBridgeGetPage(handle_.get(), pageNumber);
  }
  std::filesystem::path paintPage(const PDFPageRecord& record,
                                  const std::filesystem::path& pageFile,
                                  const PageImageOptions& options) override {
    return MakePageImage(record, pageFile, options);
  }
  PDFOutline outline() override { return DocBridgeGetOutline(handle_.get()); }
  void extractTextOnly() override { DocBridgeExtractTextOnly(handle_.get()); }

 private:
  // Declared first so it outlives the handle: closing the document may report too.
  std::unique_ptr<EngineMessagesOnStandardError> sink_;
  DocBridgeHandlePtr handle_;
};

}  // namespace

OpenedDocument BridgeDocumentSource::open(const std::filesystem::path& file,
                                          const std::optional<std::string>& ownerPassword,
                                          const std::optional<std::string>& userPassword,
                                          int resolution) {
  // The job opens, reads and closes a document on its worker thread, one document at a
  // time, so a sink installed here for the document's lifetime covers every engine call
  // made for it and is removed on the same thread, in order.
  std::unique_ptr<EngineMessagesOnStandardError> sink;
  if (verbose_) {
    sink = std::make_unique<EngineMessagesOnStandardError>();
  }
  DocBridgeOpenResult opened =
      DocBridgeOpen(file, ownerPassword, userPassword, resolution, dataDirectory_);
  if (!opened.handle) {
    return {nullptr, DocOpenProblemText(opened.failure)};
  }
  DocBridgeSetLegacyCodePage(opened.handle.get(), legacyCodePage_);
  return {std::make_unique<BridgeDocument>(std::move(sink), std::move(opened.handle)), {}};
}

}  // namespace qv
