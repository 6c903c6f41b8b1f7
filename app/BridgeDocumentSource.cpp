#include "app/BridgeDocumentSource.h"

#include "extract/DocOpenProblem.h"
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
  std::unique_ptr<PDFLinkAreaList> pageLinks(int pageNumber) override {
    return DocBridgeGetPageLinks(handle_.get(), pageNumber);
  }
  DocBridgeHandle* bridgeHandle() override { return handle_.get(); }
  void extractTextOnly() override { DocBridgeExtractTextOnly(handle_.get()); }

 private:
  // Declared first so it outlives the handle: closing the document may report too.
  std::unique_ptr<EngineMessagesOnStandardError> sink_;
  DocBridgeHandlePtr handle_;
};

}  // namespace

std::unique_ptr<SourceDocument> BridgeDocumentSource::open(
    const std::filesystem::path& file, const std::optional<std::string>& ownerPassword,
    const std::optional<std::string>& userPassword, int resolution) {
  // The job opens, reads and closes a document on its worker thread, one document at a
  // time, so a sink installed here for the document's lifetime covers every engine call
  // made for it and is removed on the same thread, in order.
  std::unique_ptr<EngineMessagesOnStandardError> sink;
  if (verbose_) {
    sink = std::make_unique<EngineMessagesOnStandardError>();
  }
  DocBridgeHandlePtr handle = DocBridgeOpen(file, ownerPassword, userPassword, resolution);
  if (!handle) {
    return nullptr;
  }
  DocBridgeSetLegacyCodePage(handle.get(), legacyCodePage_);
  return std::make_unique<BridgeDocument>(std::move(sink), std::move(handle));
}

std::string BridgeDocumentSource::whyNotOpened(const std::filesystem::path& file,
                                               const std::optional<std::string>& ownerPassword,
                                               const std::optional<std::string>& userPassword) {
  const DocOpenDiagnosis diagnosis = DocBridgeDiagnoseOpen(file, ownerPassword, userPassword);
  // A document the engine reads opens through the bridge too; should the bridge still
  // refuse one, the caller's own reason stands.
  if (diagnosis.problem == DocOpenProblem::None) {
    return {};
  }
  return DocOpenProblemText(diagnosis);
}

}  // namespace qv
