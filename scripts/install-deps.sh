#!/usr/bin/env bash
# Installs the Debian packages the build and the program need (xvfb for running it without a
# desktop: xvfb-run ./run.sh), and with "test" those of the tests, if missing.
set -euo pipefail

packages=(cmake g++ make pkg-config qt6-base-dev libsqlcipher-dev libssl-dev sqlcipher xvfb
          xauth fonts-liberation2 fonts-dejavu-core libqt6svg6)
if [ "${1:-}" = test ]; then
    # dpkg-dev, desktop-file-utils, appstream and lintian: the package test builds and checks
    # the .deb.
    packages+=(xdotool openbox poppler-utils x11-utils clang-format clang-tidy dpkg-dev
               desktop-file-utils appstream lintian)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
