#!/usr/bin/env bash
# Installs the Debian packages the build needs, when run as root and something is missing.
# Sourced by scripts/test.sh and scripts/play.sh.

ZV_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libsimdjson-dev libssl-dev libcurl4-openssl-dev libcpp-httplib-dev zlib1g-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libpng-dev libimgui-dev libtinyxml2-dev
  librsvg2-dev fonts-dejavu-core openssl ca-certificates python3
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

zv_install_deps() {
  local missing
  missing=$(zv_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: $missing" >&2
    echo "Run as root (or install them with apt-get) and try again." >&2
    return 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
}

zv_generator() {
  if command -v ninja >/dev/null 2>&1; then echo "-G Ninja"; fi
}
