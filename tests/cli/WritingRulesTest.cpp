// How quorvane-cli writes a site where others may have put files: into a private folder,
// published whole when complete. A link planted at any name the site writes is never written
// through, a user's file is never deleted, a failed write names the path and the system's
// reason with exit status 1, a named pipe among the inputs is skipped at once, two inputs of
// one folder name get two folders, and a killed run leaves no site that looks complete.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "tests/support/TestPaths.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string err;
};

std::string quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

std::string cli() {
  return quoted(test::binDir() / "quorvane-cli");
}

// Runs a shell script in `folder` (the program is $QV), standard error kept.
RunResult runShell(const test::ScratchDir& folder, const std::string& script) {
  test::writeFile(folder / "run.sh", "export QV=" + cli() + "\nexport XDG_CONFIG_HOME=" +
                                         quoted(folder.path()) + "\n" + script + "\n");
  const std::string full =
      "cd " + quoted(folder.path()) + " && timeout 120 sh run.sh >out.txt 2>err.txt </dev/null";
  const int raw = std::system(full.c_str());
  RunResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.err = test::readFile(folder / "err.txt");
  return result;
}

bool anyTemporaryIn(const fs::path& folder) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().find(".qvtmp-") != std::string::npos) {
      return true;
    }
  }
  return false;
}

void copySample(const fs::path& to) {
  fs::copy_file(test::sourceDir() / "examples" / "sample.pdf", to);
}

// A link at every name the site writes (and at the names the older writer used for its
// partial files), in a folder left by an earlier conversion: the user's file they point at
// keeps its bytes, and each name holds the converter's own file afterwards.
TEST(WritingRules, PlantedLinksAreNeverWrittenThrough) {
  test::ScratchDir dir("qv-links");
  copySample(dir / "sample.pdf");
  ASSERT_EQ(runShell(dir, "$QV sample.pdf").status, 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "sample")) {
    if (entry.is_regular_file()) {
      names.push_back(fs::relative(entry.path(), dir / "sample").string());
    }
  }
  ASSERT_GT(names.size(), 10u);
  test::writeFile(dir / "victim.txt", "the user's own file");
  for (const std::string& name : names) {
    fs::remove(dir / "sample" / name);
    fs::create_symlink(dir / "victim.txt", dir / "sample" / name);
    fs::create_symlink(dir / "victim.txt", dir / "sample" / (name + ".part"));
  }
  for (const char* settings : {"", "--set 'Images Format=3'",
                               "--set 'Frame Structure=2' "
                               "--set 'Output Mode=0'"}) {
    SCOPED_TRACE(settings);
    const RunResult run = runShell(dir, std::string("$QV ") + settings + " sample.pdf");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::readFile(dir / "victim.txt"), "the user's own file");
    EXPECT_FALSE(fs::is_symlink(dir / "sample" / "index.htm"));
  }
  for (const std::string& name : names) {
    EXPECT_FALSE(fs::is_symlink(dir / "sample" / name)) << name;
  }
}

// Single-document mode once deleted every pg_*.htm of the folder, the user's included.
TEST(WritingRules, UsersFilesInTheOutputFolderAreKept) {
  test::ScratchDir dir("qv-user-file");
  copySample(dir / "sample.pdf");
  ASSERT_EQ(runShell(dir, "$QV sample.pdf").status, 0);
  test::writeFile(dir / "sample" / "pg_user.htm", "the user's page");
  const RunResult run =
      runShell(dir, "$QV --set 'Frame Structure=2' --set 'Output Mode=0' sample.pdf");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::readFile(dir / "sample" / "pg_user.htm"), "the user's page");
  EXPECT_NE(run.err.find("pg_user.htm"), std::string::npos) << run.err;  // said so
  // The earlier site's page files went: this mode writes only index.htm.
  EXPECT_FALSE(fs::exists(dir / "sample" / "pg_0001.htm"));
  EXPECT_FALSE(anyTemporaryIn(dir.path()));
}

// A read-only or full file system stops root too: each is made in a mount namespace of the
// run's own. The path and the system's reason are named, the file counts as failed, and no
// temporary file is left.
TEST(WritingRules, FailedWritesNameThePathAndTheReason) {
  struct Case {
    const char* what;
    const char* mount;  // run before the conversion, in the namespace
    const char* reason;
  };
  const Case cases[] = {
      {"read-only", "mount -t tmpfs none out && cp sample.pdf out/ && mount -o remount,ro out",
       "Read-only file system"},
      {"full", "mount -t tmpfs -o size=48k none out && cp sample.pdf out/",
       "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir dir("qv-fail");
    copySample(dir / "sample.pdf");
    fs::create_directory(dir / "out");
    const RunResult run =
        runShell(dir, std::string("unshare -rm sh -c '") + c.mount +
                          " && $QV out/sample.pdf; echo status=$? >&2; ls -a out >&2'");
    EXPECT_NE(run.err.find("status=1"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("out/sample"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(".qvtmp-"), std::string::npos) << run.err;
  }
}

// A named pipe called a.pdf once blocked the batch for ever.
TEST(WritingRules, NamedPipeInputIsSkippedAtOnce) {
  test::ScratchDir dir("qv-fifo");
  fs::create_directory(dir / "in");
  ASSERT_EQ(::mkfifo((dir / "in" / "a.pdf").c_str(), 0644), 0);
  copySample(dir / "in" / "b.pdf");
  const RunResult run = runShell(dir, "$QV in");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("a.pdf"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("named pipe"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(dir / "in" / "b" / "index.htm"));
  EXPECT_FALSE(fs::exists(dir / "in" / "a"));
}

TEST(WritingRules, TwoInputsOfOneNameGetTwoFolders) {
  test::ScratchDir dir("qv-two-inputs");
  copySample(dir / "a.pdf");
  copySample(dir / "a.PDF");
  const RunResult run = runShell(dir, "$QV a.pdf a.PDF");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir / "a" / "index.htm"));
  EXPECT_TRUE(fs::exists(dir / "a-2" / "index.htm"));
  EXPECT_NE(run.err.find("a-2"), std::string::npos) << run.err;
}

// Killed at a random moment of a many-page conversion, then run again: the folder holds
// either no site or a complete one, never a part under an index that lists every page; the
// rerun leaves a complete site and removes the killed run's leftovers.
TEST(WritingRules, KilledConversionThenRerun) {
  test::ScratchDir dir("qv-killed");
  const fs::path source = test::corpusDir() / "xref" / "qpdf-good17.pdf";  // 30 pages
  fs::copy_file(source, dir / "doc.pdf");
  std::random_device random;
  const int delayMs = 50 + static_cast<int>(random() % 400);
  const RunResult killed =
      runShell(dir, "$QV doc.pdf & pid=$!; sleep " + std::to_string(delayMs / 1000.0) +
                        "; kill -KILL $pid; wait $pid; true");
  SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
  if (fs::exists(dir / "doc")) {
    for (int page = 1; page <= 30; ++page) {
      char name[32];
      std::snprintf(name, sizeof name, "pg_%04d.htm", page);
      EXPECT_TRUE(fs::exists(dir / "doc" / name)) << name;
    }
  }
  const RunResult rerun = runShell(dir, "$QV doc.pdf");
  EXPECT_EQ(rerun.status, 0) << rerun.err;
  EXPECT_TRUE(fs::exists(dir / "doc" / "pg_0030.htm"));
  EXPECT_FALSE(anyTemporaryIn(dir.path()));
}

}  // namespace
}  // namespace qv
