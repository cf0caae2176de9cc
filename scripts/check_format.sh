#!/usr/bin/env bash
# Fails when any C++ file of the tree differs from what clang-format makes of it, and names
# the files. The version is Debian 12's clang-format 14, the one scripts/install-deps.sh
# installs: another version may lay some lines out otherwise.
#
#   scripts/check_format.sh [--fix]
#
#   --fix   rewrite the files in place instead of checking them
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "check_format: unknown option '$1' (--fix or nothing)" >&2; exit 2 ;;
esac
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "check_format: clang-format is not installed (scripts/install-deps.sh --for test)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "$fix" -eq 1 ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$format" --dry-run -Werror "${files[@]}" 2>"$report"; then
  grep -E '^[^ ]+:[0-9]+:[0-9]+: error' "$report" | cut -d: -f1 | sort -u | sed 's/^/check_format: not formatted: /' >&2
  echo "check_format: run scripts/check_format.sh --fix (clang-format $("$format" --version | grep -o '[0-9][0-9.]*' | head -1))" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
