/*
 * Carries out the rules of SafeFile.h with Linux calls (getrandom, renameat2, the *at family).
 * Each file is created at a fresh random name and renamed onto its final one. A site is built in a
 * private folder beside its destination. SiteStaging::create clears leftovers of killed runs and
 * makes that folder, and writers fill it. publish() writes the site list, opens the permissions,
 * then renames the folder into place or exchanges it with the earlier one and sorts the earlier
 * contents back. Folder walks use lstat or AT_SYMLINK_NOFOLLOW and stop past kMaxFolderDepth.
 */
#include "platform/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace qv {

namespace fs = std::filesystem;

namespace {

// Folders below a site's own are few (images/); a deeper tree is left alone.
constexpr int kMaxFolderDepth = 16;

// Gives kTemporaryMark plus exactly eight lowercase hex digits ("%08x" pads, so 0x2f becomes
// "0000002f"), the shape IsTemporaryName accepts. A failed or short getrandom falls back to a
// value mixed from the pid and a stack address. Each caller in this file creates with O_EXCL or
// mkdir and retries on EEXIST.
std::string randomSuffix() {
  uint32_t value = 0;
  if (::getrandom(&value, sizeof value, 0) != sizeof value) {
    value = static_cast<uint32_t>(::getpid()) * 2654435761u ^
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&value));
  }
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return std::string(kTemporaryMark) + text;
}

// write may take fewer bytes than offered, so the loop resumes where it stopped. EINTR retries;
// any other error answers false and leaves errno for the caller's FileStatus.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// umask can only be read by setting it: 022 is set for a moment and the old mask restored at once,
// leaving the process mask unchanged.
mode_t currentUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// lstat does not follow links, so a link to a folder is not a folder here and no caller descends
// through it.
bool isRealFolder(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Every file of the folder, relative to it, without following links; folders themselves are
// not listed.
void listFiles(const fs::path& folder, const std::string& prefix, int depth,
               std::vector<std::string>& out) {
  if (depth > kMaxFolderDepth) {
    return;
  }
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // is_directory follows links, so the !is_symlink test lists a link to a folder as one entry
    // instead of walking into it. An iterator error ends that folder's listing without a report.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      listFiles(it->path(), prefix + name + "/", depth + 1, out);
    } else {
      out.push_back(prefix + name);
    }
  }
}

// Moves `from` to `to` unless `to` exists; then to "<to>.kept", "<to>.kept-2", ...
bool moveAside(const fs::path& from, const fs::path& to) {
  // RENAME_NOREPLACE checks and moves in one step, so nothing at a target is overwritten. Up to 99
  // names are tried: `to`, `.kept`, then `.kept-2` to `.kept-98`. With index.htm and
  // index.htm.kept taken, the file lands at index.htm.kept-2. Any error but EEXIST, or running out
  // of names, answers false and leaves `from` in place.
  fs::path target = to;
  for (int n = 1; n < 100; ++n) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      return true;
    }
    if (errno != EEXIST) {
      return false;
    }
    target = to;
    target += n == 1 ? std::string(".kept") : ".kept-" + std::to_string(n);
  }
  return false;
}

// After the exchange, `old` holds the earlier folder's contents: what the earlier site listed
// goes, anything else moves into the new site.
void sortOutEarlier(const fs::path& old, const fs::path& site, const std::string& prefix,
                    const std::set<std::string>& listed, int depth,
                    SiteStaging::Published& published) {
  if (depth > kMaxFolderDepth) {
    return;
  }
  // Entries are gathered first because the loop below removes and moves them out of the folder
  // being read.
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(old, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(it->path());
  }
  for (const fs::path& entry : entries) {
    const std::string name = entry.filename().string();
    const std::string relative = prefix + name;
    // A real folder with a real folder of the same name in the new site is merged into it, then
    // removed by rmdir, which only succeeds once it is empty. Any other folder, link or not, falls
    // through to be moved whole.
    if (isRealFolder(entry)) {
      if (isRealFolder(site / name)) {
        sortOutEarlier(entry, site / name, relative + "/", listed, depth + 1, published);
        ::rmdir(entry.c_str());
        continue;
      }
    } else if (listed.count(relative) != 0 || IsTemporaryName(name) || relative == kSiteListName) {
      // A listed file counts as removed only when the new site has nothing of that name, so a file
      // the new site replaced is not reported. Temporaries and the old site list go silently.
      if (::unlink(entry.c_str()) == 0 && listed.count(relative) != 0 && !pathExists(site / name)) {
        published.removed.push_back(relative);
      }
      continue;
    }
    if (moveAside(entry, site / name)) {
      published.kept.push_back(relative);
    }
  }
}

// Deletes "*.qvtmp-XXXXXXXX" files that killed WriteNewFile calls left in the destination (depth
// 0) and its images folder (depth 1), nothing deeper. A link named images reaches the recursion,
// but isRealFolder rejects it there.
void removeTemporaryFiles(const fs::path& folder, int depth) {
  if (depth > 1 || !isRealFolder(folder)) {
    return;
  }
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsTemporaryName(name) && !it->is_directory(ec)) {
      ::unlink(it->path().c_str());
    } else if (name == "images") {
      removeTemporaryFiles(it->path(), depth + 1);
    }
  }
}

// Answers true when the name is gone, including when it was already missing (ENOENT). A
// non-folder, link included, is unlinked itself. A folder is opened relative to its parent's
// descriptor with O_NOFOLLOW, so a folder swapped for a link after fstatat fails to open instead
// of being followed. All names are read before any is removed.
bool removeAt(int parent, const char* name, int depth) {
  struct stat st {};
  if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT;
  }
  if (!S_ISDIR(st.st_mode)) {
    return ::unlinkat(parent, name, 0) == 0;
  }
  if (depth > kMaxFolderDepth) {
    return false;
  }
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  bool ok = true;
  for (const std::string& child : names) {
    // The call comes before `&& ok`, so every child is still tried after a failure, and the answer
    // stays false once any failed.
    ok = removeAt(::dirfd(dir), child.c_str(), depth + 1) && ok;
  }
  ::closedir(dir);
  return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 && ok;
}

}  // namespace

// Takes the last occurrence of the mark and needs exactly eight lowercase hex digits after it, up
// to the end. "a.htm.qvtmp-0a1b2c3d" and ".site.qvtmp-0a1b2c3d" pass; "a.qvtmp-0A1B2C3D"
// (uppercase) and "a.qvtmp-123" (short) do not.
bool IsTemporaryName(std::string_view name) {
  const size_t at = name.rfind(kTemporaryMark);
  if (at == std::string_view::npos || name.size() - at - kTemporaryMark.size() != 8) {
    return false;
  }
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + kTemporaryMark.size()),
                     name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

FileStatus WriteNewFile(const fs::path& file, std::string_view bytes) {
  fs::path temporary;
  int fd = -1;
  // Tries up to 16 random names. EEXIST is a collision and moves on to the next name; any other
  // open error fails at once with its reason.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = file;
    temporary += randomSuffix();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) {
      return FileStatus::failed(file, errno);
    }
  }
  if (fd < 0) {
    return FileStatus::failed(file, EEXIST);
  }
  // Keeps the first failure: a close error is only reported when writing went well, and nothing is
  // renamed after any failure.
  FileStatus status;
  if (!writeAll(fd, bytes)) {
    status = FileStatus::failed(file, errno);
  }
  if (::close(fd) != 0 && status.ok()) {
    status = FileStatus::failed(file, errno);
  }
  if (status.ok() && ::rename(temporary.c_str(), file.c_str()) != 0) {
    status = FileStatus::failed(file, errno);
  }
  if (!status.ok()) {
    ::unlink(temporary.c_str());
  }
  return status;
}

// No list, or one that cannot be read, gives an empty vector, so publish then removes none of the
// earlier files. O_NONBLOCK keeps a FIFO planted under the name from blocking the open, and fstat
// then refuses it.
std::vector<std::string> ReadSiteList(const fs::path& folder) {
  std::vector<std::string> names;
  const fs::path list = folder / std::string(kSiteListName);
  const int fd = ::open(list.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return names;
  }
  struct stat st {};
  std::string text;
  // A list of a site's files is small; a larger one is not ours.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (int64_t{16} << 20)) {
    text.resize(static_cast<size_t>(st.st_size));
    const ssize_t got = ::read(fd, text.data(), text.size());
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  ::close(fd);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string name = text.substr(start, end - start);
    // Only names inside the folder: no absolute paths, no climbing out.
    if (!name.empty() && name[0] != '/' && name.find("..") == std::string::npos) {
      names.push_back(std::move(name));
    }
    start = end + 1;
  }
  return names;
}

// A leftover is removed only when it starts with ".<name>.qvtmp-", has the temporary shape, is a
// real folder and belongs to the effective user. For destination "out/report" that matches
// "out/.report.qvtmp-0011aabb". On failure the returned staging is invalid (empty folder_) and
// `status` names the parent and the reason.
SiteStaging SiteStaging::create(const fs::path& destination, FileStatus& status) {
  SiteStaging staging;
  const fs::path parent =
      destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
  const std::string name = destination.filename().string();
  const std::string leftoverPrefix = "." + name + std::string(kTemporaryMark);
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    struct stat st {};
    if (entry.rfind(leftoverPrefix, 0) == 0 && IsTemporaryName(entry) &&
        ::lstat(it->path().c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
      RemoveOwnFolder(it->path());
    }
  }
  removeTemporaryFiles(destination, 0);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path folder = parent / ("." + name + randomSuffix());
    if (::mkdir(folder.c_str(), 0700) == 0) {
      staging.folder_ = folder;
      staging.destination_ = destination;
      status = FileStatus::done();
      return staging;
    }
    if (errno != EEXIST) {
      status = FileStatus::failed(parent, errno);
      return staging;
    }
  }
  status = FileStatus::failed(parent, EEXIST);
  return staging;
}

// publish() clears folder_ whenever it moves the folder, so a published site is never removed
// here.
SiteStaging::~SiteStaging() {
  if (valid()) {
    RemoveOwnFolder(folder_);
  }
}

// Clearing the source leaves one owner, so only one destructor removes the folder.
SiteStaging::SiteStaging(SiteStaging&& other) noexcept
    : folder_(std::move(other.folder_)), destination_(std::move(other.destination_)) {
  other.folder_.clear();
}

SiteStaging& SiteStaging::operator=(SiteStaging&& other) noexcept {
  if (this != &other) {
    if (valid()) {
      RemoveOwnFolder(folder_);
    }
    folder_ = std::move(other.folder_);
    destination_ = std::move(other.destination_);
    other.folder_.clear();
  }
  return *this;
}

FileStatus SiteStaging::publish(Published& published) {
  if (!valid()) {
    return FileStatus::failed(destination_, ENOENT);
  }
  // The list of what this site holds, for the next run over it.
  std::vector<std::string> files;
  // Sorted, and ending with its own name so that the next run deletes the old list too. With
  // images/nav.gif and index.htm the list reads "images/nav.gif\nindex.htm\n.quorvane-files\n".
  listFiles(folder_, "", 0, files);
  std::sort(files.begin(), files.end());
  std::string list;
  for (const std::string& file : files) {
    list += file + "\n";
  }
  list += std::string(kSiteListName) + "\n";
  if (FileStatus status = WriteNewFile(folder_ / std::string(kSiteListName), list); !status.ok()) {
    return status;
  }
  // A site folder has the permissions of any folder the user makes.
  if (::chmod(folder_.c_str(), 0777 & ~currentUmask()) != 0) {
    return FileStatus::failed(folder_, errno);
  }

  struct stat st {};
  if (::lstat(destination_.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      return FileStatus::failed(destination_, errno);
    }
    // RENAME_NOREPLACE turns a destination made after the lstat into a failure instead of an
    // overwrite. On success folder_ is cleared so the destructor leaves the site alone.
    if (::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, destination_.c_str(), RENAME_NOREPLACE) !=
        0) {
      return FileStatus::failed(destination_, errno);
    }
    folder_.clear();
    return {};
  }
  if (S_ISLNK(st.st_mode)) {
    return FileStatus::failed(destination_, std::string("a symbolic link, not written through"));
  }
  if (!S_ISDIR(st.st_mode)) {
    return FileStatus::failed(destination_, std::string("not a folder"));
  }
  const std::vector<std::string> earlier = ReadSiteList(destination_);
  // RENAME_EXCHANGE swaps both names in one step: destination_ always holds either the whole
  // earlier site or the whole new one.
  if (::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, destination_.c_str(), RENAME_EXCHANGE) !=
      0) {
    return FileStatus::failed(destination_, errno);
  }
  // folder_ now holds the earlier folder.
  const std::set<std::string> listed(earlier.begin(), earlier.end());
  sortOutEarlier(folder_, destination_, "", listed, 0, published);
  // rmdir only succeeds once sortOutEarlier has emptied the folder. Either way publishing counts
  // as done, and folder_ is cleared so the destructor cannot delete what is left.
  if (::rmdir(folder_.c_str()) == 0) {
    folder_.clear();
  } else {
    // Something could not be moved back: it stays where it is, said so, never deleted.
    published.kept.push_back(folder_.string());
    folder_.clear();
  }
  return FileStatus::done();
}

bool RemoveOwnFolder(const fs::path& folder) {
  const fs::path parent = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
  const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool ok = removeAt(fd, folder.filename().c_str(), 0);
  ::close(fd);
  return ok;
}

}  // namespace qv
