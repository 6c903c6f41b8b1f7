/*
 * Drives ConversionJob with fakes that share one EventLog, so a test can compare the exact order
 * of calls. FakeSource opens documents by file name with a set page count. FakeDocument and
 * FakeSite log each extraction, paint and write and leave small files where output would go, and
 * RecordingObserver logs each callback. Hooks on the fakes (onPage, paintFailsOn, onPageProgress)
 * request a stop or cause a failure at a chosen page. Most tests run the job on the calling thread
 * through run(). One uses start() and wait(), one uses the real HtmlSiteOutput, and PageRangeTest
 * checks the free helpers alone.
 */
#include "app/ConversionJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>

#include "app/HtmlSiteOutput.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Records every call of the job, in order, as short text lines.
struct EventLog {
  std::mutex mutex;
  std::vector<std::string> lines;
  // Locked because the job may call in from another thread once started with start().
  void add(std::string line) {
    std::lock_guard lock(mutex);
    lines.push_back(std::move(line));
  }
  // Keeps the lines that begin with `prefix`, in logged order. "open " catches both the source's
  // opens ("open a.pdf - - 72") and the observer's result ("open /..."), which is why tests narrow
  // it to "open /" or "open good".
  std::vector<std::string> matching(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& line : lines) {
      if (line.rfind(prefix, 0) == 0) {
        out.push_back(line);
      }
    }
    return out;
  }
};

class FakeDocument : public SourceDocument {
 public:
  FakeDocument(EventLog& log, int pages, std::function<void(int)> onPage, int paintFailsOn)
      : log_(log), pages_(pages), onPage_(std::move(onPage)), paintFailsOn_(paintFailsOn) {}
  // Logging close on destruction shows when the job lets go of a document.
  ~FakeDocument() override { log_.add("close"); }
  int pageCount() override { return pages_; }
  std::unique_ptr<PDFPageRecord> page(int number) override {
    log_.add("page " + std::to_string(number));
    // The hook runs after the page is logged and before its record is returned, so a stop
    // requested here arrives in the middle of that page.
    if (onPage_) {
      onPage_(number);
    }
    auto record = std::make_unique<PDFPageRecord>();
    record->pageNumber = number;
    record->pageCount = pages_;
    return record;
  }
  fs::path paintPage(const PDFPageRecord& record, const fs::path& pageFile,
                     const PageImageOptions&) override {
    log_.add("paint " + std::to_string(record.pageNumber));
    // errno is left for the job to turn into the failure reason; ENOSPC reads "No space left on
    // device" in the test below.
    if (record.pageNumber == paintFailsOn_) {
      errno = ENOSPC;  // as an encoder leaves it when the disk is full
      return {};
    }
    fs::path image = pageFile;
    image.replace_extension(".png");
    test::writeFile(image, "PNG");
    return image;
  }
  PDFOutline outline() override {
    log_.add("outline");
    return {};
  }
  void extractTextOnly() override { log_.add("text only"); }

 private:
  EventLog& log_;
  int pages_;
  std::function<void(int)> onPage_;
  int paintFailsOn_;
};

// Documents by file name: their page count; a name that is not listed does not open.
class FakeSource : public DocumentSource {
 public:
  explicit FakeSource(EventLog& log) : log_(log) {}
  std::map<std::string, int> pages;
  std::function<void(int)> onPage;
  int paintFailsOn = 0;  // the page whose image cannot be written; 0 for none
  OpenedDocument open(const fs::path& file, const std::optional<std::string>& owner,
                      const std::optional<std::string>& user, int resolution) override {
    log_.add("open " + file.filename().string() + " " + owner.value_or("-") + " " +
             user.value_or("-") + " " + std::to_string(resolution));
    // Only the file name counts: bad.pdf exists on disk with bytes in it and still fails to open.
    auto found = pages.find(file.filename().string());
    if (found == pages.end()) {
      return {nullptr, "not among the fake documents"};
    }
    // onPage and paintFailsOn are copied into each document at open, so a test sets them before
    // running the job.
    return {std::make_unique<FakeDocument>(log_, found->second, onPage, paintFailsOn), {}};
  }

 private:
  EventLog& log_;
};

// Writes empty files where the real writers would write pages, and logs each call.
class FakeSite : public SiteOutput {
 public:
  explicit FakeSite(EventLog& log) : log_(log) {}
  FileStatus writeFramesetPage(const ConvertOptions&, const fs::path& folder,
                               const std::string& name, int first, int last) override {
    return side("index.htm", folder, name, first, last);
  }
  FileStatus writePageIndexPage(const ConvertOptions&, const fs::path& folder,
                                const std::string& name, int first, int last) override {
    return side("pg_index.htm", folder, name, first, last);
  }
  FileStatus writeNavigationPage(const ConvertOptions&, const fs::path& folder,
                                 const std::string& name, int first, int last) override {
    return side("pg_nav.htm", folder, name, first, last);
  }
  FileStatus writeBookmarkPage(const ConvertOptions&, const PDFOutline&, const fs::path& folder,
                               const std::string& name, int first, int last) override {
    return side("pg_bmark.htm", folder, name, first, last);
  }
  FileStatus writePage(const ConvertOptions&, const PDFPageRecord& record,
                       const PDFLinkAreaList* links, const fs::path& pageFile,
                       const fs::path& imagePath, int firstPage) override {
    // " links" marks a non-null link list, and the image's file name follows when one was painted.
    log_.add("write " + pageFile.filename().string() + " page " +
             std::to_string(record.pageNumber) + " first " + std::to_string(firstPage) +
             (links ? " links" : "") +
             (imagePath.empty() ? "" : " " + imagePath.filename().string()));
    test::writeFile(pageFile, "page");
    return FileStatus::done();
  }
  void finishBatch() override { log_.add("finish"); }

 private:
  FileStatus side(const char* file, const fs::path& folder, const std::string& name, int first,
                  int last) {
    log_.add(std::string("side ") + file + " " + name + " " + std::to_string(first) + ".." +
             std::to_string(last));
    test::writeFile(folder / file, "");
    return FileStatus::done();
  }
  EventLog& log_;
};

class RecordingObserver : public JobObserver {
 public:
  explicit RecordingObserver(EventLog& log) : log_(log) {}
  // Runs before the page bar of each page is logged (the page is not extracted yet).
  std::function<void(const std::string& caption)> onPageProgress;
  void controlsEnabled(bool enabled) override { log_.add(enabled ? "enable" : "disable"); }
  void pageProgress(int percent, const std::string& caption) override {
    // Called before the page bar is logged, so a test can change the disk between one page and the
    // next.
    if (onPageProgress) {
      onPageProgress(caption);
    }
    log_.add("pagebar " + std::to_string(percent) + " " + caption);
  }
  void fileProgress(int percent, const std::string& caption) override {
    log_.add("filebar " + std::to_string(percent) + " " + caption);
  }
  void message(const std::string& text) override { log_.add("message " + text); }
  void fileSkipped(const fs::path& file, const std::string& reason) override {
    log_.add("skipped " + file.filename().string() + ": " + reason);
  }
  void fileFailed(const fs::path& file, const FileStatus& status) override {
    log_.add("failed " + file.filename().string() + ": " + status.path.string() + ": " +
             status.reason);
  }
  void resultReady(const fs::path& target, bool folder) override {
    log_.add(std::string(folder ? "explore " : "open ") + target.string());
  }

 private:
  EventLog& log_;
};

class ConversionJobTest : public ::testing::Test {
 protected:
  // Every job file lies in dir_ and has no passwords, which the source logs as "- -".
  std::vector<JobFile> files(std::initializer_list<const char*> names) {
    std::vector<JobFile> out;
    for (const char* name : names) {
      out.push_back({dir_ / name, std::nullopt, std::nullopt});
    }
    return out;
  }
  // job_ points at the job only while runHere() runs, so hooks can call requestStop() on a job
  // that lives in this frame.
  JobResult run(const ConvertOptions& options, std::vector<JobFile> list) {
    ConversionJob job(options, std::move(list), {dir_ / "app"}, source_, site_, observer_);
    job_ = &job;
    JobResult result = job.runHere();
    job_ = nullptr;
    return result;
  }

  test::ScratchDir dir_;
  EventLog log_;
  FakeSource source_{log_};
  FakeSite site_{log_};
  RecordingObserver observer_{log_};
  ConversionJob* job_ = nullptr;
};

// Range 3..5 of ten pages gives three page files numbered from 1 (pg_0001.htm holds page 3), each
// written with first page 3. The bar's percent is pages done over the range length, truncated:
// 1*100/3 = 33, 2*100/3 = 66, 3*100/3 = 100. The caption shows the document's page number over
// that length. Side pages come before the pages, and the outline is read just before the bookmark
// page.
TEST_F(ConversionJobTest, RangeOfTenPageDocument) {
  source_.pages["report.pdf"] = 10;
  ConvertOptions options;
  options.pageRange = 1;
  options.startPage = 3;
  options.endPage = 5;
  JobResult result = run(options, files({"report.pdf"}));
  EXPECT_EQ(result.outcome, JobOutcome::Finished);
  EXPECT_EQ(result.converted, 1);
  fs::path out = dir_ / "report";
  std::vector<std::string> expected = {
      "disable",
      "open report.pdf - - 72",
      "side index.htm report 3..5",
      "side pg_index.htm report 3..5",
      "side pg_nav.htm report 3..5",
      "outline",
      "side pg_bmark.htm report 3..5",
      "pagebar 33 Page 3 of 3, 33%",
      "page 3",
      "paint 3",
      "write pg_0001.htm page 3 first 3 links pg_0001.png",
      "pagebar 66 Page 4 of 3, 66%",
      "page 4",
      "paint 4",
      "write pg_0002.htm page 4 first 3 links pg_0002.png",
      "pagebar 100 Page 5 of 3, 100%",
      "page 5",
      "paint 5",
      "write pg_0003.htm page 5 first 3 links pg_0003.png",
      "close",
      "filebar 100 File 1 of 1, 100%",
      "enable",
      "pagebar 0 Convert finished.",
      "filebar 0 Convert finished.",
      "finish",
      "open " + (out / "index.htm").string(),
  };
  EXPECT_EQ(log_.lines, expected);
  EXPECT_TRUE(fs::is_directory(out / "images"));
}

// Without page images only the text of a page is used, so the job asks for nothing else,
// before the first page is extracted; with page images it asks for everything.
TEST_F(ConversionJobTest, TextOnlyExtractionWithoutPageImages) {
  source_.pages["report.pdf"] = 2;
  for (const int ignoreImages : {0, 1}) {
    SCOPED_TRACE(ignoreImages);
    // Both passes share the fixture's log, so it is cleared for each.
    log_.lines.clear();
    ConvertOptions options;
    options.ignoreImages = ignoreImages;
    run(options, files({"report.pdf"}));
    const auto textOnly = std::find(log_.lines.begin(), log_.lines.end(), "text only");
    const auto firstPage = std::find(log_.lines.begin(), log_.lines.end(), "page 1");
    ASSERT_NE(firstPage, log_.lines.end());
    if (ignoreImages == 0) {
      EXPECT_LT(textOnly, firstPage);
    } else {
      EXPECT_EQ(textOnly, log_.lines.end());
    }
  }
}

TEST(PageRangeTest, Rules) {
  struct Case {
    int32_t pageRange, startPage, endPage;
    int pages;
    int first, last;  // last < first: no range
  };
  // pageRange 0 ignores 4..5 and gives 1..7. Under 1, an end of 1000 is cut to 7 and a start of -3
  // raised to 1 (1..2). A start of 9 past 7 pages, or a start of 5 after an end of 3, gives no
  // range. Zero pages never have a range, and pageRange 2 gives every page.
  const Case cases[] = {
      {0, 4, 5, 7, 1, 7},  {1, 0, 1000, 7, 1, 7}, {1, -3, 2, 7, 1, 2}, {1, 9, 1000, 7, 1, 0},
      {1, 5, 3, 10, 1, 0}, {0, 1, 1, 0, 1, 0},    {2, 4, 5, 6, 1, 6},  // an unknown choice converts
                                                                       // every page
  };
  for (const Case& c : cases) {
    ConvertOptions options;
    options.pageRange = c.pageRange;
    options.startPage = c.startPage;
    options.endPage = c.endPage;
    auto range = ComputePageRange(options, c.pages);
    if (c.last < c.first) {
      EXPECT_FALSE(range) << c.startPage << ".." << c.endPage << " of " << c.pages;
    } else {
      ASSERT_TRUE(range);
      EXPECT_EQ(range->first, c.first);
      EXPECT_EQ(range->last, c.last);
    }
  }
  // Page 12 of a range starting at 3 is its 12 - 3 + 1 = 10th file, padded to four digits.
  EXPECT_EQ(PageFilePath("/o", 12, 3), fs::path("/o/pg_0010.htm"));
  // Only the last extension, here an uppercase .PDF, is dropped; the inner dot of report.v2 stays.
  auto names = DeriveJobFileNames("/docs/report.v2.PDF");
  EXPECT_EQ(names.documentName, "report.v2");
  EXPECT_EQ(names.outputFolder, fs::path("/docs/report.v2"));
  EXPECT_EQ(names.imagesFolder, fs::path("/docs/report.v2/images"));
}

TEST_F(ConversionJobTest, RangeErrorEndsTheBatch) {
  source_.pages["a.pdf"] = 7;
  source_.pages["b.pdf"] = 20;
  ConvertOptions options;
  options.pageRange = 1;
  options.startPage = 9;
  // A start of 9 against a.pdf's 7 pages. The message names the file and a is skipped with the
  // same text. b is skipped without being opened, and a is closed only after both skips. No output
  // folder is made and no completion captions follow.
  JobResult result = run(options, files({"a.pdf", "b.pdf"}));
  EXPECT_EQ(result.outcome, JobOutcome::RangeError);
  EXPECT_EQ(result.skipped, 2);
  std::string text = "The '" + (dir_ / "a.pdf").string() +
                     "' file only contain 7 pages, please correct the page range in the setting "
                     "dialog and try again.";
  std::vector<std::string> expected = {
      "disable",
      "open a.pdf - - 72",
      "message " + text,
      "skipped a.pdf: " + text,
      "skipped b.pdf: not converted: the batch ended at a page-range error",
      "close",
      "enable",
      "finish",
  };
  EXPECT_EQ(log_.lines, expected);
  EXPECT_FALSE(fs::exists(dir_ / "a"));
}

TEST_F(ConversionJobTest, StopDuringAPageFinishesItAndStartsNothingElse) {
  source_.pages["a.pdf"] = 5;
  source_.pages["b.pdf"] = 5;
  // The stop is requested inside page 2 of a.pdf. That page is still painted and written, page 3
  // is never extracted, b is never opened, and no site is offered.
  source_.onPage = [this](int page) {
    if (page == 2) {
      job_->requestStop();
    }
  };
  JobResult result = run(ConvertOptions{}, files({"a.pdf", "b.pdf"}));
  EXPECT_EQ(result.outcome, JobOutcome::Stopped);
  EXPECT_EQ(log_.matching("page "), (std::vector<std::string>{"page 1", "page 2"}));
  EXPECT_EQ(log_.matching("write ").size(), 2u);
  EXPECT_EQ(log_.matching("open ").size(), 1u);
  EXPECT_EQ(log_.matching("explore ").size(), 0u);
  // The document closes, the controls come back, both bars show the stop, and only then does the
  // site writer finish.
  std::vector<std::string> tail(log_.lines.end() - 5, log_.lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"close", "enable", "pagebar 0 Convert stopped.",
                                            "filebar 0 Convert stopped.", "finish"}));
}

TEST_F(ConversionJobTest, StopDuringTheLastPageStillFinishes) {
  source_.pages["a.pdf"] = 1;
  source_.pages["b.pdf"] = 2;
  // Here the stop comes during the last page of the last file, so nothing is left undone and the
  // job counts as finished. The first file's output folder is offered as a folder, not as an index
  // page as in the single-file test.
  source_.onPage = [this](int page) {
    if (page == 2) {
      job_->requestStop();
    }
  };
  JobResult result = run(ConvertOptions{}, files({"a.pdf", "b.pdf"}));
  EXPECT_EQ(result.outcome, JobOutcome::Finished);
  EXPECT_EQ(result.converted, 2);
  EXPECT_EQ(log_.lines.back(), "explore " + (dir_ / "a").string());
}

TEST_F(ConversionJobTest, UnopenableFileIsSkippedWithItsReason) {
  source_.pages["good.pdf"] = 1;
  test::writeFile(dir_ / "bad.pdf", "not a pdf");
  // The passwords reach the source unchanged ("own use"). missing.pdf is not on disk and bad.pdf
  // is, yet both fail the same way, by name.
  JobFile withPasswords{dir_ / "good.pdf", "own", "use"};
  auto list = files({"missing.pdf", "bad.pdf"});
  list.push_back(withPasswords);
  JobResult result = run(ConvertOptions{}, list);
  EXPECT_EQ(result.outcome, JobOutcome::Finished);
  EXPECT_EQ(result.converted, 1);
  EXPECT_EQ(result.skipped, 2);
  // The reason is the source's own, told with the failed open.
  EXPECT_EQ(log_.matching("skipped "),
            (std::vector<std::string>{"skipped missing.pdf: not among the fake documents",
                                      "skipped bad.pdf: not among the fake documents"}));
  EXPECT_EQ(log_.matching("open good"), (std::vector<std::string>{"open good.pdf own use 72"}));
  // Skipped files advance the file bar too: files 1, 2 and 3 of 3 give 33, 66 and 100 percent.
  EXPECT_EQ(
      log_.matching("filebar "),
      (std::vector<std::string>{"filebar 33 File 1 of 3, 33%", "filebar 66 File 2 of 3, 66%",
                                "filebar 100 File 3 of 3, 100%", "filebar 0 Convert finished."}));
  EXPECT_FALSE(fs::exists(dir_ / "bad"));
  // The first file's output folder does not exist: nothing is offered to open.
  EXPECT_TRUE(log_.matching("explore ").empty());
}

TEST_F(ConversionJobTest, OutputLayoutPerFrameStructure) {
  struct Case {
    int32_t frameStructure, outputMode, hyperlinks;
    const char* opened;  // file opened afterwards, "" for none
    bool sidePagesKept;
    bool links;
  };
  // The cases expect index.htm always present and the first page opened for 2/1. For 2/0 they
  // expect pg_nav.htm and pg_0002.htm gone, for 5 nothing opened, and for 1/1/1 no link areas.
  const Case cases[] = {
      {0, 0, 0, "index.htm", true, true},
      {1, 1, 1, "index.htm", true, false},
      {2, 1, 0, "pg_0001.htm", true, true},
      {2, 0, 0, "index.htm", false, true},
      {5, 0, 0, "", true, true},
  };
  for (const Case& c : cases) {
    // Each case has its own folder, log and fakes instead of the fixture's, so nothing carries
    // over between cases.
    test::ScratchDir dir;
    EventLog log;
    FakeSource source(log);
    FakeSite site(log);
    RecordingObserver observer(log);
    source.pages["doc.pdf"] = 2;
    fs::create_directories(dir / "app" / "images");
    // The next.gif in the app's images folder is expected again in the site's images folder.
    test::writeFile(dir / "app" / "images" / "next.gif", "GIF");
    ConvertOptions options;
    options.frameStructure = c.frameStructure;
    options.outputMode = c.outputMode;
    options.hyperlinks = c.hyperlinks;
    ConversionJob job(options, {{dir / "doc.pdf", {}, {}}}, {dir / "app"}, source, site, observer);
    job.start();
    EXPECT_EQ(job.wait().outcome, JobOutcome::Finished);
    fs::path out = dir / "doc";
    // Traced as frameStructure*10 + outputMode, for example 21 for the case that opens
    // pg_0001.htm.
    SCOPED_TRACE(c.frameStructure * 10 + c.outputMode);
    // "open /" selects the observer's result line, since the source logs only a bare file name.
    EXPECT_EQ(log.matching("open /").size(), *c.opened ? 1u : 0u);
    if (*c.opened) {
      EXPECT_EQ(log.lines.back(), "open " + (out / c.opened).string());
    }
    EXPECT_TRUE(fs::exists(out / "index.htm"));
    EXPECT_EQ(fs::exists(out / "pg_nav.htm"), c.sidePagesKept);
    EXPECT_EQ(fs::exists(out / "pg_0002.htm"), c.sidePagesKept);
    EXPECT_EQ(test::readFile(out / "images" / "next.gif"), "GIF");
    EXPECT_EQ(log.matching("write ").size(), 2u);
    for (const std::string& line : log.matching("write ")) {
      EXPECT_EQ(line.find(" links") != std::string::npos, c.links) << line;
    }
  }
}

// The output folder stops being writable after the first page: it is replaced by a regular
// file, which stops root as well as anyone. The second page's file is reported as failed with
// its path and the system's reason, the document counts as failed, no further page is tried,
// and the next document still converts.
TEST_F(ConversionJobTest, AFileThatCannotBeWrittenFailsItsDocument) {
  source_.pages["a.pdf"] = 3;
  source_.pages["b.pdf"] = 1;
  // onPageProgress fires before page 2's bar. Renaming keeps page 1's file in a.moved, and writing
  // a/pg_0002.htm through the file at a fails with ENOTDIR, whose system text is "Not a
  // directory".
  observer_.onPageProgress = [this](const std::string& caption) {
    if (caption.starts_with("Page 2 of 3")) {
      fs::rename(dir_ / "a", dir_ / "a.moved");
      test::writeFile(dir_ / "a", "a file where the folder was");
    }
  };
  HtmlSiteOutput site;
  ConvertOptions options;
  options.ignoreImages = 0;
  ConversionJob job(options, files({"a.pdf", "b.pdf"}), {dir_ / "app"}, source_, site, observer_);
  const JobResult result = job.runHere();
  // A failed document does not change the outcome: the batch still finishes, with one document
  // failed and one converted.
  EXPECT_EQ(result.outcome, JobOutcome::Finished);
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(result.converted, 1);
  EXPECT_EQ(log_.matching("failed "),
            (std::vector<std::string>{"failed a.pdf: " + (dir_ / "a" / "pg_0002.htm").string() +
                                      ": Not a directory"}));
  EXPECT_EQ(log_.matching("page "), (std::vector<std::string>{"page 1", "page 2", "page 1"}));
  EXPECT_TRUE(fs::exists(dir_ / "a.moved" / "pg_0001.htm"));
  EXPECT_TRUE(fs::exists(dir_ / "b" / "pg_0001.htm"));
}

// A page image that cannot be written fails the document the same way, named after the image
// it should have been, with the reason the painter left.
TEST_F(ConversionJobTest, APageImageThatCannotBeWrittenFailsItsDocument) {
  source_.pages["a.pdf"] = 2;
  // The image name comes from the page file with .png, so the failure names pg_0002.png, and page
  // 2's page file is never written.
  source_.paintFailsOn = 2;
  const JobResult result = run(ConvertOptions{}, files({"a.pdf"}));
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(result.converted, 0);
  EXPECT_EQ(log_.matching("failed "),
            (std::vector<std::string>{"failed a.pdf: " + (dir_ / "a" / "pg_0002.png").string() +
                                      ": No space left on device"}));
  EXPECT_EQ(log_.matching("write ").size(), 1u);
  // Nothing reports success: the site is not offered to open.
  EXPECT_TRUE(log_.matching("open /").empty());
}

TEST_F(ConversionJobTest, NothingSelected) {
  // An empty list only toggles the controls: no captions, no finish, nothing opened.
  JobResult result = run(ConvertOptions{}, {});
  EXPECT_EQ(result.outcome, JobOutcome::NothingSelected);
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"disable", "enable"}));
}

}  // namespace
}  // namespace qv
