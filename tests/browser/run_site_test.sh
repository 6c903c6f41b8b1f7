#!/bin/sh
# Runs site.test.mjs after checking that what it needs is installed; a missing piece fails
# the test with its name instead of leaving the site untested.
# Usage: run_site_test.sh TEST-FOLDER SITE-WRITER IMAGES-FOLDER SCRATCH-FOLDER
folder="$1"
shift
missing=""
command -v node >/dev/null 2>&1 || missing="$missing node"
[ -x /usr/bin/chromium ] || missing="$missing /usr/bin/chromium"
[ -d "$folder/node_modules/playwright-core" ] ||
  missing="$missing playwright-core (npm install in $folder)"
if [ -n "$missing" ]; then
  echo "browser_site cannot run, missing:$missing; scripts/setup installs them" >&2
  exit 1
fi
exec node "$folder/site.test.mjs" "$@"
