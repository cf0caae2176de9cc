#!/usr/bin/env bash
# The include order of the source folders. A folder includes only itself and the folders
# below it:
#
#   platform < render < game_state < board < save, player_tools, scores < shell < ads < content < app
#
# save, player_tools and scores are siblings: none includes another (they meet in the board
# controller, GameManager, whose operations they implement). Every quoted include of src/
# names a header under src/; tests/ and bench/ include src/ headers or their own fixtures,
# never a source file; in src/ only the SDL backend includes SDL.
#
#   tests/include_order.sh [ROOT]    checks ROOT (default: this repository); prints each
#                                    breach and exits 1 when there is one
#   tests/include_order.sh --self-test
#                                    checks that a tree with one breach of each kind fails
set -euo pipefail

declare -A rank=([platform]=0 [render]=1 [game_state]=2 [board]=3 [save]=4 [player_tools]=4 [scores]=4
                 [shell]=5 [ads]=6 [content]=7 [app]=8)

check() {
    local root=$1 breaches=0 file target folder what
    # Every quoted include of a source file: "path:line:#include "target"".
    while IFS= read -r line; do
        file=${line%%:*}
        [[ $line =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] && target=${BASH_REMATCH[1]}
        case $file in
            src/*)
                folder=${file#src/}; folder=${folder%%/*}
                what=${target%%/*}
                if [[ -z ${rank[$folder]+x} ]]; then
                    echo "$line: the folder src/$folder has no place in the include order"; breaches=1
                elif [[ $target != */* || ! -f $root/src/$target ]]; then
                    echo "$line: not a header under src/"; breaches=1
                elif [[ $what != "$folder" ]] && (( ${rank[$what]} >= ${rank[$folder]} )); then
                    echo "$line: $folder may not include $what (it is not below $folder)"; breaches=1
                fi ;;
            tests/*|bench/*)
                if [[ $target == *.cpp ]]; then
                    echo "$line: a source file is included"; breaches=1
                elif [[ ! -f $root/src/$target && ! -f $(dirname "$root/$file")/$target ]]; then
                    echo "$line: neither a header under src/ nor a fixture beside the file"; breaches=1
                fi ;;
        esac
    done < <(cd "$root" && grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include "' src tests bench || true)
    # SDL stays in its backend (bench/ has a minimal SDL program to compare the window with).
    if (cd "$root" && grep -rln --include='*.h' --include='*.cpp' '#[[:space:]]*include <SDL' src \
            | grep -v '^src/platform/backends/sdl/'); then
        echo "(these files include SDL outside src/platform/backends/sdl/)"; breaches=1
    fi
    return $breaches
}

self_test() {
    local tree failed=0
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' RETURN
    mkdir -p "$tree"/src/{platform,board,shell,save,scores,extra} "$tree"/tests/board "$tree"/bench
    touch "$tree"/src/platform/node.h "$tree"/src/shell/sound_player.h "$tree"/src/scores/scores.h
    echo '#include "platform/node.h"' >"$tree"/src/board/ok.h
    check "$tree" >/dev/null || { echo "self-test: a clean tree was refused"; failed=1; }
    # One breach of each kind, each alone in a copy of the clean tree.
    local cases=(
        'src/board/up.cpp|#include "shell/sound_player.h"'
        'src/save/sibling.cpp|#include "scores/scores.h"'
        'src/board/missing.cpp|#include "board/gone.h"'
        'src/extra/unknown.cpp|#include "platform/node.h"'
        'tests/board/source.cpp|#include "board/up.cpp"'
        'bench/stray.cpp|#include "nowhere/thing.h"'
        'tests/board/fixture_gone.cpp|#include "fixture.h"'
        'src/shell/window.cpp|#include <SDL.h>'
    )
    for c in "${cases[@]}"; do
        local copy file=${c%%|*}
        copy=$(mktemp -d)
        cp -r "$tree"/. "$copy"
        echo "${c#*|}" >"$copy/$file"
        if check "$copy" >/dev/null; then echo "self-test: not caught: $file: ${c#*|}"; failed=1; fi
        rm -rf "$copy"
    done
    [ $failed = 0 ] && echo "self-test: ${#cases[@]} breaches caught, the clean tree passed"
    return $failed
}

if [ "${1:-}" = --self-test ]; then
    self_test
else
    check "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi
