#!/usr/bin/env bash
# Copies the tree as git knows it, with what is changed but not yet committed, into the folder
# given (made if missing). The copy has no .git, so a build of it reports no commit.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$1"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -xf - -C "$1"
