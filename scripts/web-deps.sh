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
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

command -v npm >/dev/null || { echo "the browser tests need node and npm" >&2; exit 1; }
if [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
