#!/usr/bin/env bash
# Installs what the web build and its browser tests need, only what is missing: Debian's
# emscripten, chromium and the tools that build the libraries from their source packages, and
# the test's node modules (playwright-core, which drives the system's chromium; it downloads
# no browser). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  emscripten node-acorn  # the compiler, and the parser its JavaScript optimizer needs
  dpkg-dev tcl  # unpacking the source packages; SQLite's amalgamation is made with tclsh
  chromium  # the browser tests
  fonts-dejavu-core
  fonttools  # pyftsubset: the page carries only the glyphs the game draws
)
./scripts/install-missing.sh "${packages[@]}"

command -v npm >/dev/null || { echo "the browser tests need node and npm" >&2; exit 1; }
if [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
