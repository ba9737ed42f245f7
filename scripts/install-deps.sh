#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are missing, and
# those of the further lists named as arguments: beside it (debian-packages-test.txt ...) or, given
# with a folder, anywhere.
# As root it runs apt-get itself, waiting up to ten minutes for another install that holds the
# package lock; otherwise it prints the exact command (with sudo, or with su where sudo is not
# installed) and fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

lists=("$here/debian-packages.txt")
for list in "$@"; do
    case "$list" in
    */*) lists+=("$list") ;;
    *) lists+=("$here/$list") ;;
    esac
done
for list in "${lists[@]}"; do
    [ -r "$list" ] || { echo "install-deps.sh: no package list $list" >&2; exit 1; }
done

missing=()
while read -r line; do
    package="${line%%#*}"
    package="$(echo "$package" | tr -d '[:space:]')"
    [ -z "$package" ] && continue
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done < <(cat "${lists[@]}")

[ ${#missing[@]} -eq 0 ] && exit 0

wait_for_lock=(-o DPkg::Lock::Timeout=600)
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get "${wait_for_lock[@]}" update
    apt-get "${wait_for_lock[@]}" install -y --no-install-recommends "${missing[@]}"
else
    echo "These Debian packages are missing. Install them with:"
    echo "  sudo apt-get install ${missing[*]}"
    if ! command -v sudo > /dev/null; then
        echo "or, as sudo is not installed here, with the root password:"
        echo "  su -c 'apt-get install ${missing[*]}'"
    fi
    exit 1
fi
