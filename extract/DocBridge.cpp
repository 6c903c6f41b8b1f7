/*
 * Opens a document into a heap handle bundling the configuration, document, content context,
 * font-name map and page device. Every later call checks the handle's marker first.
 * DocBridgeGetPage makes a fresh record and points the device at it only while the page is drawn.
 * It then fills in the page's size, numbers, version and rotation and copies the link areas out.
 * DocBridgeClose zeroes the marker before deleting the handle.
 */
#include "extract/DocBridge.h"

#include <new>
#include <string>

#include "extract/CPDFPageDevice.h"
#include "extract/HtmlFont.h"
#include "extract/OutlineExport.h"
#include "pdf/annots/CPDFLink.h"
#include "pdf/annots/CPDFPageDrawer.h"
#include "pdf/config/CPDFConfig.h"
#include "pdf/content/CPDFContentContext.h"
#include "pdf/document/CPDFDocument.h"
#include "pdf/fonts/LegacyCodePage.h"

namespace qv {

// The handle: everything the engine and the page device keep for one document (the
// configuration, the content context with its marked-content stack, the font-name map, the
// device and the page it is drawing), so that two documents on two threads share nothing.
struct DocBridgeHandle {
  // isValid compares against this, and DocBridgeClose zeroes it before the delete.
  uint32_t marker = kDocBridgeMarker;
  int resolution = 72;
  std::unique_ptr<CPDFConfig> config;
  std::unique_ptr<CPDFDocument> document;
  CPDFContentContext content;
  FontNameMap fontNames;
  std::unique_ptr<CPDFPageDevice> device;
};

namespace {

// A null handle or a wrong marker is rejected.
bool isValid(const DocBridgeHandle* handle) {
  return handle != nullptr && handle->marker == kDocBridgeMarker;
}

}  // namespace

DocBridgeOpenResult DocBridgeOpen(const std::filesystem::path& file,
                                  const std::optional<std::string>& ownerPassword,
                                  const std::optional<std::string>& userPassword, int resolution,
                                  const std::filesystem::path& dataDirectory) {
  if (file.empty()) {
    return {nullptr, {DocOpenProblem::Unreadable, "no file given"}};
  }
  try {
    DocBridgeHandlePtr handle(new DocBridgeHandle);
    handle->resolution = resolution;
    // The configuration file is looked up in locations built from the process and dataDirectory.
    handle->config =
        std::make_unique<CPDFConfig>("config.lst", CPDFConfigLocations::fromProcess(dataDirectory));
    // An empty password and a missing one are the same: none reaches the engine.
    const auto nonEmpty = [](const std::optional<std::string>& p) {
      return p && !p->empty() ? p : std::nullopt;
    };
    handle->document = std::make_unique<CPDFDocument>(file.string(), nonEmpty(ownerPassword),
                                                      nonEmpty(userPassword));
    // On failure the diagnosis uses the passwords as given, and the handle is destroyed on return.
    if (!handle->document->ok() || handle->document->getCatalog() == nullptr) {
      return {nullptr, DiagnoseOpenFailure(file, *handle->document, ownerPassword, userPassword)};
    }
    handle->content.xref = handle->document->getXRef();
    handle->content.fonts.xref = handle->document->getXRef();
    handle->content.fonts.config = handle->config.get();
    handle->fontNames = FontNameMap::load(dataDirectory / "config.ini");
    // The device keeps references to fontNames and content.markedContent, members of the same
    // handle. Being declared last, device is destroyed before them.
    handle->device = std::make_unique<CPDFPageDevice>(
        handle->fontNames, handle->content.markedContent, handle->config.get());
    return {std::move(handle), {}};
  } catch (const std::bad_alloc&) {
    // Only where no out-of-memory handler ends the process first.
    return {nullptr, {DocOpenProblem::OutOfMemory, {}}};
  }
}

void DocBridgeSetLegacyCodePage(DocBridgeHandle* handle, int setting) {
  if (isValid(handle)) {
    handle->content.fonts.codePage = legacyCodePageFromSetting(setting);
  }
}

int DocBridgePageCount(const DocBridgeHandle* handle) {
  // -1 marks an invalid handle.
  return isValid(handle) ? handle->document->getNumPages() : -1;
}

std::unique_ptr<PDFPageRecord> DocBridgeGetPage(DocBridgeHandle* handle, int pageNumber) {
  // Pages are numbered from 1.
  if (!isValid(handle) || pageNumber < 1 || pageNumber > DocBridgePageCount(handle)) {
    return nullptr;
  }
  CPDFCatalog& catalog = *handle->document->getCatalog();
  CPDFPage* page = catalog.getPage(pageNumber);
  if (page == nullptr) {
    return nullptr;
  }
  auto record = std::make_unique<PDFPageRecord>();
  record->resolution = handle->resolution;
  CPDFPageDevice& device = *handle->device;
  // Cleared before drawing so that only this page's links are collected, and again once they are
  // copied.
  device.clearLinkAreas();
  device.setPageRecord(record.get());
  const CPDFLinks links(page->annots(), catalog.getBaseURI());
  drawPage(handle->content, *page, catalog, device, handle->resolution, 0, &links);
  // Detached because the record leaves with the caller, so the device holds no pointer into it.
  device.setPageRecord(nullptr);
  // Size is read after drawing, since beginPage sets it.
  record->width = device.pageWidth();
  record->height = device.pageHeight();
  record->pageNumber = pageNumber;
  record->pageCount = catalog.getNumPages();
  record->pdfVersion = static_cast<float>(handle->document->getPDFVersion());
  // Normalised to 0..359. Example: -90 gives ((-90 % 360) + 360) % 360 = 270.
  record->rotation = ((page->rotate() % 360) + 360) % 360;
  record->links = device.linkAreas();
  device.clearLinkAreas();
  return record;
}

void DocBridgeExtractTextOnly(DocBridgeHandle* handle) {
  if (isValid(handle)) {
    // Holds for every later page of the document.
    handle->device->recordTextOnly();
  }
}

PDFOutline DocBridgeGetOutline(DocBridgeHandle* handle) {
  if (!isValid(handle)) {
    return {};
  }
  return ReadOutline(*handle->document->getXRef(), *handle->document->getCatalog());
}

void DocBridgeClose(DocBridgeHandle* handle) {
  if (!isValid(handle)) {
    return;
  }
  // Zeroed so that isValid no longer accepts this marker value.
  handle->marker = 0;
  delete handle;
}

}  // namespace qv
