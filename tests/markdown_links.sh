#!/usr/bin/env bash
# Every relative link and picture of every Markdown file of the tree resolves: the file or
# folder it names exists, and a link to a heading of a Markdown page (page.md#heading, or
# #heading on the same page) names one of its headings, as the page's anchors are made
# (lower case, punctuation dropped, spaces as hyphens). Links to the web are not followed.
# Code (fenced blocks and `spans`) is not read for links.
#
#   tests/markdown_links.sh SOURCE_DIR
#   tests/markdown_links.sh --self-test    a tree with broken links is refused
set -uo pipefail

# The anchors of a Markdown page's headings, one a line.
anchors_of() {  # FILE
  awk '/^```/ { code = !code; next } !code && /^#+ / { sub(/^#+ +/, ""); print }' "$1" |
    tr '[:upper:]' '[:lower:]' | sed -e 's/`//g' -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}

# Prints "FILE: TARGET (why)" for each link of FILE that does not resolve.
check_file() {  # ROOT FILE
  local root="$1" file="$2" dir target path anchor
  dir=$(dirname "$file")
  awk '/^```/ { code = !code; next } !code { print }' "$file" | sed 's/`[^`]*`//g' |
    grep -o '\]([^)[:space:]]*)' | sed 's/^](//; s/)$//' | while IFS= read -r target; do
    case "$target" in
      http://*|https://*|mailto:*|"") continue ;;
    esac
    path="${target%%#*}"
    anchor=""
    [[ "$target" == *"#"* ]] && anchor="${target#*#}"
    if [ -z "$path" ]; then
      path="$file"
    else
      case "$path" in
        /*) echo "${file#"$root"/}: $target (an absolute path)"; continue ;;
      esac
      path="$dir/$path"
    fi
    if [ ! -e "$path" ]; then
      echo "${file#"$root"/}: $target (no such file)"
      continue
    fi
    if [ -n "$anchor" ] && [[ "$path" == *.md ]] && ! anchors_of "$path" | grep -qxF -- "$anchor"; then
      echo "${file#"$root"/}: $target (no such heading)"
    fi
  done
}

check_tree() {  # ROOT
  local root="$1" file
  find "$root" \( -name build -o -name 'build-*' -o -name dist -o -name node_modules -o -name .git \) -prune -o \
    -name '*.md' -type f -print | sort | while IFS= read -r file; do check_file "$root" "$file"; done
}

if [ "${1:-}" = "--self-test" ]; then
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/docs"
  printf '# Top\n\n## A part, with `code`\n' >"$tree/docs/page.md"
  printf '%s\n' '# Read me' '[ok](docs/page.md) [ok](docs/page.md#a-part-with-code) [ok](#read-me) [ok](docs/)' \
    '[web](https://example.com/missing.md) `[code](missing.md)`' '```' '[fenced](missing.md)' '```' \
    '[gone](docs/gone.md) ![gone](docs/gone.png) [bad](docs/page.md#no-part) [bad](#nowhere) [abs](/etc/passwd)' \
    >"$tree/README.md"
  found=$(check_tree "$tree")
  expected="README.md: docs/gone.md (no such file)
README.md: docs/gone.png (no such file)
README.md: docs/page.md#no-part (no such heading)
README.md: #nowhere (no such heading)
README.md: /etc/passwd (an absolute path)"
  if [ "$found" != "$expected" ]; then
    echo "FAIL: the self-test's broken links were not found as expected:"
    diff <(echo "$expected") <(echo "$found")
    exit 1
  fi
  echo "markdown links self-test: passed"
  exit 0
fi

root="${1:?usage: markdown_links.sh SOURCE_DIR | --self-test}"
root="${root%/}"
broken=$(check_tree "$root")
if [ -n "$broken" ]; then
  echo "FAIL: links that do not resolve:"
  echo "$broken" | sed 's/^/  /'
  exit 1
fi
echo "markdown links: every relative link resolves"
