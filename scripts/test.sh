#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
# The real-print test prints on a cups-pdf queue, the default printer of these tests alone
# (PRINTER): the machine's own default is left as it was.
bash scripts/cups-pdf.sh
if lpstat -v PDF 2>/dev/null | grep -q "cups-pdf:"; then
    export PRINTER=PDF
fi

BUILD_DIR=${ONDAVIA_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
