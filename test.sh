#!/usr/bin/env bash
# Sets up if needed, builds, and runs every test: unit, integration and browser; then the
# in-process suites, the fuzz replays and a batch conversion of the corpus once more in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="$(nproc)"

"$here/scripts/setup"
build="${QV_BUILD_DIR:-$here/build}"

status=0
(cd "$build" && ctest --output-on-failure -j"$jobs" "$@") || status=$?

if [ "${QV_SKIP_SANITIZERS:-0}" != 1 ]; then
  asan="${QV_ASAN_BUILD_DIR:-$here/build-asan}"
  echo "== The in-process suites, the fuzz replays and the corpus batch under AddressSanitizer and UndefinedBehaviorSanitizer =="
  # At -O1 the sanitizers report what they report at -O0 and the suites run several times
  # faster; line tables are all their stack traces need. assert() stays on (no NDEBUG).
  cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  # Only what the tests chosen below run (the target collects them, see cmake/QvLibrary.cmake):
  # the suites that run our code in their own process, where the sanitizers see it; the fuzz
  # targets' replays; and the batch conversion of the whole corpus by quorvane-cli, with the
  # data that ships beside it. The other command-line tests, the install test and the browser
  # test run the same programs over the same code paths and are left to the first run.
  cmake --build "$asan" --target qv_sanitizer_checks
  # The reference tools' answers do not depend on the build: the suites here read the ones the
  # first run kept (files and folders named *oracle*), copied with their times, so a changed
  # script or input still remakes them (and each suite still checks that its tools are present).
  rm -rf "$asan"/*oracle*
  cp -pr "$build"/*oracle* "$asan"/ 2>/dev/null || true
  # fontconfig keeps its configuration for the life of the process and never frees it.
  (cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" \
     ctest --output-on-failure -j"$jobs" -L '^(inprocess|fuzz|cli-batch)$') || status=$?
fi
exit "$status"
