// quorvane-cli: the conversion job without a window, for scripts and batches.

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <thread>

#include "app/BridgeDocumentSource.h"
#include "app/ConversionJob.h"
#include "app/DocumentSummary.h"
#include "app/HtmlSiteOutput.h"
#include "app/InputFileList.h"
#include "app/SettingsFile.h"
#include "cli/CliArguments.h"
#include "cli/CliObserver.h"
#include "extract/EngineMessages.h"
#include "platform/OutOfMemory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitConverted = 0;
constexpr int kExitSkipped = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string& text) {
  std::fprintf(stderr, "quorvane-cli: %s\nTry 'quorvane-cli --help' for more information.\n",
               text.c_str());
  return kExitUsage;
}

// Turns a stop request from the terminal (Ctrl+C, SIGTERM) into a stop of the job, so the
// page being written always completes. A second request ends the process at once. The
// signals are blocked in every thread and taken by sigwait here, so no handler runs.
class StopOnSignal {
 public:
  explicit StopOnSignal(qv::ConversionJob& job, qv::CliObserver& observer) {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    sigaddset(&set_, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    watcher_ = std::thread([this, &job, &observer] {
      bool stopping = false;
      for (;;) {
        int signal = 0;
        if (sigwait(&set_, &signal) != 0 || signal == SIGUSR1) {
          return;
        }
        if (stopping) {
          _exit(130);
        }
        stopping = true;
        job.requestStop();
        observer.printLine("quorvane-cli: stopping after the current page");
      }
    });
  }
  ~StopOnSignal() {
    pthread_kill(watcher_.native_handle(), SIGUSR1);
    watcher_.join();
    pthread_sigmask(SIG_UNBLOCK, &set_, nullptr);
  }

 private:
  sigset_t set_;
  std::thread watcher_;
};

}  // namespace

int main(int argc, char** argv) {
  qv::installOutOfMemoryHandler();
  // Each page image takes a page-sized bitmap and a copy of it for the encoder, some
  // megabytes each. glibc would hand blocks that large out as fresh mappings and unmap them
  // when freed, so every page paid again for faulting in and zeroing new memory (more than
  // half of a page's time); kept in the heap, the same blocks serve page after page. Peak
  // memory is unchanged: it is still what the largest page needs.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  std::optional<qv::CliArguments> parsed = qv::ParseCliArguments(args, error);
  if (!parsed) {
    return usageError(error);
  }
  if (parsed->help) {
    std::fputs(qv::CliHelpText().c_str(), stdout);
    return kExitConverted;
  }
  if (parsed->inputs.empty()) {
    return usageError("no PDF file or folder given");
  }

  // Options: the settings file, then the overrides in the order given.
  const fs::path appDirectory = qv::AppDirectory(qv::ExecutableDirectory());
  qv::ConvertOptions options;
  fs::path settingsFile;
  std::error_code ec;
  if (parsed->settingsFile) {
    settingsFile = *parsed->settingsFile;
    if (!fs::is_regular_file(settingsFile, ec)) {
      return usageError("settings file not found: " + settingsFile.string());
    }
  } else {
    settingsFile =
        qv::SettingsFilePath(appDirectory, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  }
  qv::LoadSettings(options, settingsFile);
  for (const auto& [key, value] : parsed->overrides) {
    if (auto problem = qv::SetOptionFromText(options, key, value)) {
      return usageError(*problem);
    }
  }

  // Inputs: a file or folder that cannot be found is named with the reason and left out;
  // the others still convert and the exit status tells that something was skipped.
  int status = kExitConverted;
  std::vector<std::string> inputs;
  for (const std::string& input : parsed->inputs) {
    fs::file_status found = fs::status(input, ec);
    if (ec || !fs::exists(found)) {
      std::string reason = ec ? ec.message() : "no such file or folder";
      std::fprintf(stderr, "quorvane-cli: skipped %s: %s\n", input.c_str(), reason.c_str());
      status = kExitSkipped;
      continue;
    }
    inputs.push_back(input);
  }
  qv::CliObserver observer(isatty(STDERR_FILENO) == 1, parsed->open);
  qv::InputFileList list;
  for (const std::string& input : inputs) {
    fs::path path = fs::absolute(input, ec).lexically_normal();
    if (fs::is_directory(path, ec)) {
      if (list.importFolder(path) == 0) {
        observer.printLine("quorvane-cli: skipped " + input + ": no PDF files in this folder");
        status = kExitSkipped;
      }
    } else {
      list.addFile(path);
    }
  }

  if (parsed->info) {
    // The summaries open their documents on this thread.
    std::optional<qv::EngineMessagesOnStandardError> engineMessages;
    if (parsed->verbose) {
      engineMessages.emplace();
    }
    for (const fs::path& file : list.files()) {
      std::string reason;
      auto summary =
          qv::DocumentSummaryText(file, parsed->ownerPassword, parsed->userPassword, &reason);
      if (summary) {
        std::fputs(summary->c_str(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
      } else {
        if (reason.empty()) {
          reason = "cannot be summarised";
        }
        std::fprintf(stderr, "quorvane-cli: %s: %s\n", file.c_str(), reason.c_str());
        status = kExitSkipped;
      }
    }
    return status;
  }

  std::vector<qv::JobFile> files;
  for (const fs::path& file : list.files()) {
    files.push_back({file, parsed->ownerPassword, parsed->userPassword});
  }
  qv::BridgeDocumentSource source(appDirectory, parsed->verbose, options.legacyCodePage);
  qv::HtmlSiteOutput site;
  qv::JobSettings settings;
  settings.appDirectory = appDirectory;
  qv::ConversionJob job(options, std::move(files), settings, source, site, observer);
  qv::JobResult result;
  {
    StopOnSignal stopOnSignal(job, observer);
    job.start();
    result = job.wait();
  }
  observer.finishCaptions();
  if (result.outcome == qv::JobOutcome::Stopped) {
    observer.printLine("quorvane-cli: Convert stopped.");
  }
  if (result.outcome != qv::JobOutcome::Finished || result.skipped > 0 || result.failed > 0) {
    status = kExitSkipped;
  }
  return status;
}
