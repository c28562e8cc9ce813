#!/usr/bin/env bash
# The Debian package made from the build, through lintian: no error, no warning and no missing
# hardening. Exit status 77 (skipped) where lintian or dpkg-deb is missing.
#   lintian_check.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1 build=$2
for tool in lintian dpkg-deb; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (apt install lintian dpkg-dev)"
        exit 77
    fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q ' \./usr/games/zemsloot$' <<<"$contents" || { echo "the program is not in /usr/games"; exit 1; }
# Informational tags are shown too, so that missing hardening is seen.
report=$(lintian --display-info "$deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "$report"
if grep -Eq '^[EW]: |hardening-no-' <<<"$report"; then
    echo "lintian: the package is not clean"
    exit 1
fi
echo "lintian: clean"
