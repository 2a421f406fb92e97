#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1 with extra CMake options after it).
# SUNDRASK_BUILD_OPTIONS may hold more CMake options for every build (CI asks for a unity build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
# shellcheck disable=SC2086 # the options are words
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${SUNDRASK_BUILD_OPTIONS:-} "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
