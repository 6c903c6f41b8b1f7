#!/bin/bash
# Installs the build into a scratch prefix and starts the installed programs from there:
# the data must be found under share/quorvane (the engine's CJK tables too: a Japanese file
# whose font carries no font file converts with its text), a second start must hand its file
# to the first window, and the window must save its settings beside the installed data when
# it is asked to end.
set -eu
build=$1
source=$2
prefix=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$prefix"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/quorvane bin/quorvane-cli share/quorvane/images/pg_back.gif \
    share/quorvane/Resource/config.lst share/quorvane/tips.txt share/quorvane/README.md \
    share/applications/quorvane.desktop share/icons/hicolor/scalable/apps/quorvane.svg; do
  if [ ! -e "$prefix/$file" ]; then
    echo "not installed: $file"
    exit 1
  fi
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/quorvane.desktop"
fi

"$prefix/bin/quorvane-cli" --info "$source/examples/sample.pdf" | grep -q "Number of Pages: "

# The text of this page is Shift-JIS codes of a font without a font file: only the engine's
# data (the Adobe-Japan1 tables under Resource/) turns them into characters.
mkdir -p "$prefix/cjk"
cp "$source/tests/corpus/fonts/pdfjs-noembed-sjis.pdf" "$prefix/cjk/"
: >"$prefix/cjk/empty.ini"
(cd / && "$prefix/bin/quorvane-cli" --settings "$prefix/cjk/empty.ini" "$prefix/cjk/pdfjs-noembed-sjis.pdf")
if ! grep -q 'あいうえお' "$prefix/cjk/pdfjs-noembed-sjis/pg_0001.htm"; then
  echo "the installed quorvane-cli lost the page's text あいうえお"
  exit 1
fi

export QT_QPA_PLATFORM=offscreen HOME="$prefix/home" XDG_CONFIG_HOME="$prefix/config"
export TMPDIR="$prefix/tmp"
mkdir -p "$HOME" "$TMPDIR"
cp "$source/examples/sample.pdf" "$prefix/handed.pdf"
"$prefix/bin/quorvane" --no-splash &
pid=$!
# The first window listens once its socket exists.
for _ in $(seq 100); do
  if compgen -G "$TMPDIR/quorvane-*" >/dev/null; then break; fi
  sleep 0.1
done
timeout 10 "$prefix/bin/quorvane" --no-splash "$prefix/handed.pdf"
kill -TERM "$pid"
timeout 10 tail --pid="$pid" -f /dev/null
pid=
grep -q '^\[Output General\]' "$prefix/share/quorvane/Settings.ini"
echo "installed programs start and find their data"
