// Interpreting pages with a device that does nothing: every page of the corpus, and a
// generated 1,000-page document of mixed text and graphics. In the same run MuPDF's text
// device (mutool draw -F stext -o /dev/null) works through the same files, so the figures
// compare. Before the benchmarks run, the page that takes longest is drawn alone in a child
// process to report its peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/annots/CPDFLink.h"
#include "pdf/annots/CPDFPageDrawer.h"
#include "pdf/config/CPDFConfig.h"
#include "pdf/document/CPDFCatalog.h"
#include "pdf/document/CPDFDocument.h"
#include "tests/support/CorpusManifest.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

class NullDevice : public qv::CPDFOutputDevice {
 public:
  bool isUpsideDown() override { return true; }
  bool wantsGlyphs() override { return true; }
};

struct CorpusFile {
  fs::path path;
  std::string password;
};

std::vector<CorpusFile> corpusFiles() {
  std::vector<CorpusFile> out;
  for (const qv::test::CorpusFile& file : qv::test::readCorpusManifest()) {
    out.push_back({qv::test::corpusDir() / file.path,
                   qv::test::knownPassword(file.ownerPassword).value_or("")});
  }
  return out;
}

// 1,000 pages, each with 40 lines of text, a table of ruled boxes, curves, a form drawn twice
// and a small inline image.
fs::path generatedDocument() {
  const fs::path file = fs::temp_directory_path() / "qv-interpreter-bench.pdf";
  if (fs::exists(file)) {
    return file;
  }
  constexpr int kPages = 1000;
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int p = 0; p < kPages; ++p) {
    kids += std::to_string(5 + 2 * p) + " 0 R ";
  }
  bodies.push_back("<< /Type /Pages /Count " + std::to_string(kPages) + " /Kids [" + kids +
                   "] /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> "
                   "/XObject << /Fm 4 0 R >> >> >>");
  bodies.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
      "/Encoding /WinAnsiEncoding >>");
  bodies.push_back(qv::test::PdfFixture::stream(
      "/Type /XObject /Subtype /Form /BBox [0 0 100 50] /Resources << /Font << /F1 3 0 R >> >>",
      "0.9 g 0 0 100 50 re f 0 g BT /F1 9 Tf 5 20 Td (Figure caption) Tj ET"));
  for (int p = 0; p < kPages; ++p) {
    std::string c = "q 0.5 w 0 0 1 RG\n";
    for (int r = 0; r < 8; ++r) {
      c += "72 " + std::to_string(100 + r * 12) + " 468 12 re S\n";
    }
    c += "1 0 0 rg 100 300 m 150 400 200 250 300 350 c 350 300 l h f Q\n";
    c += "q 1 0 0 1 400 600 cm /Fm Do Q q 1 0 0 1 400 500 cm /Fm Do Q\n";
    c += "BT /F1 10 Tf 12 TL 72 740 Td\n";
    for (int l = 0; l < 40; ++l) {
      c += "[(Line ) 10 (" + std::to_string(l) + " of page " + std::to_string(p + 1) +
           ": the quick brown fox jumps over the lazy dog) -250 (again)] TJ T*\n";
    }
    c += "ET q 20 0 0 20 72 50 cm BI /W 4 /H 4 /BPC 8 /CS /G ID\n0123456789abcdef\nEI Q\n";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(6 + 2 * p) +
                     " 0 R >>");
    bodies.push_back(qv::test::PdfFixture::stream("", c));
  }
  qv::test::PdfFixture(bodies).write(file);
  return file;
}

qv::CPDFConfig& config() {
  static qv::CPDFConfig c("config.lst",
                          qv::CPDFConfigLocations{qv::test::binDir(), qv::test::binDir(),
                                                  fs::temp_directory_path(), std::nullopt});
  return c;
}

// Draws every page of `file` (or only page `only`); returns the pages drawn.
int drawFile(const CorpusFile& file, int only = 0) {
  std::optional<std::string> pw;
  if (!file.password.empty()) {
    pw = file.password;
  }
  qv::CPDFDocument doc(file.path.string(), pw, pw);
  if (!doc.ok() || !doc.getCatalog()) {
    return 0;
  }
  qv::CPDFContentContext context;
  context.xref = doc.getXRef();
  context.fonts.xref = doc.getXRef();
  context.fonts.config = &config();
  NullDevice device;
  int pages = 0;
  for (int n = 1; n <= doc.getNumPages(); ++n) {
    if (only != 0 && n != only) {
      continue;
    }
    qv::CPDFPage* page = doc.getCatalog()->getPage(n);
    if (page) {
      qv::CPDFLinks links(page->annots(), doc.getCatalog()->getBaseURI());
      qv::drawPage(context, *page, *doc.getCatalog(), device, 72, 0, &links);
      ++pages;
    }
  }
  return pages;
}

// Processor time (user + system) of this process, or of its finished children.
double cpuSeconds(int who) {
  struct rusage u {};
  getrusage(who, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// mutool's processor time over `files`: the machine is shared, so processor time compares
// more fairly than wall time.
double mutoolSeconds(const std::vector<CorpusFile>& files) {
  const double start = cpuSeconds(RUSAGE_CHILDREN);
  for (const CorpusFile& f : files) {
    // mutool loops for ever on one corpus file (Type 3 glyph procedures that draw each
    // other): each file gets at most 20 seconds.
    std::string cmd = "timeout 20 mutool draw -q -F stext -o /dev/null ";
    if (!f.password.empty()) {
      cmd += "-p '" + f.password + "' ";
    }
    cmd += "'" + f.path.string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == -1) {
      return 0;
    }
  }
  return cpuSeconds(RUSAGE_CHILDREN) - start;
}

void BM_Interpret(benchmark::State& state, std::vector<CorpusFile> files) {
  int pages = 0;
  for (auto _ : state) {
    pages = 0;
    for (const CorpusFile& f : files) {
      pages += drawFile(f);
    }
  }
  state.counters["pages"] = pages;
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

void BM_MuPDFText(benchmark::State& state, std::vector<CorpusFile> files, int pages) {
  for (auto _ : state) {
    state.SetIterationTime(mutoolSeconds(files));
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

// The page that takes longest, drawn alone in a child process: its peak resident memory.
void reportLargestPage(const std::vector<CorpusFile>& files) {
  const CorpusFile* worstFile = nullptr;
  int worstPage = 0;
  double worst = -1;
  for (const CorpusFile& f : files) {
    for (int n = 1; n <= 2000; ++n) {
      auto start = std::chrono::steady_clock::now();
      if (drawFile(f, n) == 0) {
        break;
      }
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (s > worst) {
        worst = s;
        worstFile = &f;
        worstPage = n;
      }
    }
  }
  if (!worstFile) {
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    return;
  }
  pid_t pid = fork();
  if (pid == 0) {
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    drawFile(*worstFile, worstPage);
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    long values[2] = {before.ru_maxrss, after.ru_maxrss};
    if (write(fds[1], values, sizeof values) < 0) {
      _exit(1);
    }
    _exit(0);
  }
  long values[2] = {0, 0};
  if (read(fds[0], values, sizeof values) != static_cast<ssize_t>(sizeof values)) {
    values[0] = values[1] = 0;
  }
  waitpid(pid, nullptr, 0);
  std::printf(
      "Largest page: %s page %d, %.1f ms alone; peak resident memory %ld KiB "
      "(%ld KiB at the start of the child)\n",
      worstFile->path.filename().c_str(), worstPage, worst * 1000, values[1], values[0]);
}

}  // namespace

// One pass of each side over `files`, in processor time, with the ratio.
void compare(const char* name, const std::vector<CorpusFile>& files) {
  const double start = cpuSeconds(RUSAGE_SELF);
  int pages = 0;
  for (const CorpusFile& f : files) {
    pages += drawFile(f);
  }
  const double ours = cpuSeconds(RUSAGE_SELF) - start;
  const double theirs = mutoolSeconds(files);
  std::printf(
      "%s: %d pages; interpreter %.3f s (%.0f pages/s); mutool draw -F stext %.3f s "
      "(%.0f pages/s); ratio %.2f\n",
      name, pages, ours, pages / ours, theirs, pages / theirs, theirs / ours);
}

int main(int argc, char** argv) {
  // Line by line, so figures reach a log even when a run is cut short.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<CorpusFile> corpus = corpusFiles();
  std::vector<CorpusFile> generated = {{generatedDocument(), ""}};
  int corpusPages = 0;
  for (const CorpusFile& f : corpus) {
    corpusPages += drawFile(f);
  }
  compare("corpus", corpus);
  compare("generated", generated);
  reportLargestPage(corpus);
  benchmark::RegisterBenchmark("Interpret/corpus", BM_Interpret, corpus)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MuPDFStext/corpus", BM_MuPDFText, corpus, corpusPages)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Interpret/generated1000", BM_Interpret, generated)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(2);
  benchmark::RegisterBenchmark("MuPDFStext/generated1000", BM_MuPDFText, generated, 1000)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
