#include "pdf/core/FileRangeStream.h"

#include <algorithm>

namespace qv {

FileRangeStream::FileRangeStream(RefPtr<CPDFFile> file, int64_t start, int64_t length,
                                 CPDFObject dict)
    : SourceStream(std::move(dict)),
      file_(std::move(file)),
      start_(std::max<int64_t>(start, 0)),
      length_(length < 0 ? -1 : length),
      bufPos_(start_) {}

void FileRangeStream::onReset() {
  bufPos_ = start_;
  bufLen_ = 0;
  decryptedDone_ = false;
  if (StreamDecryptor* d = decryptor()) {
    d->reset();
  }
}

void FileRangeStream::close() {
  // Every read is positioned, so there is no shared file position to give back.
}

int64_t FileRangeStream::getPos() const {
  // Decrypted plaintext can be longer than the bytes read into the window (bytes held back
  // from the previous read), so the position is only approximate while decrypting.
  return bufPos_ + static_cast<int64_t>(bufLen_ - std::min(bufLen_, outputRemaining()));
}

void FileRangeStream::setPos(int64_t pos) {
  const int64_t size = file_ ? file_->size() : 0;
  if (pos < 0) {
    pos = std::max<int64_t>(size + pos, 0);
  }
  discardOutput();
  bufPos_ = pos;
  bufLen_ = 0;
}

void FileRangeStream::moveStart(int64_t delta) {
  start_ = std::max<int64_t>(start_ + delta, 0);
  discardOutput();
  bufPos_ = start_;
  bufLen_ = 0;
}

std::unique_ptr<SourceStream> FileRangeStream::makeSubStream(int64_t start, int64_t length,
                                                             CPDFObject dict) {
  return std::make_unique<FileRangeStream>(file_, start, length, std::move(dict));
}

bool FileRangeStream::refill() {
  // With a decryptor the window shows plaintext, which a block cipher makes shorter than the
  // bytes read (and empty for a first read holding only its initialisation vector), so read
  // on until some plaintext appears or the range ends.
  while (true) {
    bufPos_ += static_cast<int64_t>(bufLen_);
    bufLen_ = 0;
    if (!file_) {
      return false;
    }
    size_t want = kBufferSize;
    bool last = false;
    if (length_ >= 0) {
      const int64_t end = start_ + length_;
      if (bufPos_ >= end) {
        return false;
      }
      want =
          static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(kBufferSize), end - bufPos_));
      last = bufPos_ + static_cast<int64_t>(want) >= end;
    }
    bufLen_ = file_->readAt(bufPos_, buf_.data(), want);
    StreamDecryptor* d = decryptor();
    if (d == nullptr) {
      if (bufLen_ == 0) {
        return false;
      }
      setOutput(buf_.data(), buf_.data() + bufLen_);
      return true;
    }
    if (bufLen_ < want) {
      last = true;  // the file ends inside the range
    }
    if (bufLen_ == 0 && decryptedDone_) {
      return false;
    }
    plain_.resize(kBufferSize + StreamDecryptor::kMaxHeldBytes);
    const size_t n = d->decrypt(buf_.data(), bufLen_, plain_.data(), last);
    decryptedDone_ = last;
    if (n > 0) {
      setOutput(plain_.data(), plain_.data() + n);
      return true;
    }
    if (last || bufLen_ == 0) {
      return false;
    }
  }
}

std::unique_ptr<FileRangeStream> makeMemoryStream(std::string bytes, CPDFObject dict) {
  return std::make_unique<FileRangeStream>(CPDFFile::fromBytes(std::move(bytes)), 0, -1,
                                           std::move(dict));
}

}  // namespace qv
