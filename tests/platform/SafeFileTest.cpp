// Writing where others can create files: planted links are replaced, never followed; a user's
// files are never deleted; failures name the path and the system's reason; a site appears
// whole or not at all, and a killed run's leftovers go at the next run.

#include "platform/SafeFile.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "tests/support/TestPaths.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

bool isLink(const fs::path& p) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(p, ec));
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process with its own mount namespace, where `folder` is a small
// file system of its own (tmpfs of `kilobytes`), read-only when asked. Root is stopped by a
// read-only or full file system as anyone is, so this holds in CI where tests run as root.
// Answers the child's exit status: `body`'s answer, or 100 + a step that failed.
int inSmallFileSystem(const fs::path& folder, int kilobytes, bool readOnly,
                      const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0 ? ::unshare(CLONE_NEWNS) != 0 : ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      ::_exit(101);
    }
    if (uid != 0) {
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Nothing mounted here reaches the test's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      ::_exit(102);
    }
    const std::string size = "size=" + std::to_string(kilobytes) + "k";
    if (::mount("none", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      ::_exit(103);
    }
    if (readOnly &&
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      ::_exit(104);
    }
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST(SafeFile, PlantedLinkIsReplacedNotFollowed) {
  test::ScratchDir dir("qv-safe-link");
  test::writeFile(dir / "victim.txt", "the user's own text");
  // A link at the final name, and at the name the old writer used for its partial file.
  fs::create_symlink(dir / "victim.txt", dir / "pg_0001.htm");
  fs::create_symlink(dir / "victim.txt", dir / "pg_0002.htm.part");
  fs::create_symlink(dir / "nowhere", dir / "pg_0003.htm");  // dangling: O_CREAT would make it
  for (const char* name : {"pg_0001.htm", "pg_0002.htm", "pg_0003.htm"}) {
    SCOPED_TRACE(name);
    const FileStatus status = WriteNewFile(dir / name, "<html>page</html>");
    EXPECT_TRUE(status.ok()) << status.reason;
    EXPECT_FALSE(isLink(dir / name));
    EXPECT_EQ(test::readFile(dir / name), "<html>page</html>");
  }
  EXPECT_EQ(test::readFile(dir / "victim.txt"), "the user's own text");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  for (const std::string& name : namesIn(dir.path())) {
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  }
}

TEST(SafeFile, FailuresNameThePathAndTheSystemsReason) {
  test::ScratchDir dir("qv-safe-fail");
  fs::create_directory(dir / "full");
  fs::create_directory(dir / "readonly");
  const fs::path full = dir / "full" / "pg_0001.png";
  const fs::path readOnly = dir / "readonly" / "index.htm";
  struct Case {
    const char* what;
    fs::path folder;
    bool readOnly;
    fs::path file;
    int error;
  };
  const Case cases[] = {
      {"full file system", dir / "full", false, full, ENOSPC},
      {"read-only file system", dir / "readonly", true, readOnly, EROFS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int result = inSmallFileSystem(c.folder, 64, c.readOnly, [&c] {
      const FileStatus status = WriteNewFile(c.file, std::string(256 * 1024, 'x'));
      if (status.ok() || status.reason != std::strerror(c.error) || status.path != c.file) {
        return 1;
      }
      // Nothing is left behind: no partial file under either name.
      if (!namesIn(c.folder).empty()) {
        return 3;
      }
      FileStatus made;
      SiteStaging staging = SiteStaging::create(c.folder / "site", made);
      if (c.readOnly && (made.ok() || made.reason != std::strerror(EROFS))) {
        return 4;
      }
      return 0;
    });
    EXPECT_EQ(result, 0);
  }
}

TEST(SiteStaging, FirstPublicationRenamesTheWholeSite) {
  test::ScratchDir dir("qv-site-first");
  FileStatus status;
  fs::path folder;
  {
    SiteStaging staging = SiteStaging::create(dir / "report", status);
    ASSERT_TRUE(status.ok()) << status.reason;
    folder = staging.folder();
    EXPECT_EQ(folder.parent_path(), dir.path());
    EXPECT_TRUE(IsTemporaryName(folder.filename().string()));
    EXPECT_FALSE(fs::exists(dir / "report"));  // nothing visible until complete
    fs::create_directory(folder / "images");
    ASSERT_TRUE(WriteNewFile(folder / "index.htm", "index").ok());
    ASSERT_TRUE(WriteNewFile(folder / "images" / "next.gif", "GIF89a").ok());
    SiteStaging::Published published;
    status = staging.publish(published);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_TRUE(published.kept.empty());
  }
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(test::readFile(dir / "report" / "index.htm"), "index");
  const std::vector<std::string> list = ReadSiteList(dir / "report");
  EXPECT_EQ(list,
            (std::vector<std::string>{"images/next.gif", "index.htm", std::string(kSiteListName)}));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"report"});
}

// A run over an earlier site removes the files that site listed and the new one lacks; the
// user's own files stay (a name the new site also writes keeps the user's file as ".kept");
// links planted in the earlier folder are never followed.
TEST(SiteStaging, RepublishingKeepsTheUsersFilesAndDropsOnlyListedOnes) {
  test::ScratchDir dir("qv-site-again");
  const fs::path site = dir / "report";
  fs::create_directories(site / "images");
  test::writeFile(dir / "victim.txt", "not yours");
  for (const char* name :
       {"index.htm", "pg_0001.htm", "pg_0002.htm", "pg_0003.htm", "images/next.gif"}) {
    test::writeFile(site / name, "old");
  }
  test::writeFile(site / std::string(kSiteListName),
                  "index.htm\npg_0001.htm\npg_0002.htm\npg_0003.htm\nimages/next.gif\n");
  test::writeFile(site / "pg_user.htm", "the user's page");
  test::writeFile(site / "notes.txt", "the user's notes");
  fs::create_symlink(dir / "victim.txt", site / "pg_0002.htm.part");
  fs::create_symlink(dir / "victim.txt", site / "images" / "pg_next.gif");
  test::writeFile(site / "pg_0001.png.qvtmp-0badf00d", "a killed run's partial image");

  FileStatus status;
  SiteStaging staging = SiteStaging::create(site, status);
  ASSERT_TRUE(status.ok()) << status.reason;
  EXPECT_FALSE(fs::exists(site / "pg_0001.png.qvtmp-0badf00d"));  // our leftover, gone
  fs::create_directory(staging.folder() / "images");
  for (const char* name :
       {"index.htm", "pg_0001.htm", "notes.txt", "images/next.gif", "images/pg_next.gif"}) {
    ASSERT_TRUE(WriteNewFile(staging.folder() / name, "new").ok());
  }
  SiteStaging::Published published;
  status = staging.publish(published);
  ASSERT_TRUE(status.ok()) << status.reason;

  EXPECT_EQ(test::readFile(site / "index.htm"), "new");
  EXPECT_EQ(test::readFile(site / "pg_0001.htm"), "new");
  EXPECT_FALSE(fs::exists(site / "pg_0002.htm"));
  EXPECT_FALSE(fs::exists(site / "pg_0003.htm"));
  EXPECT_EQ(test::readFile(site / "pg_user.htm"), "the user's page");
  EXPECT_EQ(test::readFile(site / "notes.txt"), "new");
  EXPECT_EQ(test::readFile(site / "notes.txt.kept"), "the user's notes");
  EXPECT_EQ(test::readFile(site / "images" / "pg_next.gif"), "new");
  EXPECT_FALSE(isLink(site / "images" / "pg_next.gif"));
  EXPECT_EQ(test::readFile(dir / "victim.txt"), "not yours");
  std::sort(published.removed.begin(), published.removed.end());
  EXPECT_EQ(published.removed, (std::vector<std::string>{"pg_0002.htm", "pg_0003.htm"}));
  // The user's files, and the user's links (moved, never followed), are kept and named.
  for (const char* kept : {"pg_user.htm", "notes.txt", "pg_0002.htm.part", "images/pg_next.gif"}) {
    EXPECT_NE(std::find(published.kept.begin(), published.kept.end(), kept), published.kept.end())
        << kept;
  }
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"report", "victim.txt"}));
}

TEST(SiteStaging, DestinationThatIsALinkIsRefused) {
  test::ScratchDir dir("qv-site-linked");
  fs::create_directory(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "report");
  FileStatus status;
  SiteStaging staging = SiteStaging::create(dir / "report", status);
  ASSERT_TRUE(status.ok());
  ASSERT_TRUE(WriteNewFile(staging.folder() / "index.htm", "new").ok());
  SiteStaging::Published published;
  status = staging.publish(published);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.path, dir / "report");
  EXPECT_TRUE(namesIn(dir / "elsewhere").empty());
}

// A run killed before publishing leaves only its hidden folder, which the next run removes
// by its pattern; a stopped run removes its own folder at once.
TEST(SiteStaging, LeftoversOfKilledRunsGoAtTheNextRun) {
  test::ScratchDir dir("qv-site-leftover");
  const fs::path killed = dir / ".report.qvtmp-12345678";
  fs::create_directories(killed / "images");
  test::writeFile(killed / "pg_0001.htm", "half");
  fs::create_symlink(dir / "victim.txt", killed / "images" / "link");
  test::writeFile(dir / "victim.txt", "not yours");
  fs::create_directory(dir / ".report.qvtmp-mine");     // not our pattern: stays
  fs::create_directory(dir / ".other.qvtmp-12345678");  // another document's: stays
  FileStatus status;
  {
    SiteStaging staging = SiteStaging::create(dir / "report", status);
    ASSERT_TRUE(status.ok());
    EXPECT_FALSE(fs::exists(killed));
    ASSERT_TRUE(WriteNewFile(staging.folder() / "index.htm", "stopped").ok());
  }
  EXPECT_EQ(test::readFile(dir / "victim.txt"), "not yours");
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{".other.qvtmp-12345678",
                                                           ".report.qvtmp-mine", "victim.txt"}));
}

}  // namespace
}  // namespace qv
