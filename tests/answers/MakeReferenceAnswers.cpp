// Makes every reference answer the corpus suites read (tests/support/ReferenceAnswers.h), once
// per run before those suites start. Exits 1, naming each answer that could not be made and
// why, when a tool is missing or failed: the suites that need it then do not run and the run
// fails.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/ReferenceAnswers.h"

int main() {
  int status = 0;
  for (const qv::test::ReferenceAnswer which : qv::test::allReferenceAnswers()) {
    const qv::test::OracleRows rows = qv::test::referenceRows(which);
    const std::string name = qv::test::referenceAnswerName(which);
    if (!rows.error.empty()) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), rows.error.c_str());
      status = 1;
    } else {
      std::printf("%s: %zu rows\n", name.c_str(), rows.rows.size());
    }
  }
  std::string error;
  const std::filesystem::path streams = qv::test::corpusStreamsFolder(&error);
  if (streams.empty()) {
    std::fprintf(stderr, "corpus streams: %s\n", error.c_str());
    status = 1;
  } else {
    std::printf("corpus streams: %s\n", streams.c_str());
  }
  return status;
}
