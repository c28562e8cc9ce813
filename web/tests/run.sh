#!/usr/bin/env bash
# The browser tests of build-web/: installs the pinned test packages when they are missing or
# stale, then runs the tests (arguments go to run.mjs; --help lists them).
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-fund --no-audit
fi
exec node run.mjs "$@"
