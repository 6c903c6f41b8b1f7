#include "extract/DocBridge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "extract/CPDFPageDevice.h"
#include "extract/HtmlFont.h"
#include "extract/OutlineExport.h"
#include "extract/PageImage.h"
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
  uint32_t marker = kDocBridgeMarker;
  char version[16] = "20020108";
  int resolution = 72;
  std::unique_ptr<CPDFConfig> config;
  std::unique_ptr<CPDFDocument> document;
  CPDFContentContext content;
  FontNameMap fontNames;
  std::unique_ptr<CPDFPageDevice> device;
  int lastPage = 0;
  // The outline file of the last export, removed at the next export and at close.
  std::filesystem::path outlineFile;
};

namespace {

bool isValid(const DocBridgeHandle* handle) {
  return handle != nullptr && handle->marker == kDocBridgeMarker;
}

std::filesystem::path executableDirectory() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) {
    return std::filesystem::current_path(ec);
  }
  return self.parent_path();
}

void removeOutlineFile(DocBridgeHandle& handle) {
  if (!handle.outlineFile.empty()) {
    std::error_code ec;
    std::filesystem::remove(handle.outlineFile, ec);
    handle.outlineFile.clear();
  }
}

// A new file only this user can read, under XDG_RUNTIME_DIR when that is a folder, else in
// the temporary folder, at an unpredictable name created exclusively: a link planted at a
// guessed name can never redirect the write.
std::FILE* createPrivateFile(std::filesystem::path& path) {
  std::filesystem::path folder;
  std::error_code ec;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime != nullptr && *runtime == '/' && std::filesystem::is_directory(runtime, ec)) {
    folder = runtime;
  } else {
    folder = std::filesystem::temp_directory_path(ec);
    if (ec) {
      folder = "/tmp";
    }
  }
  std::string name = (folder / "quorvane-outlines-XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(name.c_str());
    return nullptr;
  }
  path = name;
  return file;
}

}  // namespace

DocBridgeHandlePtr DocBridgeOpen(const std::filesystem::path& file,
                                 const std::optional<std::string>& ownerPassword,
                                 const std::optional<std::string>& userPassword, int resolution) {
  if (file.empty()) {
    return nullptr;
  }
  const std::filesystem::path base = executableDirectory();
  DocBridgeHandlePtr handle(new DocBridgeHandle);
  handle->resolution = resolution;
  handle->config =
      std::make_unique<CPDFConfig>("config.lst", CPDFConfigLocations::fromProcess(base));
  // An empty password and a missing one are the same: none reaches the engine.
  const auto nonEmpty = [](const std::optional<std::string>& p) {
    return p && !p->empty() ? p : std::nullopt;
  };
  handle->document = std::make_unique<CPDFDocument>(file.string(), nonEmpty(ownerPassword),
                                                    nonEmpty(userPassword));
  if (!handle->document->ok() || handle->document->getCatalog() == nullptr) {
    return nullptr;
  }
  handle->content.xref = handle->document->getXRef();
  handle->content.fonts.xref = handle->document->getXRef();
  handle->content.fonts.config = handle->config.get();
  handle->fontNames = FontNameMap::load(base / "config.ini");
  handle->device = std::make_unique<CPDFPageDevice>(
      handle->fontNames, handle->content.markedContent, handle->config.get());
  handle->device->setMemoryBudget(&handle->document->memoryBudget());
  return handle;
}

void DocBridgeSetLegacyCodePage(DocBridgeHandle* handle, int setting) {
  if (isValid(handle)) {
    handle->content.fonts.codePage = legacyCodePageFromSetting(setting);
  }
}

int DocBridgePageCount(const DocBridgeHandle* handle) {
  return isValid(handle) ? handle->document->getNumPages() : -1;
}

std::unique_ptr<PDFPageRecord> DocBridgeGetPage(DocBridgeHandle* handle, int pageNumber) {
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
  device.clearLinkAreas();
  device.setPageRecord(record.get());
  handle->lastPage = pageNumber;
  const CPDFLinks links(page->annots(), catalog.getBaseURI());
  drawPage(handle->content, *page, catalog, device, handle->resolution, 0, &links);
  device.setPageRecord(nullptr);
  record->width = device.pageWidth();
  record->height = device.pageHeight();
  record->pageNumber = pageNumber;
  record->pageCount = catalog.getNumPages();
  record->pdfVersion = static_cast<float>(handle->document->getPDFVersion());
  const double factor = PageImageScale(record->width, record->height);
  if (!device.textOnly() && !record->imageLeftOut && factor > 0 && factor < 1) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "page %d: %d x %d points is past the page image's bounds, its image is drawn "
                  "at %.1f%%",
                  pageNumber, record->width, record->height, factor * 100);
    record->warnings.emplace_back(text);
  }
  return record;
}

void DocBridgeExtractTextOnly(DocBridgeHandle* handle) {
  if (isValid(handle)) {
    handle->device->recordTextOnly();
  }
}

std::unique_ptr<PDFLinkAreaList> DocBridgeGetPageLinks(DocBridgeHandle* handle, int pageNumber) {
  if (!isValid(handle) || pageNumber != handle->lastPage || pageNumber < 1) {
    return nullptr;
  }
  return std::make_unique<PDFLinkAreaList>(handle->device->linkAreas());
}

std::optional<std::filesystem::path> DocBridgeExportOutline(DocBridgeHandle* handle) {
  if (!isValid(handle)) {
    return std::nullopt;
  }
  removeOutlineFile(*handle);
  std::filesystem::path path;
  std::FILE* out = createPrivateFile(path);
  if (out == nullptr) {
    return std::nullopt;
  }
  handle->outlineFile = path;
  const bool written =
      ExportOutlines(*handle->document->getXRef(), *handle->document->getCatalog(), out);
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    removeOutlineFile(*handle);
    return std::nullopt;
  }
  return path;
}

std::filesystem::path DocBridgeOutlineFilePath() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) {
    folder = "/tmp";
  }
  return folder / ("quorvane-outlines-" + std::to_string(::getpid()) + ".txt");
}

void DocBridgeClose(DocBridgeHandle* handle) {
  if (!isValid(handle)) {
    return;
  }
  removeOutlineFile(*handle);
  handle->marker = 0;
  delete handle;
}

}  // namespace qv
