/*
 * Derives a converted site's file names from the options. Page files are numbered from 1 at the
 * first page of the range. Single-document mode (frame structure 2 with output mode 0) sends every
 * page to index.htm beside the page file. The start file depends on the frame structure.
 */
#include "html/SiteLayout.h"

#include <cstdio>

namespace qv {

namespace {

constexpr const char* kPageFileExtension = ".htm";

}  // namespace

bool IsSingleDocumentSite(const ConvertOptions& options) {
  return options.frameStructure == 2 && options.outputMode == 0;
}

std::string PageFileStem(int64_t position) {
  char name[32];
  // The field pads to four digits and widens beyond: position 7 gives "pg_0007", 12345 gives
  // "pg_12345".
  std::snprintf(name, sizeof name, "pg_%04lld", static_cast<long long>(position));
  return name;
}

std::filesystem::path PageFilePath(const std::filesystem::path& outputFolder, int pageNumber,
                                   int firstPage) {
  // Widened before subtracting so the difference cannot overflow int; page 5 with firstPage 3
  // gives pg_0003.htm.
  return outputFolder / (PageFileStem(int64_t{pageNumber} - firstPage + 1) + kPageFileExtension);
}

std::filesystem::path PageOutputFile(const ConvertOptions& options,
                                     const std::filesystem::path& pageFile) {
  return IsSingleDocumentSite(options) ? pageFile.parent_path() / "index.htm" : pageFile;
}

bool IsPageFileName(const std::string& name) {
  // Seven is the length of "pg_.htm", so the prefix and the extension fit without overlapping.
  return name.size() >= 7 && name.rfind("pg_", 0) == 0 &&
         name.compare(name.size() - 4, 4, kPageFileExtension) == 0;
}

std::filesystem::path SiteStartFile(const ConvertOptions& options,
                                    const std::filesystem::path& outputFolder) {
  if (options.frameStructure == 0 || options.frameStructure == 1) {
    return outputFolder / "index.htm";
  }
  if (options.frameStructure == 2) {
    return outputFolder / (options.outputMode == 1 ? PageFileStem(1) + kPageFileExtension
                                                   : std::string("index.htm"));
  }
  // Frame structures other than 0 to 2 have no start file.
  return {};
}

}  // namespace qv
