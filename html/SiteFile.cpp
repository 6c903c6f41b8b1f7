#include "html/SiteFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace qv {

namespace {

// The one place a site file is created or opened for writing.
int openSiteFile(const std::filesystem::path& file, int flags) {
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
}

// Writes all of data to fd, retrying after interruptions and partial writes; the errno value
// of a failure, else 0.
int writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// Closes fd; the errno value of a failure, else 0.
int closeFile(int fd) {
  return ::close(fd) == 0 ? 0 : errno;
}

FileStatus replaceFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path temporary = file;
  temporary += ".part";
  const int fd = openSiteFile(temporary, O_TRUNC);
  if (fd < 0) {
    return FileStatus::failed(file, errno);
  }
  int error = writeAll(fd, bytes);
  const int closeError = closeFile(fd);
  if (error == 0) {
    error = closeError;
  }
  std::error_code ec;
  if (error == 0) {
    std::filesystem::rename(temporary, file, ec);
    error = ec.value();
  }
  if (error != 0) {
    std::filesystem::remove(temporary, ec);
    return FileStatus::failed(file, error);
  }
  return FileStatus::done();
}

FileStatus appendFile(const std::filesystem::path& file, std::string_view bytes) {
  const int fd = openSiteFile(file, O_APPEND);
  if (fd < 0) {
    return FileStatus::failed(file, errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return FileStatus::failed(file, error);
  }
  const off_t before = info.st_size;
  int error = writeAll(fd, bytes);
  if (error != 0) {
    // Cut the partial piece off, so the file still ends after the previous page.
    while (::ftruncate(fd, before) != 0 && errno == EINTR) {
    }
  }
  const int closeError = closeFile(fd);
  if (error == 0) {
    error = closeError;
  }
  return error == 0 ? FileStatus::done() : FileStatus::failed(file, error);
}

}  // namespace

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') {
      out += '\r';
    }
    out += c;
  }
  return out;
}

FileStatus WriteSiteFile(const std::filesystem::path& file, std::string_view content,
                         SiteWrite how) {
  switch (how) {
    case SiteWrite::ReplaceText:
      return replaceFile(file, ToCrLf(content));
    case SiteWrite::AppendText:
      return appendFile(file, ToCrLf(content));
    case SiteWrite::ReplaceBytes:
      return replaceFile(file, content);
  }
  return FileStatus::failed(file, EINVAL);
}

}  // namespace qv
