#pragma once

// The product's site output: the HTML writers of the frameset, page index, navigation and
// bookmark pages and the page writer. Holds the page writer's per-document state, which a
// new document (its frameset page) starts afresh. Used on the job's thread only.

#include <string>

#include "app/SiteOutput.h"
#include "html/PageWriter.h"

namespace qv {

class HtmlSiteOutput : public SiteOutput {
 public:
  FileStatus writeFramesetPage(const ConvertOptions& options,
                               const std::filesystem::path& outputFolder,
                               const std::string& documentName, int firstPage,
                               int lastPage) override;
  FileStatus writePageIndexPage(const ConvertOptions& options,
                                const std::filesystem::path& outputFolder,
                                const std::string& documentName, int firstPage,
                                int lastPage) override;
  FileStatus writeNavigationPage(const ConvertOptions& options,
                                 const std::filesystem::path& outputFolder,
                                 const std::string& documentName, int firstPage,
                                 int lastPage) override;
  FileStatus writeBookmarkPage(const ConvertOptions& options, const PDFOutline& outline,
                               const std::filesystem::path& outputFolder,
                               const std::string& documentName, int firstPage,
                               int lastPage) override;
  FileStatus writePage(const ConvertOptions& options, const PDFPageRecord& record,
                       const PDFLinkAreaList* links, const std::filesystem::path& pageFile,
                       const std::filesystem::path& imagePath, int firstPage) override;

 private:
  PageWriterState state_;
};

}  // namespace qv
