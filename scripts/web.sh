#!/usr/bin/env bash
# Builds the game as a web app into build-web/site/ and serves it on http://127.0.0.1:8080/.
# Installs what is missing first (Debian packages: emscripten, node and npm, fonttools, the
# stb headers and the font; with --test also Chromium and the tests' npm packages).
#
#   scripts/web.sh [--no-serve] [--port N] [--host ADDR] [--test]
#
#   --no-serve    only build
#   --port N      serve on port N (default 8080)
#   --host ADDR   serve on ADDR (default 127.0.0.1; 0.0.0.0 for a phone on the same network)
#   --test        build, then run the browser tests (web/tests/) instead of serving
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
test=0
port=8080
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0; shift ;;
    --test) test=1; serve=0; shift ;;
    --port)
      [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] ||
        { echo "web.sh: --port wants a number from 1 to 65535, not '$2'" >&2; exit 2; }
      port="$2"; shift 2 ;;
    --host)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "web.sh: --host needs an address" >&2; exit 2; }
      host="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (--help lists them)" >&2; exit 2 ;;
  esac
done

# ---- what the build (and the tests) need, from Debian
need=(cmake make python3 emscripten fonttools libstb-dev fonts-dejavu-core)
[ "$test" -eq 1 ] && need+=(chromium)
missing=()
# Without dpkg (not Debian) the tools are looked for below instead.
if command -v dpkg-query >/dev/null; then
  for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
fi
# node and npm may come from elsewhere than Debian; only a missing one is installed.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ] && ! command -v apt-get >/dev/null; then
  echo "web.sh: these Debian packages are missing and there is no apt-get here; install them, then run this again:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "web.sh: installing ${missing[*]}"
  $sudo apt-get update -qq
  if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "web.sh: cannot install ${missing[*]}: the web app cannot be built or tested here" >&2
    exit 1
  fi
fi
for tool in emcmake node pyftsubset; do
  command -v "$tool" >/dev/null || { echo "web.sh: $tool is still missing after the install" >&2; exit 1; }
done

# Debian's emscripten finds its JavaScript packages (acorn ...) through NODE_PATH.
if [ -d /usr/share/nodejs ]; then export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"; fi

# ---- build
jobs=$(nproc)
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTOON_WERROR=ON >/dev/null
cmake --build build-web -j "$jobs"

if [ "$test" -eq 1 ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  cd web
  exec npm test
fi
if [ "$serve" -eq 1 ]; then
  echo "web.sh: built build-web/site/; on a phone on the same network: scripts/web.sh --host 0.0.0.0,"
  echo "        then open http://<this machine's address>:$port/ (install and offline play need HTTPS)"
  exec node web/serve.mjs --root build-web/site --host "$host" --port "$port"
fi
echo "web.sh: built build-web/site/"
