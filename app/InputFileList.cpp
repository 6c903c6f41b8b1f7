/*
 * Keeps an ordered list of input PDF paths and fills it one file at a time or by walking a folder
 * tree. importFolder reads each folder's entries, sorts them by file name and recurses into
 * sub-folders with a depth count. Each file whose name passes isPdfName goes through addFile,
 * which enforces the size cap and rejects paths already listed.
 */
#include "app/InputFileList.h"

#include <algorithm>
#include <system_error>

namespace qv {

bool InputFileList::isPdfName(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  size_t dot = name.rfind('.');
  // The extension must be exactly four characters counted from the last dot: "a.pdf" gives 5 - 1 =
  // 4 and passes, while "a.pdfx" or a name with no dot is rejected before any comparison.
  if (dot == std::string::npos || name.size() - dot != 4) {
    return false;
  }
  std::string extension = name.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
  return extension == ".pdf";
}

bool InputFileList::addFile(const std::filesystem::path& file) {
  // The cap is checked first; the duplicate test is a linear scan comparing paths exactly, so
  // "a/b.pdf" and "a/./b.pdf" count as different.
  if (files_.size() >= kMaxFiles || std::find(files_.begin(), files_.end(), file) != files_.end()) {
    return false;
  }
  files_.push_back(file);
  return true;
}

void InputFileList::removeAt(size_t index) {
  if (index < files_.size()) {
    files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

size_t InputFileList::importFolder(const std::filesystem::path& folder) {
  return importFolder(folder, 0);
}

size_t InputFileList::importFolder(const std::filesystem::path& folder, int depth) {
  if (depth >= kMaxFolderDepth) {
    return 0;
  }
  std::error_code ec;
  std::vector<std::filesystem::directory_entry> entries;
  // Iteration stops quietly at the first error; entries read before it are still imported, and a
  // folder that cannot be opened adds nothing.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    entries.push_back(*it);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  size_t added = 0;
  for (const auto& entry : entries) {
    // The link test comes before the directory test, so a link to a folder is skipped rather than
    // entered.
    if (entry.is_symlink(ec) && entry.is_directory(ec)) {
      continue;
    }
    if (entry.is_directory(ec)) {
      added += importFolder(entry.path(), depth + 1);
    } else if (isPdfName(entry.path()) && addFile(entry.path())) {
      ++added;
    }
  }
  return added;
}

}  // namespace qv
