// A later start hands its files to the first window over the local socket and ends.

#include "ui/SingleInstance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>

#include "UiTestSupport.h"
#include "tests/support/TestPaths.h"
#include "ui/CConverterApp.h"
#include "ui/CLeftView.h"
#include "ui/CMainFrame.h"

namespace qv {
namespace {

TEST(SingleInstanceTest, LaterStartHandsItsFilesToTheFirstWindow) {
  const QString name = QStringLiteral("qv-test-%1").arg(::getpid());
  test::ScratchDir dir{"qv-ui-instance"};
  const std::filesystem::path file = dir / "handed.pdf";
  std::filesystem::copy_file(test::sourceDir() / "examples" / "sample.pdf", file);

  // Nobody listens yet: the start is the first one.
  EXPECT_FALSE(SingleInstance(name).handOver({}, 200));

  SingleInstance first(name);
  ASSERT_TRUE(first.listen());
  CConverterApp app(test::binDir(), dir / "Settings.ini");
  CMainFrame window(app, HelpAddresses{});
  QObject::connect(&first, &SingleInstance::activated, &window, &CMainFrame::activate);
  window.showMinimized();

  // The later start blocks while it waits for the answer, so it runs on a thread of its own
  // while this one serves the window.
  std::future<bool> handed = std::async(std::launch::async, [&] {
    return SingleInstance(name).handOver({QString::fromStdString(file.string())});
  });
  ASSERT_TRUE(test::waitUntil(
      [&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(handed.get());
  ASSERT_TRUE(test::waitUntil([&] { return !window.leftView()->files().files().empty(); }));
  EXPECT_EQ(window.leftView()->files().files(), std::vector<std::filesystem::path>{file});
  EXPECT_FALSE(window.isMinimized());
}

}  // namespace
}  // namespace qv
