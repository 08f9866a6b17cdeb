#!/bin/sh
# Installs the Debian packages of tools/packages.txt that are missing (with sudo unless root).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
packages=$(grep -v '^#' "$root/tools/packages.txt" | tr '\n' ' ')
missing=""
for p in $packages; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -n "$missing" ] || exit 0
echo "setup: installing$missing"
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
$sudo_cmd apt-get update
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends $missing
