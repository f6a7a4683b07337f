#!/usr/bin/env bash
# Debian 12 packages the module builds, tests and runs with.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc libgl-dev \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  postgresql postgresql-client \
  xvfb xauth fontconfig fonts-liberation2 fonts-crosextra-carlito \
  libzip-dev zlib1g-dev libcurl4-openssl-dev python3 libsqlite3-dev libpq-dev libsqliteodbc \
  poppler-utils qpdf python3-aiosmtpd openssl libreoffice-writer-nogui \
  clang clang-14 libclang-rt-14-dev
