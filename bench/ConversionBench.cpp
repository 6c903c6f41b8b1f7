// Converting whole documents as a user would: quorvane-cli without page images
// ("IgnoreImages=0") and with PNG page images ("IgnoreImages=1", "Images Format=0"), beside
// `mutool convert -F html` and `mutool draw -r 72` (a PNG per page) on the same files, in one
// run. Two sets of files:
//   corpus  every corpus file that opens without a password in our engine;
//   long    a generated document of text, rules and filled boxes, at 120, 1,200 and 4,800
//           pages, so that the peak memory of the three lengths shows whether memory grows
//           with pages. Each page has its own array of some fifty content streams (one per
//           line, as some writers append content), so a page is many objects.
// Each tool runs as a child process per file. The figures are pages per second of CPU time
// (user + system of the children: the machine is shared, so wall time is noisy; it is shown
// too) and the largest peak resident size of a child. The summary prints the ratios of ours
// to MuPDF's.
//
//   build/bench/ConversionBench [--benchmark_filter=corpus]
//   build/bench/ConversionBench --write-long=PAGES:FILE   writes the generated document, for
//                                                          heaptrack or perf runs by hand

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PdfFixture.h"
#include "tests/support/TestPaths.h"

namespace {

struct InputFile {
  std::filesystem::path path;
  int pages = 0;
};

std::string cliPath() {
  return (qv::test::binDir() / "quorvane-cli").string();
}

std::vector<InputFile> corpusFiles() {
  std::vector<InputFile> files;
  std::ifstream manifest(qv::test::corpusDir() / "MANIFEST.tsv");
  std::string line;
  std::getline(manifest, line);
  std::vector<std::string> header;
  std::istringstream headerStream(line);
  for (std::string field; std::getline(headerStream, field, '\t');) {
    header.push_back(field);
  }
  const auto column = [&](const char* name) {
    for (size_t i = 0; i < header.size(); ++i) {
      if (header[i] == name) {
        return i;
      }
    }
    return header.size();
  };
  const size_t pathCol = column("path");
  const size_t pagesCol = column("pages");
  const size_t passwordCol = column("user_password");
  const size_t opensCol = column("opens");
  while (std::getline(manifest, line)) {
    std::vector<std::string> fields;
    std::istringstream fieldStream(line);
    for (std::string field; std::getline(fieldStream, field, '\t');) {
      fields.push_back(field);
    }
    if (fields.size() < header.size() || fields[opensCol] != "yes" ||
        !fields[passwordCol].empty()) {
      continue;
    }
    const std::filesystem::path path = qv::test::corpusDir() / fields[pathCol];
    // Only what our engine opens, so that both sides convert the same pages.
    const std::string info = "'" + cliPath() + "' --info '" + path.string() + "' >/dev/null 2>&1";
    if (std::system(info.c_str()) == 0) {
      files.push_back({path, std::atoi(fields[pagesCol].c_str())});
    }
  }
  return files;
}

// A document of `pages` US Letter pages, each with a heading, 50 lines of Helvetica text, a
// few rules and two filled boxes; one font shared by every page. Each page's Contents is an
// array of its own streams: the heading, rules and boxes in one, then a stream per line.
std::string longDocument(int pages) {
  constexpr int kLines = 50;
  constexpr int kObjectsPerPage = 2 + kLines;  // the page, its first stream, one per line
  qv::test::PdfFixture pdf;
  pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  const int firstPage = 4;  // each page is followed by its content streams
  for (int i = 0; i < pages; ++i) {
    kids += std::to_string(firstPage + kObjectsPerPage * i) + " 0 R ";
  }
  pdf.add("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>");
  pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (int i = 0; i < pages; ++i) {
    const int page = firstPage + kObjectsPerPage * i;
    std::string contents;
    for (int k = 1; k < kObjectsPerPage; ++k) {
      contents += std::to_string(page + k) + " 0 R ";
    }
    pdf.add(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 "
        "0 R >> >> /Contents [" +
        contents + "] >>");
    pdf.add(qv::test::PdfFixture::stream(
        "", "BT /F1 16 Tf 72 740 Td (Chapter " + std::to_string(i / 10 + 1) + ", page " +
                std::to_string(i + 1) +
                ") Tj ET\n0.5 w 72 730 m 540 730 l S 72 60 m 540 60 l S\n"
                "0.9 0.9 1 rg 72 620 200 40 re f 0.8 g 340 80 200 30 re f 0 g\n"));
    for (int line = 0; line < kLines; ++line) {
      pdf.add(qv::test::PdfFixture::stream(
          "", "BT /F1 10 Tf 72 " + std::to_string(710 - 12 * line) + " Td (Line " +
                  std::to_string(line + 1) +
                  ": the quick brown fox jumps over the lazy dog, 0123456789 and more words "
                  "to fill it.) Tj ET\n"));
    }
  }
  return pdf.build();
}

struct Measure {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long peakKiB = 0;
  int failures = 0;
};

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs argv in `folder`; adds its wall and CPU time and keeps the largest peak resident size.
void runChild(const std::vector<std::string>& argv, const std::filesystem::path& folder,
              Measure& m) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // One corpus file (a Type 3 glyph drawing itself) keeps `mutool draw` busy for minutes
    // while it grows past 14 GB: a child gets 2 GB of address space and 300 s of CPU (our
    // 1,200-page document with PNG page images takes some 20-30 s), and one stopped by either
    // counts as a failure (its CPU time up to then is still counted).
    const rlimit cpu{300, 300};
    const rlimit space{rlim_t{2} << 30, rlim_t{2} << 30};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::setrlimit(RLIMIT_AS, &space);
    if (::chdir(folder.c_str()) != 0) {
      ::_exit(127);
    }
    std::freopen("/dev/null", "r", stdin);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> args;
    for (const std::string& a : argv) {
      args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  m.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.cpuSeconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
  m.peakKiB = std::max(m.peakKiB, usage.ru_maxrss);
  // Our tool answers 1 for a file it skips with a reason; mutool answers 1 for a file it
  // cannot read. A signal or any other status is a failure.
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
    ++m.failures;
  }
}

enum class Tool { OursNoImages, OursPng, MutoolHtml, MutoolDraw };
constexpr Tool kTools[] = {Tool::OursNoImages, Tool::OursPng, Tool::MutoolHtml, Tool::MutoolDraw};

const char* toolName(Tool tool) {
  switch (tool) {
    case Tool::OursNoImages:
      return "quorvane-cli, no page images";
    case Tool::OursPng:
      return "quorvane-cli, PNG page images";
    case Tool::MutoolHtml:
      return "mutool convert -F html";
    case Tool::MutoolDraw:
      return "mutool draw -r 72 (PNG)";
  }
  return "";
}

void convert(Tool tool, const std::filesystem::path& input, const std::filesystem::path& folder,
             Measure& m) {
  const std::string out = (folder / input.stem().string()).string();
  switch (tool) {
    case Tool::OursNoImages:
      runChild({cliPath(), "--set", "IgnoreImages=0", input.string()}, folder, m);
      break;
    case Tool::OursPng:
      runChild({cliPath(), "--set", "IgnoreImages=1", "--set", "Images Format=0", input.string()},
               folder, m);
      break;
    case Tool::MutoolHtml:
      runChild({"mutool", "convert", "-F", "html", "-o", out + ".html", input.string()}, folder, m);
      break;
    case Tool::MutoolDraw:
      runChild({"mutool", "draw", "-q", "-r", "72", "-o", out + "-%d.png", input.string()}, folder,
               m);
      break;
  }
}

struct Result {
  int pages = 0;
  Measure measure;
};

// Results by file set ("corpus", "long-120", "long-1200", "long-4800") and tool.
std::map<std::string, std::map<Tool, Result>> gResults;

void report(benchmark::State& state, const std::string& set, Tool tool, int pages,
            const Measure& m) {
  state.counters["pages"] = pages;
  state.counters["pages_per_cpu_s"] = m.cpuSeconds > 0 ? pages / m.cpuSeconds : 0;
  state.counters["pages_per_wall_s"] = m.wallSeconds > 0 ? pages / m.wallSeconds : 0;
  state.counters["peak_MiB"] = m.peakKiB / 1024.0;
  state.counters["failures"] = m.failures;
  gResults[set][tool] = {pages, m};
}

void BM_Corpus(benchmark::State& state, Tool tool) {
  const std::vector<InputFile> files = corpusFiles();
  int pages = 0;
  for (const InputFile& f : files) {
    pages += f.pages;
  }
  Measure m;
  for (auto _ : state) {
    qv::test::ScratchDir dir("qv-bench-convert");
    Measure run;
    for (const InputFile& f : files) {
      // A folder per file, so that no conversion writes over another's output.
      const std::filesystem::path folder = dir / std::to_string(&f - files.data());
      std::filesystem::create_directory(folder);
      const std::filesystem::path copy = folder / f.path.filename();
      std::filesystem::copy_file(f.path, copy);
      convert(tool, copy, folder, run);
    }
    state.SetIterationTime(run.cpuSeconds);
    m = run;
  }
  state.counters["files"] = static_cast<double>(files.size());
  report(state, "corpus", tool, pages, m);
}

// The generated document of each length, written once for all four tools (the 4,800-page
// one takes a while to build).
const std::filesystem::path& longDocumentFile(int pages) {
  static qv::test::ScratchDir dir("qv-bench-long");
  static std::map<int, std::filesystem::path> files;
  auto [it, added] = files.emplace(pages, dir / ("long-" + std::to_string(pages) + ".pdf"));
  if (added) {
    qv::test::writeFile(it->second, longDocument(pages));
    // A child's peak resident size starts from this process's resident size at the fork:
    // give the building's memory back, or it would count as the children's.
    ::malloc_trim(0);
  }
  return it->second;
}

void BM_Long(benchmark::State& state, Tool tool) {
  const int pages = static_cast<int>(state.range(0));
  const std::filesystem::path& source = longDocumentFile(pages);
  Measure m;
  for (auto _ : state) {
    qv::test::ScratchDir work("qv-bench-long-run");
    const std::filesystem::path copy = work / "long.pdf";
    std::filesystem::copy_file(source, copy);
    Measure run;
    convert(tool, copy, work.path(), run);
    state.SetIterationTime(run.cpuSeconds);
    m = run;
  }
  report(state, "long-" + std::to_string(pages), tool, pages, m);
}

void registerAll() {
  for (Tool tool : kTools) {
    const std::string suffix = tool == Tool::OursNoImages ? "quorvane_no_images"
                               : tool == Tool::OursPng    ? "quorvane_png"
                               : tool == Tool::MutoolHtml ? "mutool_convert_html"
                                                          : "mutool_draw_72dpi";
    benchmark::RegisterBenchmark(("corpus/" + suffix).c_str(), BM_Corpus, tool)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(("long/" + suffix).c_str(), BM_Long, tool)
        ->Arg(120)
        ->Arg(1200)
        ->Arg(4800)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
}

void printSummary() {
  for (const auto& [set, byTool] : gResults) {
    std::printf("\n%s\n  %-32s %7s %9s %9s %9s %9s\n", set.c_str(), "tool", "pages", "cpu s",
                "pages/cpu", "pages/wall", "peak MiB");
    for (const auto& [tool, r] : byTool) {
      const Measure& m = r.measure;
      std::printf("  %-32s %7d %9.2f %9.1f %9.1f %9.1f%s\n", toolName(tool), r.pages, m.cpuSeconds,
                  m.cpuSeconds > 0 ? r.pages / m.cpuSeconds : 0,
                  m.wallSeconds > 0 ? r.pages / m.wallSeconds : 0, m.peakKiB / 1024.0,
                  m.failures > 0 ? "  (failures!)" : "");
    }
    const auto rate = [&](Tool tool) {
      const auto found = byTool.find(tool);
      return found == byTool.end() || found->second.measure.cpuSeconds <= 0
                 ? 0.0
                 : found->second.pages / found->second.measure.cpuSeconds;
    };
    if (rate(Tool::MutoolHtml) > 0 && rate(Tool::OursNoImages) > 0) {
      std::printf("  no page images: %.2f x mutool convert -F html (goal >= 1)\n",
                  rate(Tool::OursNoImages) / rate(Tool::MutoolHtml));
    }
    if (rate(Tool::MutoolDraw) > 0 && rate(Tool::OursPng) > 0) {
      std::printf("  PNG page images: %.2f x mutool draw -r 72 (goal >= 1.5)\n",
                  rate(Tool::OursPng) / rate(Tool::MutoolDraw));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // --write-long=PAGES:FILE writes the generated document and ends.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string flag = "--write-long=";
    if (arg.rfind(flag, 0) != 0) {
      continue;
    }
    const size_t colon = arg.find(':', flag.size());
    const int pages = std::atoi(arg.substr(flag.size(), colon - flag.size()).c_str());
    if (colon == std::string::npos || pages < 1) {
      std::fprintf(stderr, "usage: --write-long=PAGES:FILE\n");
      return 2;
    }
    qv::test::writeFile(arg.substr(colon + 1), longDocument(pages));
    return 0;
  }
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printSummary();
  return 0;
}
