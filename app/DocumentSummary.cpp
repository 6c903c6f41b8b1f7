/*
 * Builds the plain-text summary of one document: the file system supplies the size and creation
 * time, then DocBridgeReadFacts supplies the version, first-page size, page count and permissions.
 * If the size or the facts cannot be read, it returns none and, when asked, fills whyNot through
 * DocOpenProblemText; any text built so far is discarded. The helpers format numbers, local times
 * and the version label.
 */
#include "app/DocumentSummary.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "extract/DocumentFacts.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

std::string format(const char* fmt, double a, double b) {
  char buf[768];  // room for two numbers up to the largest double, printed in full
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

// "%H:%M:%S %m/%d/%Y" in local time.
std::string formatLocalTime(std::time_t when) {
  // localtime_r writes into the caller's struct; a failed conversion, or output too long for
  // strftime (which then returns 0), gives an empty string.
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) {
    return "";
  }
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, "%H:%M:%S %m/%d/%Y", &local);
  return std::string(buf, n);
}

std::string allowed(bool yes) {
  return yes ? "Allowed" : "Not Allowed";
}

}  // namespace

std::string WithThousandsSeparators(uintmax_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  // A comma goes before digit i whenever the count of digits left, from i on, is a multiple of 3:
  // for "12345", at i 2 three remain, giving "12,345".
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      out += ',';
    }
    out += digits[i];
  }
  return out;
}

std::optional<std::time_t> FileCreationTime(const fs::path& file) {
  struct statx sx {};
  // The mask reports which of the requested times the file system filled in. If statx fails,
  // stat's modification time is tried.
  if (statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
    // Not every file system records a birth time; the modification time stands in.
    if ((sx.stx_mask & STATX_BTIME) != 0) {
      return static_cast<std::time_t>(sx.stx_btime.tv_sec);
    }
    if ((sx.stx_mask & STATX_MTIME) != 0) {
      return static_cast<std::time_t>(sx.stx_mtime.tv_sec);
    }
  }
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    return std::nullopt;
  }
  return st.st_mtime;
}

std::string AcrobatVersionLabel(double version) {
  static const char* const kLabels[][2] = {
      {"1.0", " (Acrobat 1.x) "}, {"1.1", " (Acrobat 2.x) "}, {"1.2", " (Acrobat 3.x) "},
      {"1.3", " (Acrobat 4.x) "}, {"1.4", " (Acrobat 5.x) "}, {"1.5", " (Acrobat 6.x) "},
      {"1.6", " (Acrobat 7.x) "},
  };
  char printed[64];
  // Comparing the printed text with one decimal avoids comparing doubles exactly: 1.4 prints "1.4"
  // and matches " (Acrobat 5.x) ".
  std::snprintf(printed, sizeof printed, "%.1f", version);
  for (const auto& label : kLabels) {
    if (std::strcmp(printed, label[0]) == 0) {
      return label[1];
    }
  }
  return " (Unknown Acrobat Version) ";
}

std::optional<std::string> DocumentSummaryText(const fs::path& file,
                                               const std::optional<std::string>& ownerPassword,
                                               const std::optional<std::string>& userPassword,
                                               std::string* whyNot) {
  std::error_code ec;
  // The absolute, normalised path is only for display; if it cannot be formed, the path as given
  // is shown.
  fs::path fullPath = fs::absolute(file, ec).lexically_normal();
  if (ec) {
    fullPath = file;
  }
  const uintmax_t bytes = fs::file_size(file, ec);
  if (ec) {
    if (whyNot != nullptr) {
      *whyNot = DocOpenProblemText({DocOpenProblem::Unreadable, ec.message()});
    }
    return std::nullopt;
  }
  const std::optional<std::time_t> created = FileCreationTime(file);

  std::string text = fullPath.string() + "\n";
  text += "Summary:\n";
  // Kilobytes are truncated: 1536 bytes gives "1 KB (1,536 Bytes)".
  text += "\tFile Size: " + WithThousandsSeparators(bytes / 1024) + " KB (" +
          WithThousandsSeparators(bytes) + " Bytes)\n";
  text += "\tCreation Time: " + (created ? formatLocalTime(*created) : std::string()) + "\n";
  text += "PDF Description:\n";

  DocOpenDiagnosis failure;
  const std::optional<DocumentFacts> facts =
      DocBridgeReadFacts(file, ownerPassword, userPassword, &failure);
  if (!facts) {
    if (whyNot != nullptr) {
      *whyNot = DocOpenProblemText(failure);
    }
    return std::nullopt;
  }

  char version[64];
  std::snprintf(version, sizeof version, "%.1f", facts->pdfVersion);
  text += "\tPDF Version: " + std::string(version) + AcrobatVersionLabel(facts->pdfVersion) + "\n";
  // At 96 pixels per inch.
  text += "\tPage Size: " +
          format("%.0f x %.0f", facts->firstPageWidth * 4 / 3, facts->firstPageHeight * 4 / 3) +
          " Pixel\n";
  text += "\tNumber of Pages: " + std::to_string(facts->pageCount) + "\n";

  text += "PDF Security:\n";
  text += "\tPrinting: " + allowed(facts->canPrint) + "\n";
  text += "\tDocument Assembly: " + allowed(facts->canAssemble) + "\n";
  text += "\tContent Copying or Extraction: " + allowed(facts->canCopy) + "\n";
  text += "\tCommenting: " + allowed(facts->canAnnotate);
  return text;
}

}  // namespace qv
