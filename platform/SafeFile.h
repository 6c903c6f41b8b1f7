#pragma once

// Writing files where other people can create files too (a shared folder, a batch server's
// output folder) without ever writing through a link someone planted, deleting a file we did
// not write, or leaving a half-written file under its final name.
//
// A site is written into a fresh private folder made beside its destination (SiteStaging) and
// moved into place whole when complete (publish). Every file is created with
// O_CREAT | O_EXCL | O_NOFOLLOW at a new random name and renamed to its final name when
// complete (WriteNewFile), so a name that already exists, a link included, is replaced and
// never followed. Failures carry the path and the system's reason (FileStatus).
//
// Plain values and free functions; nothing is shared between threads.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileStatus.h"

namespace qv {

// The suffix of every temporary name we make: "<name>.qvtmp-XXXXXXXX" for a file being
// written, ".<name>.qvtmp-XXXXXXXX" for a site folder being written. A later run removes
// leftovers of a killed one by this pattern.
inline constexpr std::string_view kTemporaryMark = ".qvtmp-";
bool IsTemporaryName(std::string_view name);

// Writes `bytes` to `file`: to a new file beside it made with O_EXCL | O_NOFOLLOW (mode 0644
// less the umask), then renamed over `file`. A link or file at `file` is replaced, never
// written through; nothing but `file` is changed; on failure the temporary file is removed.
FileStatus WriteNewFile(const std::filesystem::path& file, std::string_view bytes);

// The files of a site, as paths relative to its folder ("index.htm", "images/nav.gif"), kept
// in the site as kSiteListName so that a later run knows what it may remove.
inline constexpr std::string_view kSiteListName = ".quorvane-files";
std::vector<std::string> ReadSiteList(const std::filesystem::path& folder);

// A site under construction: a private folder (mode 0700) made with a random name beside the
// destination, "<parent>/.<name>.qvtmp-XXXXXXXX". Writers write into folder(); publish()
// moves the complete site into place; a SiteStaging that dies unpublished removes its folder
// and everything in it.
class SiteStaging {
 public:
  // Removes leftovers of killed runs for this destination (folders matching
  // ".<name>.qvtmp-*" beside it, and "*.qvtmp-*" files inside it), then makes the folder.
  static SiteStaging create(const std::filesystem::path& destination, FileStatus& status);

  SiteStaging() = default;
  ~SiteStaging();
  SiteStaging(SiteStaging&& other) noexcept;
  SiteStaging& operator=(SiteStaging&& other) noexcept;
  SiteStaging(const SiteStaging&) = delete;
  SiteStaging& operator=(const SiteStaging&) = delete;

  bool valid() const { return !folder_.empty(); }
  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& destination() const { return destination_; }

  // What publishing did besides putting the new site in place.
  struct Published {
    std::vector<std::string> removed;  // files of the earlier site that the new one lacks
    std::vector<std::string> kept;     // files we did not write, left where they were
  };

  // Puts the site in place. With no destination yet, the folder is renamed to it. Over an
  // earlier folder the two are exchanged atomically; then the files the earlier site lists in
  // its kSiteListName go, and every other file of the earlier folder (a user's own) is moved
  // into the new site under its name, or, when the new site has a file of that name, under
  // "<name>.kept". A destination that is a link or not a folder is refused.
  FileStatus publish(Published& published);

 private:
  std::filesystem::path folder_;
  std::filesystem::path destination_;
};

// Removes a folder we made and everything in it, never following a link (a link inside is
// removed as a link). Answers false when something could not be removed.
bool RemoveOwnFolder(const std::filesystem::path& folder);

}  // namespace qv
