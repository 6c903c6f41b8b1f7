#include "pdf/core/CPDFFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {

RefPtr<CPDFFile> CPDFFile::open(const std::filesystem::path& path) {
  // Only a regular file is opened: opening a named pipe waits for a writer for ever, and
  // opening a device may act on it. The name is checked first, and the file opened without
  // waiting is checked again to be the same regular file (it may have been swapped between).
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != named.st_dev ||
      st.st_ino != named.st_ino) {
    ::close(fd);
    return nullptr;
  }
  RefPtr<CPDFFile> file = RefPtr<CPDFFile>::adopt(new CPDFFile());
  file->fd_ = fd;
  file->size_ = st.st_size;
  return file;
}

RefPtr<CPDFFile> CPDFFile::fromBytes(std::string bytes) {
  RefPtr<CPDFFile> file = RefPtr<CPDFFile>::adopt(new CPDFFile());
  file->size_ = static_cast<int64_t>(bytes.size());
  file->bytes_ = std::move(bytes);
  return file;
}

CPDFFile::~CPDFFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

size_t CPDFFile::readAt(int64_t offset, uint8_t* dst, size_t n) const {
  if (offset < 0 || offset >= size_ || n == 0) {
    return 0;
  }
  n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), size_ - offset));
  if (fd_ < 0) {
    std::memcpy(dst, bytes_.data() + offset, n);
    return n;
  }
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd_, dst + done, n - done, offset + static_cast<int64_t>(done));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    done += static_cast<size_t>(got);
  }
  return done;
}

}  // namespace qv
