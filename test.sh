#!/usr/bin/env bash
# Sets up if needed, builds, and runs every test: unit, integration and browser; then every
# suite once more in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="$(nproc)"

"$here/scripts/setup"
build="${QV_BUILD_DIR:-$here/build}"

status=0
(cd "$build" && ctest --output-on-failure -j"$jobs" "$@") || status=$?

if [ "${QV_SKIP_SANITIZERS:-0}" != 1 ]; then
  asan="${QV_ASAN_BUILD_DIR:-$here/build-asan}"
  echo "== Every suite under AddressSanitizer and UndefinedBehaviorSanitizer =="
  cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  # Everything the tests run: the suites, the fuzz targets' replays, the programs and the
  # data that ships beside them. The browser test is left to the first run: it drives a
  # browser over a site whose writer the html suite already checks here.
  cmake --build "$asan"
  # The reference tools' answers do not depend on the build: the suites here read the ones the
  # first run kept, copied with their times, so a changed script or input still remakes them
  # (and each suite still checks that its tools are present).
  cp -p "$build"/*oracle*.tsv "$asan"/ 2>/dev/null || true
  # fontconfig keeps its configuration for the life of the process and never frees it.
  (cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" \
     ctest --output-on-failure -j"$jobs" -LE browser) || status=$?
fi
exit "$status"
