#pragma once

// Writing the files of a site: every file of a converted site that this program writes itself
// goes through WriteSiteFile, so that how a site file is created is decided in one place.
//
// Text is written with every line feed turned into carriage return + line feed, as the site's
// files have always been written; bytes (the navigation images) are written as they are.
//
// Replacing writes a temporary file beside the target and renames it over the target when
// complete, so an interrupted job never leaves a half-written file under the real name.
// Appending adds one complete piece to the end of a file (the single-document index.htm): the
// earlier bytes are never touched (the file is opened for appending only), the piece is handed
// to the system in one write, and a failed or short write is cut off again, so the file always
// ends after a complete piece.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/FileStatus.h"

namespace qv {

// The text with every "\n" turned into "\r\n".
std::string ToCrLf(std::string_view text);

enum class SiteWrite {
  ReplaceText,   // a whole file of text
  AppendText,    // one more piece of text at the end of the file
  ReplaceBytes,  // a whole file of bytes, written unchanged
};

// Writes `content` to `file` as `how` says; a failure carries the path and the system's
// reason.
FileStatus WriteSiteFile(const std::filesystem::path& file, std::string_view content,
                         SiteWrite how = SiteWrite::ReplaceText);

}  // namespace qv
