#!/usr/bin/env bash
# One entry point for newcomers and CI:
#   bash scripts/dev.sh play   install what is missing, build, then play in a window where there is a
#                              display, or run a four-bot match where there is none
#   bash scripts/dev.sh test   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")/.."

install_packages() {
  local missing=()
  for p in $(cat scripts/packages.txt); do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if ((${#missing[@]})); then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

build() {
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)"
}

case "${1:-}" in
  play)
    install_packages
    build
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      exec ./build/release/apps/lanterns
    fi
    # Without a screen four bots play the level on the embedded server and print the summary.
    exec ./build/release/apps/lanterns --headless --bots 4
    ;;
  test)
    install_packages
    build
    ctest --preset release
    ;;
  *)
    echo "usage: bash scripts/dev.sh play|test" >&2
    exit 2
    ;;
esac
