// Converting the whole corpus (every file that opens without a password in our engine), as a
// user would: quorvane-cli without page images ("IgnoreImages=0") and with PNG page images,
// beside `mutool convert -F html` and `mutool draw -r 72` (a PNG per page) on the same files.
// Each tool runs as a child process per file; the benchmark reports pages per second and the
// peak resident memory of the largest child, then prints the ratios of ours to MuPDF's.
//
//   build/bench/ConversionBench [--benchmark_repetitions=3]

#include <benchmark/benchmark.h>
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

#include "tests/support/TestPaths.h"

namespace {

struct CorpusFile {
  std::filesystem::path path;
  int pages = 0;
};

std::vector<CorpusFile> corpusFiles() {
  std::vector<CorpusFile> files;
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
    const std::string info = "'" + (qv::test::binDir() / "quorvane-cli").string() + "' --info '" +
                             path.string() + "' >/dev/null 2>&1";
    if (std::system(info.c_str()) == 0) {
      files.push_back({path, std::atoi(fields[pagesCol].c_str())});
    }
  }
  return files;
}

struct Measure {
  double seconds = 0;
  long peakKiB = 0;
  int failures = 0;
};

// Runs argv in `folder`; adds its wall time and keeps the largest peak resident size.
void runChild(const std::vector<std::string>& argv, const std::filesystem::path& folder,
              Measure& m) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) {
      ::_exit(127);
    }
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
  m.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peakKiB = std::max(m.peakKiB, usage.ru_maxrss);
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
    ++m.failures;
  }
}

enum class Tool { OursNoImages, OursPng, MutoolHtml, MutoolDraw };

std::map<Tool, double> gPagesPerSecond;
std::map<Tool, long> gPeakKiB;

void BM_Convert(benchmark::State& state, Tool tool) {
  const std::vector<CorpusFile> files = corpusFiles();
  const std::string cli = (qv::test::binDir() / "quorvane-cli").string();
  int pages = 0;
  for (const CorpusFile& f : files) {
    pages += f.pages;
  }
  Measure total;
  for (auto _ : state) {
    qv::test::ScratchDir dir("qv-bench-convert");
    Measure m;
    for (const CorpusFile& f : files) {
      const std::filesystem::path copy = dir / f.path.filename().string();
      std::filesystem::copy_file(f.path, copy, std::filesystem::copy_options::overwrite_existing);
      const std::string out = (dir / f.path.stem().string()).string();
      switch (tool) {
        case Tool::OursNoImages:
          runChild({cli, "--set", "IgnoreImages=0", copy.string()}, dir.path(), m);
          break;
        case Tool::OursPng:
          runChild({cli, "--set", "IgnoreImages=1", "--set", "Images Format=0", copy.string()},
                   dir.path(), m);
          break;
        case Tool::MutoolHtml:
          runChild({"mutool", "convert", "-F", "html", "-o", out + ".html", copy.string()},
                   dir.path(), m);
          break;
        case Tool::MutoolDraw:
          runChild({"mutool", "draw", "-q", "-r", "72", "-o", out + "-%d.png", copy.string()},
                   dir.path(), m);
          break;
      }
    }
    state.SetIterationTime(m.seconds);
    total.seconds += m.seconds;
    total.peakKiB = std::max(total.peakKiB, m.peakKiB);
    total.failures += m.failures;
  }
  const double pps = pages * static_cast<double>(state.iterations()) / total.seconds;
  state.counters["pages_per_s"] = pps;
  state.counters["peak_MiB"] = total.peakKiB / 1024.0;
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["pages"] = pages;
  state.counters["crashes"] = total.failures;
  gPagesPerSecond[tool] = pps;
  gPeakKiB[tool] = total.peakKiB;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Convert, quorvane_no_images, Tool::OursNoImages)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Convert, quorvane_png, Tool::OursPng)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Convert, mutool_convert_html, Tool::MutoolHtml)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Convert, mutool_draw_72dpi, Tool::MutoolDraw)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gPagesPerSecond.size() == 4) {
    std::printf(
        "\nwithout page images: %.2f x the pages per second of mutool convert -F html (goal >= 1)\n"
        "with PNG page images: %.2f x the pages per second of mutool draw -r 72 (goal >= 1.5)\n"
        "peak memory: ours %.1f MiB (no images), %.1f MiB (PNG); mutool %.1f MiB (html), %.1f "
        "MiB (draw)\n",
        gPagesPerSecond[Tool::OursNoImages] / gPagesPerSecond[Tool::MutoolHtml],
        gPagesPerSecond[Tool::OursPng] / gPagesPerSecond[Tool::MutoolDraw],
        gPeakKiB[Tool::OursNoImages] / 1024.0, gPeakKiB[Tool::OursPng] / 1024.0,
        gPeakKiB[Tool::MutoolHtml] / 1024.0, gPeakKiB[Tool::MutoolDraw] / 1024.0);
  }
  return 0;
}
