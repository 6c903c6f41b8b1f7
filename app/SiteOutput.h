#pragma once

// What the conversion job writes a site through: the four side pages and the page files.
// The product's output calls the HTML writers (HtmlSiteOutput); tests give the job a double
// that records the calls. One SiteOutput serves one job, on the job's thread. Every write
// returns its status: done, or the file that could not be written and why.

#include <filesystem>
#include <string>

#include "options/ConvertOptions.h"
#include "page/PDFOutline.h"
#include "page/PDFPageRecord.h"
#include "platform/FileStatus.h"

namespace qv {

class SiteOutput {
 public:
  virtual ~SiteOutput() = default;

  // The side pages of one document, called in this order before its first page:
  // index.htm, pg_index.htm, pg_nav.htm, pg_bmark.htm.
  virtual FileStatus writeFramesetPage(const ConvertOptions& options,
                                       const std::filesystem::path& outputFolder,
                                       const std::string& documentName, int firstPage,
                                       int lastPage) = 0;
  virtual FileStatus writePageIndexPage(const ConvertOptions& options,
                                        const std::filesystem::path& outputFolder,
                                        const std::string& documentName, int firstPage,
                                        int lastPage) = 0;
  virtual FileStatus writeNavigationPage(const ConvertOptions& options,
                                         const std::filesystem::path& outputFolder,
                                         const std::string& documentName, int firstPage,
                                         int lastPage) = 0;
  virtual FileStatus writeBookmarkPage(const ConvertOptions& options, const PDFOutline& outline,
                                       const std::filesystem::path& outputFolder,
                                       const std::string& documentName, int firstPage,
                                       int lastPage) = 0;

  // Writes one page file (or appends the page in single-document mode) over its page image
  // (imagePath; empty: none). Pages of one document come in order after its side pages; a
  // new document starts with writeFramesetPage. links may be null.
  virtual FileStatus writePage(const ConvertOptions& options, const PDFPageRecord& record,
                               const PDFLinkAreaList* links, const std::filesystem::path& pageFile,
                               const std::filesystem::path& imagePath, int firstPage) = 0;

  // The batch has ended (every end path).
  virtual void finishBatch() {}
};

}  // namespace qv
