#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/bin): everything, or only
# the targets named (scripts/build.sh Ondavia Tarvel_ConfigDLL).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${ONDAVIA_BUILD_DIR:-build}
BUILD_TYPE=${ONDAVIA_BUILD_TYPE:-RelWithDebInfo}

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
TARGETS=()
for target in "$@"; do
    TARGETS+=(--target "$target")
done
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${TARGETS[@]}"
