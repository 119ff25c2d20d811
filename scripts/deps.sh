#!/usr/bin/env bash
# Installs the Debian packages Crossway builds with, only those missing. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libsqlite3-dev libbullet-dev libbox2d-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libstb-dev fonts-dejavu-core
  imagemagick  # the screen tour's contact sheet
  xvfb  # the start-up benchmark's X server
  gnuplot-nox jq  # the level-balance charts; jq reads the run reports in scripts
  sqlite3 clang libclang-rt-dev  # the reliability campaign's checks and fuzzers
  clang-format  # scripts/format.sh and the test command's format check
  nlohmann-json3-dev  # the tests read the run report as JSON
)

exec "$(dirname "$0")/install-missing.sh" "${packages[@]}"
