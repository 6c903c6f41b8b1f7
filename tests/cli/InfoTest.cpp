// Runs the built quorvane-cli --info on the PDF corpus and compares the page count, the
// first page's size and the permissions with what qpdf and pypdf report for the same files;
// checks passwords, exit statuses and the engine messages of --verbose.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/CorpusManifest.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFields.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::CorpusFile;

using test::shellQuote;

test::CapturedRun run(const test::ScratchDir& scratch, const std::string& command) {
  return test::runCapturing(command, scratch.path());
}

std::string cli() {
  return shellQuote((test::binDir() / "quorvane-cli").string());
}

fs::path corpus() {
  return fs::absolute(test::corpusDir()).lexically_normal();
}

// One printed summary: the value after "Label: " of each line, by label.
using Summary = std::map<std::string, std::string>;

// The summaries of an --info run by the file's path relative to the corpus.
std::map<std::string, Summary> parseSummaries(const std::string& out) {
  std::map<std::string, Summary> summaries;
  const std::string prefix = corpus().string() + "/";
  Summary* current = nullptr;
  for (const std::string& line : test::splitFields(out, '\n')) {
    if (line.rfind(prefix, 0) == 0) {
      current = &summaries[line.substr(prefix.size())];
      continue;
    }
    const size_t colon = line.find(": ");
    if (current != nullptr && !line.empty() && line[0] == '\t' && colon != std::string::npos) {
      (*current)[line.substr(1, colon - 1)] = line.substr(colon + 2);
    }
  }
  return summaries;
}

struct Oracle {
  int pages = -1;
  std::string width, height;
  std::string perms[5];  // print, modify other, assembly, extract, annotations
};

// Damaged files whose repair here differs from qpdf's, with the page count given here.
const std::map<std::string, int> kKnownPageCounts = {
    // A page tree node lists an ancestor again; the looping kid is skipped, while qpdf
    // turns it into a second page.
    {"damaged/pdfjs-Pages-tree-refs.pdf", 1},
};

std::string expectedSize(const Oracle& o) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.0f x %.0f Pixel", std::atof(o.width.c_str()) * 4 / 3,
                std::atof(o.height.c_str()) * 4 / 3);
  return buf;
}

std::string allowed(const std::string& flag) {
  return flag == "1" ? "Allowed" : "Not Allowed";
}

TEST(InfoCorpus, MatchesTheReferenceTools) {
  test::ScratchDir scratch("qv-info");
  // Unencrypted files in one run; RC4 files each with the password that opens it: the
  // user password where it is known (the permission bits then apply), else the owner's.
  // The files the engine must open, as the corpus manifest describes them.
  std::vector<std::pair<CorpusFile, std::string>> plain;
  std::vector<std::pair<CorpusFile, std::string>> encrypted;
  for (const CorpusFile& f : test::readCorpusManifest()) {
    if (!test::expectedToOpen(f)) {
      continue;
    }
    if (f.encryption == "none") {
      plain.emplace_back(f, "");
    } else {
      if (f.userPassword != "?") {
        encrypted.emplace_back(f, "--user-password " + shellQuote(f.userPassword));
      } else if (f.ownerPassword != "?" && !f.ownerPassword.empty()) {
        encrypted.emplace_back(f, "--owner-password " + shellQuote(f.ownerPassword));
      }
    }
  }
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(encrypted.empty());

  std::string oracleArgs;
  std::string plainArgs;
  for (const auto& [f, args] : plain) {
    oracleArgs += " " + shellQuote(f.path + "\t");
    plainArgs += " " + shellQuote((corpus() / f.path).string());
  }
  for (const auto& [f, args] : encrypted) {
    const bool user = args.rfind("--user", 0) == 0;
    oracleArgs += " " + shellQuote(f.path + "\t" + (user ? f.userPassword : f.ownerPassword));
  }
  const test::CapturedRun oracleRun =
      run(scratch, "/usr/bin/python3 " +
                       shellQuote((test::sourceDir() / "tests/cli/info_oracle.py").string()) + " " +
                       shellQuote(corpus().string()) + oracleArgs);
  ASSERT_EQ(oracleRun.status, 0) << oracleRun.err;
  std::map<std::string, Oracle> oracle;
  for (const std::string& line : test::splitFields(oracleRun.out, '\n')) {
    const std::vector<std::string> f = test::splitFields(line, '\t');
    if (f.size() == 9) {
      Oracle& o = oracle[f[0]];
      o.pages = std::atoi(f[1].c_str());
      o.width = f[2];
      o.height = f[3];
      for (int i = 0; i < 5; ++i) {
        o.perms[i] = f[4 + i];
      }
    }
  }

  std::map<std::string, Summary> summaries =
      parseSummaries(run(scratch, cli() + " --info" + plainArgs).out);
  for (const auto& [f, args] : encrypted) {
    for (auto& entry : parseSummaries(run(scratch, cli() + " --info " + args + " " +
                                                       shellQuote((corpus() / f.path).string()))
                                          .out)) {
      summaries.insert(std::move(entry));
    }
  }

  int compared = 0;
  for (const auto& group : {plain, encrypted}) {
    for (const auto& [f, args] : group) {
      SCOPED_TRACE(f.path);
      const auto o = oracle.find(f.path);
      ASSERT_NE(o, oracle.end());
      const auto s = summaries.find(f.path);
      if (s == summaries.end()) {
        ADD_FAILURE() << "no summary printed";
        continue;
      }
      if (o->second.pages <= 0) {
        continue;  // qpdf gives no page count to compare with
      }
      const Summary& summary = s->second;
      const auto known = kKnownPageCounts.find(f.path);
      const int pages = known != kKnownPageCounts.end() ? known->second : o->second.pages;
      EXPECT_EQ(summary.at("Number of Pages"), std::to_string(pages));
      if (o->second.width != "-") {
        EXPECT_EQ(summary.at("Page Size"), expectedSize(o->second));
      }
      if (f.encryption == "none") {
        continue;
      }
      if (args.rfind("--owner", 0) == 0) {
        // The owner password allows everything.
        for (const char* label :
             {"Printing", "Document Assembly", "Content Copying or Extraction", "Commenting"}) {
          EXPECT_EQ(summary.at(label), "Allowed") << label;
        }
      } else {
        EXPECT_EQ(summary.at("Printing"), allowed(o->second.perms[0]));
        EXPECT_EQ(summary.at("Document Assembly"), allowed(o->second.perms[2]));
        EXPECT_EQ(summary.at("Content Copying or Extraction"), allowed(o->second.perms[3]));
        EXPECT_EQ(summary.at("Commenting"), allowed(o->second.perms[4]));
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

TEST(Info, PasswordsStatusesAndEngineMessages) {
  test::ScratchDir scratch("qv-info");
  const std::string r3 =
      shellQuote((corpus() / "encrypted/qpdf-enc-R3-V2-U_view-O_master.pdf").string());
  const std::string damaged = shellQuote((corpus() / "damaged/qpdf-bad4.pdf").string());
  const std::string good = shellQuote((corpus() / "xref/qpdf-minimal.pdf").string());
  // A public-key security handler needs certificates: refused with that reason.
  std::string pubSec = test::readFile(corpus() / "xref/qpdf-minimal.pdf");
  pubSec.replace(pubSec.find("/Root"), 5, "/Encrypt << /Filter /Adobe.PubSec /V 4 >> /Root");
  test::writeFile(scratch / "pubsec.pdf", pubSec);
  const std::string unsupported = shellQuote((scratch / "pubsec.pdf").string());
  const char* const kRebuild = "Error (0): PDF file is damaged - attempting to reconstruct";
  struct Case {
    std::string args;
    int status;
    const char* outContains;  // "" for an empty standard output
    const char* errContains;  // "" for an empty standard error
  };
  const Case cases[] = {
      {"--info --user-password wrong " + r3, 1, "", "the password given does not open it"},
      {"--info " + r3, 1, "", "protected by a password"},
      {"--info " + unsupported, 1, "", "encrypted with a method this build does not read"},
      {"--info --verbose --user-password wrong " + r3, 1, "", "Error: "},
      {"--info --user-password view " + r3, 0, "\tPrinting: Not Allowed\n", ""},
      {"--info --owner-password master " + r3, 0, "\tDocument Assembly: Allowed\n", ""},
      {"--info " + damaged, 0, "\tNumber of Pages: 1\n", ""},
      {"--info --verbose " + damaged, 0, "\tNumber of Pages: 1\n", kRebuild},
      {"--info --verbose " + good, 0, "\tCommenting: Allowed\n", ""},
      {"--info " + r3 + " " + good, 1, "qpdf-minimal.pdf\nSummary:\n", "protected by a password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const test::CapturedRun r = run(scratch, cli() + " " + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (*c.outContains == '\0') {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_NE(r.out.find(c.outContains), std::string::npos) << r.out;
    }
    if (*c.errContains == '\0') {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace qv
