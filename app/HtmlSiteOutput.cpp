/*
 * Forwards each SiteOutput call to the HTML writer of the same role. Only writePage uses the held
 * page-writer state, and writeFramesetPage resets it; since the job writes the frameset page first
 * for each document, every document's pages start from empty state.
 */
#include "app/HtmlSiteOutput.h"

#include "html/BookmarkPage.h"
#include "html/FramesetPage.h"
#include "html/NavigationPage.h"
#include "html/PageIndexPage.h"

namespace qv {

FileStatus HtmlSiteOutput::writeFramesetPage(const ConvertOptions& options,
                                             const std::filesystem::path& outputFolder,
                                             const std::string& documentName, int firstPage,
                                             int lastPage) {
  // A new document: its page writer state starts empty.
  state_ = PageWriterState{};
  return WriteFramesetPage(options, outputFolder, documentName, firstPage, lastPage);
}

FileStatus HtmlSiteOutput::writePageIndexPage(const ConvertOptions& options,
                                              const std::filesystem::path& outputFolder,
                                              const std::string& documentName, int firstPage,
                                              int lastPage) {
  return WritePageIndexPage(options, outputFolder, documentName, firstPage, lastPage);
}

FileStatus HtmlSiteOutput::writeNavigationPage(const ConvertOptions& options,
                                               const std::filesystem::path& outputFolder,
                                               const std::string& documentName, int firstPage,
                                               int lastPage) {
  return WriteNavigationPage(options, outputFolder, documentName, firstPage, lastPage);
}

FileStatus HtmlSiteOutput::writeBookmarkPage(const ConvertOptions& options,
                                             const PDFOutline& outline,
                                             const std::filesystem::path& outputFolder,
                                             const std::string& documentName, int firstPage,
                                             int lastPage) {
  return WriteBookmarkPage(options, outline, outputFolder, documentName, firstPage, lastPage);
}

FileStatus HtmlSiteOutput::writePage(const ConvertOptions& options, const PDFPageRecord& record,
                                     const PDFLinkAreaList* links,
                                     const std::filesystem::path& pageFile,
                                     const std::filesystem::path& imagePath, int firstPage) {
  // state_ carries over between the page calls of one document, in the order the job makes them.
  return WritePageHtml(state_, options, record, links, pageFile, imagePath, firstPage);
}

}  // namespace qv
