#!/usr/bin/env bash
# Installs the Debian packages the build needs, when run as root and something is missing, and
# the npm packages of the art's icon sets. Sourced by scripts/test.sh and scripts/play.sh; run on
# its own (bash scripts/deps.sh) it installs both.

ZV_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libsimdjson-dev libssl-dev libcurl4-openssl-dev libcpp-httplib-dev zlib1g-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev libimgui-dev libtinyxml2-dev
  librsvg2-dev fonts-dejavu-core openssl ca-certificates python3 nodejs
)

# Only for the fuzz build (scripts/fuzz.sh): clang with libFuzzer and its sanitizer runtimes.
ZV_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

zv_missing_packages() {
  local missing=()
  local p
  for p in "${@:-${ZV_PACKAGES[@]}}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

# Installs Debian packages with apt-get; without root it prints WHY and the packages and fails.
zv_apt_install() {  # why, packages...
  local why=$1
  shift
  if [ "$(id -u)" -ne 0 ]; then
    echo "$why: $*" >&2
    echo "Run as root (or install them with apt-get) and try again." >&2
    return 1
  fi
  echo "Installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "$@"
}

zv_install_deps() {
  local missing
  missing=$(zv_missing_packages "$@")
  if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    zv_apt_install "Missing packages" $missing || return 1
  fi
  zv_install_icons
}

# The icon sets the art step draws from: npm packages pinned by tools/art/icons/package-lock.json,
# installed into its node_modules/ (the build reads them there; the game never does). A copy of
# the lock file kept beside them says they are in place, so nothing runs, and nothing needs root,
# while the lock file is unchanged.
ZV_ICON_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tools/art/icons"

zv_install_icons() {
  local stamp="$ZV_ICON_DIR/node_modules/.zv-package-lock.json"
  if [ -f "$stamp" ] && cmp -s "$ZV_ICON_DIR/package-lock.json" "$stamp"; then
    return 0
  fi
  if ! command -v npm >/dev/null 2>&1; then
    zv_apt_install "Missing the art's icon sets' installer (tools/art/icons)" npm || return 1
  fi
  echo "Installing the art's icon sets (npm ci in tools/art/icons)"
  if ! (cd "$ZV_ICON_DIR" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null); then
    echo "Could not install the icon sets of tools/art/icons/package-lock.json with npm." >&2
    return 1
  fi
  cp "$ZV_ICON_DIR/package-lock.json" "$stamp"
}

zv_generator() {
  if command -v ninja >/dev/null 2>&1; then echo "-G Ninja"; fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  zv_install_deps
fi
