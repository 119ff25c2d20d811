#!/usr/bin/env bash
# Builds the game for the web and serves it on this machine.
#
#   ./scripts/web.sh               # installs what is missing, builds, serves on 127.0.0.1
#   ./scripts/web.sh --build-only  # only writes build/web/, which any static host serves as is
#   ./scripts/web.sh --host 0.0.0.0 --port 8080  # serves to the phones on your network too
#
# The libraries are built once from Debian's source packages (scripts/web-libs.sh) and kept
# in a cache outside the work tree.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0 host=127.0.0.1 port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --host) host=$2; shift ;;
    --port) port=$2; shift ;;
    *) echo "usage: $0 [--build-only] [--host ADDRESS] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

./scripts/web-deps.sh
# emscripten's JavaScript optimizer needs acorn, which Debian keeps outside node's search path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
CROSSWAY_WEB_LIBS=$(./scripts/web-libs.sh)
export CROSSWAY_WEB_LIBS
cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-$(nproc)}"

# build/web: exactly the files the page needs.
out=build/web
rm -rf "$out.new"
mkdir -p "$out.new"
cp build/web-build/page/* "$out.new/"
cp web/icon-*.png "$out.new/"
# The loading bar's whole: the files' sizes.
sed -i -e "s/@CODE_BYTES@/$(stat -c %s "$out.new/crossway.wasm")/" \
       -e "s/@DATA_BYTES@/$(stat -c %s "$out.new/crossway.data")/" "$out.new/index.html"
# The offline copy's version: the build's files, so a new build replaces the old copy.
stamp=$(cat "$out.new"/crossway.{js,wasm,data} "$out.new"/index.html | sha256sum | cut -c1-12)
sed -i "s/@BUILD@/$stamp/" "$out.new/sw.js"
rm -rf "$out"
mv "$out.new" "$out"
echo "web: the page is in $out ($(du -sh "$out" | cut -f1), $(cat "$out"/* | gzip -9 | wc -c | awk '{printf "%.2f MB", $1/1e6}') gzipped)"

[ "$build_only" -eq 1 ] && exit 0
exec node tests/web/serve.mjs "$out" "$host" "$port"
