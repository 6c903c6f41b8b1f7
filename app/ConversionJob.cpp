/*
 * Runs a batch of conversions: run() opens each listed file through the borrowed document source,
 * and convertDocument() writes the side pages, copies the navigation images, then calls
 * convertPage() for each page of the range, which may paint a page image before handing the page
 * record to the site output. The stop flag is read before every file and every page. A page-range
 * error ends the whole batch and marks every later file skipped. Counts build up in a JobResult
 * that run() returns and the worker stores in result_ for wait(). endBatch() re-enables the
 * controls, resets both progress bars and then tells the site output that the batch is over.
 */
#include "app/ConversionJob.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "html/SiteFile.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// Formats up to three ints into a 96-byte buffer; snprintf truncates longer output rather than
// overrunning. For example, "File %d of %d, %d%%" with 2, 5, 40 gives "File 2 of 5, 40%".
std::string format(const char* pattern, int a, int b, int c) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
  return buffer;
}

// Whole-number percentage of done out of total, as the progress bars show it.
int percentOf(int done, int total) {
  // Widening to long long keeps done * 100 from overflowing int, and the division truncates: done
  // 1, total 3 gives 33. A total of zero or less counts as complete, 100.
  return total > 0 ? static_cast<int>(static_cast<long long>(done) * 100 / total) : 100;
}

// A navigation image is copied up to this size: the images that ship are under a kilobyte
// each, and a stray large file in the folder must not be read into memory whole.
constexpr uintmax_t kMaxNavigationImageBytes = 16u << 20;

// The options the page painter reads.
PageImageOptions pageImageOptions(const ConvertOptions& options) {
  PageImageOptions image;
  image.background = options.htmlBackground;
  image.imagesFormat = options.imagesFormat;
  image.jpegQuality = options.jpegQuality;
  image.jpegGrayScale = options.jpegGrayScale;
  return image;
}

// The page image a page file gets: its name with the extension of the chosen format.
fs::path pageImagePath(const fs::path& pageFile, int32_t imagesFormat) {
  // imagesFormat indexes this table: 0 png, 1 jpg, 2 bmp, 3 gif. Any value outside 0..3 falls back
  // to ".png"; for example "a/p.htm" with format 1 gives "a/p.jpg".
  static constexpr const char* kExtensions[] = {".png", ".jpg", ".bmp", ".gif"};
  fs::path image = pageFile;
  image.replace_extension(imagesFormat >= 0 && imagesFormat <= 3 ? kExtensions[imagesFormat]
                                                                 : kExtensions[0]);
  return image;
}

}  // namespace

// stem() drops only the last extension: "/docs/report.pdf" gives documentName "report",
// outputFolder "/docs/report" and imagesFolder "/docs/report/images".
JobFileNames DeriveJobFileNames(const fs::path& file) {
  JobFileNames names;
  names.documentName = file.stem().string();
  names.outputFolder = file.parent_path() / names.documentName;
  names.imagesFolder = names.outputFolder / "images";
  return names;
}

// Only when pageRange is 1 are the options' bounds used, with start raised to at least 1 and end
// cut to pageCount; otherwise the whole document is taken. With 10 pages, start 12 and end 20,
// first 12 > last 10 gives none. A document of 0 pages gives {1, 0}, which is also none.
std::optional<PageRange> ComputePageRange(const ConvertOptions& options, int pageCount) {
  PageRange range{1, pageCount};
  if (options.pageRange == 1) {
    range.first = options.startPage < 1 ? 1 : options.startPage;
    range.last = pageCount < options.endPage ? pageCount : options.endPage;
  }
  if (range.last < range.first) {
    return std::nullopt;
  }
  return range;
}

std::string PageRangeMessage(const fs::path& file, int pageCount) {
  return "The '" + file.string() + "' file only contain " + std::to_string(pageCount) +
         " pages, please correct the page range in the setting dialog and try again.";
}

ConversionJob::ConversionJob(ConvertOptions options, std::vector<JobFile> files,
                             JobSettings settings, DocumentSource& source, SiteOutput& site,
                             JobObserver& observer)
    : options_(std::move(options)),
      files_(std::move(files)),
      settings_(std::move(settings)),
      source_(source),
      site_(site),
      observer_(observer) {}

// Setting the stop flag first makes a running worker return at its next check, so join waits for
// at most the page under way rather than the whole batch.
ConversionJob::~ConversionJob() {
  requestStop();
  if (worker_.joinable()) {
    worker_.join();
  }
}

void ConversionJob::start() {
  // A joinable worker means start() already ran; a second call does nothing.
  if (worker_.joinable()) {
    return;  // one batch per job
  }
  observer_.controlsEnabled(false);
  // The worker writes result_, which wait() reads only after join, so the two never touch it at
  // the same time.
  worker_ = std::thread([this] { result_ = run(); });
}

JobResult ConversionJob::runHere() {
  observer_.controlsEnabled(false);
  // result_ is also set here, so a later wait() without a worker returns this result.
  result_ = run();
  return result_;
}

JobResult ConversionJob::wait() {
  if (worker_.joinable()) {
    worker_.join();
  }
  return result_;
}

JobResult ConversionJob::run() {
  JobResult result;
  const int n = static_cast<int>(files_.size());
  // An empty list re-enables the controls and returns NothingSelected without endBatch, so
  // finishBatch is not called.
  if (n == 0) {
    observer_.controlsEnabled(true);
    return result;
  }
  for (int k = 1; k <= n; ++k) {
    if (stopRequested()) {
      result.outcome = JobOutcome::Stopped;
      endBatch("Convert stopped.");
      return result;
    }
    const JobFile& file = files_[k - 1];
    JobFileNames names = DeriveJobFileNames(file.path);
    OpenedDocument opened =
        source_.open(file.path, file.ownerPassword, file.userPassword, settings_.resolution);
    std::unique_ptr<SourceDocument> document = std::move(opened.document);
    if (!document) {
      // The output folder is only made for a document that opened, so a failed file leaves
      // nothing behind that looks like a result.
      ++result.skipped;
      // A source that gives no reason still produces a readable message after the file name.
      observer_.fileSkipped(file.path, opened.reason.empty() ? "cannot be opened" : opened.reason);
    } else {
      const DocumentEnd end = convertDocument(file, *document, names, result);
      // The outcome was already set to RangeError by convertDocument; every later file is counted
      // as skipped with its own notice. The document is closed before the controls come back.
      if (end == DocumentEnd::RangeError) {
        for (int rest = k + 1; rest <= n; ++rest) {
          ++result.skipped;
          observer_.fileSkipped(files_[rest - 1].path,
                                "not converted: the batch ended at a page-range error");
        }
        document.reset();
        observer_.controlsEnabled(true);
        site_.finishBatch();
        return result;
      }
      if (end == DocumentEnd::Stopped) {
        result.outcome = JobOutcome::Stopped;
        // The document is closed before endBatch so its bridge handle is released before the batch
        // is reported over.
        document.reset();
        endBatch("Convert stopped.");
        return result;
      }
    }
    // Closing here, before the next iteration opens another file, keeps only one document open at
    // a time.
    document.reset();
    // Example: k 2 of n 5 gives 40 and "File 2 of 5, 40%".
    observer_.fileProgress(percentOf(k, n), format("File %d of %d, %d%%", k, n, percentOf(k, n)));
  }
  result.outcome = JobOutcome::Finished;
  endBatch("Convert finished.");
  // Nothing to show unless at least one file was converted.
  if (result.converted > 0) {
    reportResult();
  }
  return result;
}

ConversionJob::DocumentEnd ConversionJob::convertDocument(const JobFile& file,
                                                          SourceDocument& document,
                                                          const JobFileNames& names,
                                                          JobResult& result) {
  const int pages = document.pageCount();
  std::optional<PageRange> range = ComputePageRange(options_, pages);
  if (!range) {
    std::string text = PageRangeMessage(file.path, pages);
    observer_.message(text);
    ++result.skipped;
    observer_.fileSkipped(file.path, text);
    result.outcome = JobOutcome::RangeError;
    return DocumentEnd::RangeError;
  }
  // A write that fails ends the document: it counts as failed, and its remaining pages would
  // only fail the same way.
  const auto failed = [&](const FileStatus& status) {
    ++result.failed;
    observer_.fileFailed(file.path, status);
    return DocumentEnd::Failed;
  };
  std::error_code ec;
  fs::create_directory(names.outputFolder, ec);  // one level; a failure shows in the writers

  const int first = range->first;
  const int last = range->last;
  if (options_.ignoreImages != 1) {
    // Only the page image shows what is not text; without one nothing else needs computing.
    document.extractTextOnly();
  }
  const std::string& name = names.documentName;
  const fs::path& folder = names.outputFolder;
  // Order matters: in the HTML output the frameset write starts fresh page-writer state, so it
  // must come before any writePage. Each later write runs only while every earlier one succeeded,
  // and the first failing status ends the document through failed().
  FileStatus status = site_.writeFramesetPage(options_, folder, name, first, last);
  if (status.ok()) {
    status = site_.writePageIndexPage(options_, folder, name, first, last);
  }
  if (status.ok()) {
    status = site_.writeNavigationPage(options_, folder, name, first, last);
  }
  if (status.ok()) {
    status = site_.writeBookmarkPage(options_, document.outline(), folder, name, first, last);
  }
  if (status.ok()) {
    status = copyNavigationImages(names.imagesFolder);
  }
  if (!status.ok()) {
    return failed(status);
  }

  const int count = last - first + 1;
  for (int p = first; p <= last; ++p) {
    if (stopRequested()) {
      return DocumentEnd::Stopped;
    }
    // Percent is the position within the range: for pages 5..8, at page 6 it is percentOf(2, 4) =
    // 50.
    const int percent = percentOf(p - first + 1, count);
    observer_.pageProgress(percent, format("Page %d of %d, %d%%", p, count, percent));
    // A failed page ends the document; pages written before it stay on disk.
    if (FileStatus status = convertPage(document, names, p, first); !status.ok()) {
      return failed(status);
    }
  }
  if (IsSingleDocumentSite(options_)) {
    removeSingleDocumentLeftovers(names.outputFolder);
  }
  ++result.converted;
  return DocumentEnd::Converted;
}

FileStatus ConversionJob::convertPage(SourceDocument& document, const JobFileNames& names, int page,
                                      int first) {
  std::unique_ptr<PDFPageRecord> record = document.page(page);
  if (!record) {
    return FileStatus::done();  // a page that cannot be extracted gets no page file
  }
  // The page file's path depends on first as well as page, so the same page gets a different path
  // under a different range.
  const fs::path pageFile = PageFilePath(names.outputFolder, page, first);
  fs::path imagePath;
  if (options_.ignoreImages == 1) {
    // errno is cleared so a value left by paintPage can be told apart from an older one; when it
    // stays 0 a generic reason is used. The failure names the expected image path from pageFile
    // and the format, since the painter returned none.
    errno = 0;
    imagePath = document.paintPage(*record, pageFile, pageImageOptions(options_));
    if (imagePath.empty()) {
      const int error = errno;
      return FileStatus::failed(
          pageImagePath(pageFile, options_.imagesFormat),
          error != 0 ? std::strerror(error) : std::string("the page image could not be made"));
    }
  }
  // Links are handed to the page writer while "Hyperlinks" shows "Enable" (0).
  const PDFLinkAreaList* links = options_.hyperlinks == 0 ? &record->links : nullptr;
  return site_.writePage(options_, *record, links, pageFile, imagePath, first);
}

// Copies each regular file of appDirectory/images into imagesFolder, replacing existing copies;
// other entries are skipped. A missing source folder is not an error. A file that cannot be
// opened, whose size cannot be read, or that exceeds the size limit fails the document with that
// file's path.
FileStatus ConversionJob::copyNavigationImages(const fs::path& imagesFolder) {
  std::error_code ec;
  fs::create_directory(imagesFolder, ec);  // a failure shows when the first image is written
  const fs::path source = settings_.appDirectory / "images";
  if (!fs::is_directory(source, ec)) {
    return FileStatus::done();  // nothing ships to copy
  }
  // An iteration error ends the loop and leaves ec set, so the check after the loop reports it
  // against the source folder.
  for (fs::directory_iterator it(source, ec), end; it != end; it.increment(ec)) {
    if (ec) {
      break;
    }
    if (!it->is_regular_file(ec)) {
      continue;
    }
    const fs::path from = it->path();
    std::ifstream in(from, std::ios::binary);
    const uintmax_t size = fs::file_size(from, ec);
    if (!in || ec || size > kMaxNavigationImageBytes) {
      return FileStatus::failed(from, ec ? ec.message() : "cannot be read");
    }
    // The whole file is read into memory; the size check above bounds how much.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (FileStatus status =
            WriteSiteFile(imagesFolder / from.filename(), bytes, SiteWrite::ReplaceBytes);
        !status.ok()) {
      return status;
    }
  }
  if (ec) {
    return FileStatus::failed(source, ec.value());
  }
  return FileStatus::done();
}

// Matching files are collected first and discarded afterwards, so the folder is not changed while
// it is being iterated; the observer does the discarding.
void ConversionJob::removeSingleDocumentLeftovers(const fs::path& outputFolder) {
  // Every page was appended to index.htm; what matches pg_*.htm now are the side pages.
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(outputFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) && IsPageFileName(name)) {
      leftovers.push_back(it->path());
    }
  }
  for (const fs::path& file : leftovers) {
    observer_.discardFile(file);
  }
}

void ConversionJob::endBatch(const std::string& caption) {
  observer_.controlsEnabled(true);
  observer_.pageProgress(0, caption);
  observer_.fileProgress(0, caption);
  site_.finishBatch();
}

// Several files report the first file's output folder as a folder; one file reports its site start
// file. The target is reported only when it exists, so a start file that was never written is not
// offered.
void ConversionJob::reportResult() {
  fs::path folder = DeriveJobFileNames(files_.front().path).outputFolder;
  fs::path target;
  bool isFolder = false;
  if (files_.size() > 1) {
    target = folder;
    isFolder = true;
  } else {
    target = SiteStartFile(options_, folder);
  }
  std::error_code ec;
  if (!target.empty() && fs::exists(target, ec)) {
    observer_.resultReady(target, isFolder);
  }
}

}  // namespace qv
