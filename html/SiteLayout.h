#pragma once

// How a converted site is laid out: the names of its page files and whether its pages go into
// one index.htm (single-document mode). Decided here and nowhere else; the job and the
// writers ask.

#include <cstdint>
#include <filesystem>
#include <string>

#include "options/ConvertOptions.h"

namespace qv {

// Every page of the range is appended to the output folder's index.htm (frame structure 2,
// "pages only", with output mode 0).
bool IsSingleDocumentSite(const ConvertOptions& options);

// The name of the page file at `position` in the site (1 for the first page of the range),
// without extension: "pg_0001". Positions beyond four digits get more digits.
std::string PageFileStem(int64_t position);

// The page file of a page of the document: "pg_%04d.htm", numbered from 1 at the first page
// of the range.
std::filesystem::path PageFilePath(const std::filesystem::path& outputFolder, int pageNumber,
                                   int firstPage);

// The file a page's HTML goes to: its page file, or index.htm beside it in single-document
// mode.
std::filesystem::path PageOutputFile(const ConvertOptions& options,
                                     const std::filesystem::path& pageFile);

// A page file's name ("pg_*.htm"), as single-document mode tidies them away; the side pages
// pg_index.htm, pg_nav.htm and pg_bmark.htm match too.
bool IsPageFileName(const std::string& name);

// The file of the site to open when a single document was converted; empty for a frame
// structure that has none.
std::filesystem::path SiteStartFile(const ConvertOptions& options,
                                    const std::filesystem::path& outputFolder);

}  // namespace qv
