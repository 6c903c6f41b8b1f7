#include "app/HtmlSiteOutput.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "extract/DocBridge.h"
#include "html/BookmarkPage.h"
#include "html/FramesetPage.h"
#include "html/NavigationPage.h"
#include "html/PageIndexPage.h"

namespace qv {

HtmlSiteOutput::HtmlSiteOutput(std::function<void(const std::string&)> showMessage)
    : showMessage_(std::move(showMessage)) {
  state_.showMessage = [this](const std::string& text) { noteFailure(text); };
}

void HtmlSiteOutput::noteFailure(const std::string& text) {
  // Called right after the write failed: errno still holds the system's reason.
  // The job reports them once per document, under the site's final paths.
  failures_.push_back(text + " (" + std::strerror(errno) + ")");
}

void HtmlSiteOutput::checkWritten(const std::filesystem::path& file) {
  const int error = errno;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) {
    errno = error != 0 ? error : EIO;
    noteFailure("Create file error [" + file.string() + "]!");
  }
}

std::vector<std::string> HtmlSiteOutput::takeWriteFailures() {
  return std::exchange(failures_, {});
}

void HtmlSiteOutput::writeFramesetPage(const ConvertOptions& options,
                                       const std::filesystem::path& outputFolder,
                                       const std::string& documentName, int firstPage,
                                       int lastPage) {
  // A new document: its page writer state starts empty.
  state_ = PageWriterState{};
  state_.showMessage = [this](const std::string& text) { noteFailure(text); };
  errno = 0;
  WriteFramesetPage(options, outputFolder, documentName, firstPage, lastPage);
  checkWritten(outputFolder / "index.htm");
}

void HtmlSiteOutput::writePageIndexPage(const ConvertOptions& options,
                                        const std::filesystem::path& outputFolder,
                                        const std::string& documentName, int firstPage,
                                        int lastPage) {
  errno = 0;
  WritePageIndexPage(options, outputFolder, documentName, firstPage, lastPage);
  checkWritten(outputFolder / "pg_index.htm");
}

void HtmlSiteOutput::writeNavigationPage(const ConvertOptions& options,
                                         const std::filesystem::path& outputFolder,
                                         const std::string& documentName, int firstPage,
                                         int lastPage) {
  errno = 0;
  WriteNavigationPage(options, outputFolder, documentName, firstPage, lastPage);
  checkWritten(outputFolder / "pg_nav.htm");
}

void HtmlSiteOutput::writeBookmarkPage(const ConvertOptions& options, SourceDocument& document,
                                       const std::filesystem::path& outputFolder,
                                       const std::string& documentName, int firstPage,
                                       int lastPage) {
  errno = 0;
  WriteBookmarkPage(options, document.bridgeHandle(), outputFolder, documentName, firstPage,
                    lastPage);
  checkWritten(outputFolder / "pg_bmark.htm");
}

void HtmlSiteOutput::writePage(const ConvertOptions& options, PDFPageRecord& record,
                               const PDFLinkAreaList* links, const std::filesystem::path& pageFile,
                               int firstPage) {
  WritePageHtml(state_, options, record, links, pageFile, firstPage);
}

void HtmlSiteOutput::finishBatch() {
  std::error_code ec;
  std::filesystem::remove(DocBridgeOutlineFilePath(), ec);
}

}  // namespace qv
