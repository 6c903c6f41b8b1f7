// Opening a 1,000-page document and fetching every object it holds, written three ways: with
// a classic cross-reference table, with object streams and a cross-reference stream (qpdf
// --object-streams=generate), and the same encrypted with AES-256. The first fetch of each
// object parses it (from the file, or from its decoded object stream); the second pass shows
// the object cache.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pdf/core/CPDFFile.h"
#include "pdf/document/CPDFDocument.h"
#include "tests/support/PdfFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 1000;
constexpr int kPagesPerNode = 50;

// Catalog 1, root node 2, 20 intermediate nodes of 50 pages, and per page its dictionary, a
// content stream and a font dictionary, as a word processor writes them.
std::string makeClassicDocument() {
  const int nodes = kPages / kPagesPerNode;
  const int firstNode = 3;
  const int firstPage = firstNode + nodes;
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string rootKids;
  for (int n = 0; n < nodes; ++n) {
    rootKids += std::to_string(firstNode + n) + " 0 R ";
  }
  bodies.push_back("<< /Type /Pages /Count " + std::to_string(kPages) + " /Kids [" + rootKids +
                   "] /MediaBox [0 0 612 792] >>");
  for (int n = 0; n < nodes; ++n) {
    std::string kids;
    for (int p = 0; p < kPagesPerNode; ++p) {
      kids += std::to_string(firstPage + 3 * (n * kPagesPerNode + p)) + " 0 R ";
    }
    bodies.push_back("<< /Type /Pages /Parent 2 0 R /Count " + std::to_string(kPagesPerNode) +
                     " /Kids [" + kids + "] >>");
  }
  for (int p = 0; p < kPages; ++p) {
    const int self = firstPage + 3 * p;
    const int parent = firstNode + p / kPagesPerNode;
    bodies.push_back("<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /Contents " +
                     std::to_string(self + 1) + " 0 R /Resources << /Font << /F1 " +
                     std::to_string(self + 2) + " 0 R >> >> >>");
    bodies.push_back(qv::test::PdfFixture::stream(
        "", "BT /F1 12 Tf 72 720 Td (Page " + std::to_string(p + 1) + ") Tj ET"));
    bodies.push_back(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
        "/WinAnsiEncoding >>");
  }
  return qv::test::PdfFixture(bodies).build();
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The classic document rewritten by qpdf with `args`; empty when qpdf is missing or fails.
std::string rewritten(const std::string& classic, const std::string& args) {
  const fs::path dir = fs::temp_directory_path() / ("qv-xref-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "in.pdf", std::ios::binary) << classic; }
  const std::string command = "qpdf " + args + " " + (dir / "in.pdf").string() + " " +
                              (dir / "out.pdf").string() + " 2>/dev/null";
  const int status = std::system(command.c_str());
  std::string out = status == 0 ? readAll(dir / "out.pdf") : std::string();
  fs::remove_all(dir);
  return out;
}

const std::string& document(int kind) {
  static const std::string classic = makeClassicDocument();
  static const std::string objectStreams = rewritten(classic, "--object-streams=generate");
  static const std::string aes =
      rewritten(classic, "--object-streams=generate --encrypt user owner 256 --");
  return kind == 0 ? classic : kind == 1 ? objectStreams : aes;
}

void openWalkAndFetch(benchmark::State& state) {
  const std::string& bytes = document(static_cast<int>(state.range(0)));
  const int passes = static_cast<int>(state.range(1));
  if (bytes.empty()) {
    state.SkipWithError("qpdf could not write the document");
    return;
  }
  size_t objects = 0;
  for (auto _ : state) {
    qv::CPDFDocument doc(qv::CPDFFile::fromBytes(bytes), std::nullopt, std::string("user"));
    if (!doc.ok() || doc.getNumPages() != kPages) {
      state.SkipWithError("the document did not open");
      return;
    }
    for (int n = 1; n <= doc.getNumPages(); ++n) {
      benchmark::DoNotOptimize(doc.getCatalog()->getPage(n)->contentsRaw());
    }
    qv::CPDFCrossRef& xref = *doc.getXRef();
    objects = 0;
    for (int pass = 0; pass < passes; ++pass) {
      for (int32_t num = 0; num < xref.getSize(); ++num) {
        const qv::XRefEntry* e = xref.entry(num);
        if (e != nullptr && e->used()) {
          benchmark::DoNotOptimize(xref.fetchObject(num, e->gen));
          ++objects;
        }
      }
    }
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

}  // namespace

// Arguments: the document (0 classic table, 1 object streams, 2 object streams and AES-256)
// and the passes over every object.
BENCHMARK(openWalkAndFetch)
    ->ArgNames({"doc", "passes"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({2, 2})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
