# Puts the web site together: cmake -DSOURCE=web/site -DSITE=.. -DSCREENSHOTS=docs/screenshots
#   -DMODULE_JS=.. -DMODULE_WASM=.. -P
# The page's files and the module are copied into SITE (whose icons/ already holds the
# icons); the page learns the module's size (for its progress bar), and the service worker
# the list of files to cache and a hash of all their bytes, so that every build that changes
# anything is a new cache.
file(COPY ${MODULE_JS} ${MODULE_WASM} DESTINATION ${SITE})
file(SIZE ${MODULE_WASM} wasm_bytes)
foreach(name index.html page.js manifest.webmanifest)
  configure_file(${SOURCE}/${name} ${SITE}/${name} @ONLY)
endforeach()
# The manifest's screenshots are the README's.
file(MAKE_DIRECTORY ${SITE}/screenshots)
configure_file(${SCREENSHOTS}/web_board_412x915_dpr3.png ${SITE}/screenshots/board-412x915.png COPYONLY)
configure_file(${SCREENSHOTS}/web_board_360x640.png ${SITE}/screenshots/board-360x640.png COPYONLY)
foreach(name privacy.html keys.js tab_lock.js a11y.js a11y.css)
  configure_file(${SOURCE}/${name} ${SITE}/${name} COPYONLY)
endforeach()

file(GLOB icons RELATIVE ${SITE} ${SITE}/icons/*.png)
list(SORT icons)
file(GLOB shots RELATIVE ${SITE} ${SITE}/screenshots/*.png)
list(SORT shots)
# What the worker keeps at its install (the page, the module and what they open) and later
# (the icons and the manifest's screenshots), each with the SHA-256 of its bytes, which the
# worker checks.
set(hashes "")
set(files "")
set(later "")
foreach(name index.html page.js keys.js tab_lock.js a11y.js a11y.css toon-merge.js toon-merge.wasm
             manifest.webmanifest privacy.html ${icons} ${shots})
  file(SHA256 ${SITE}/${name} one)
  string(APPEND hashes "${name} ${one}\n")
  set(group files)
  if(name MATCHES "^(icons|screenshots)/")
    set(group later)
  endif()
  if(NOT "${${group}}" STREQUAL "")
    string(APPEND ${group} ", ")
  endif()
  string(APPEND ${group} "'${name}': '${one}'")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING ${build_hash} 0 16 build_hash)
configure_file(${SOURCE}/sw.js ${SITE}/sw.js @ONLY)
message(STATUS "site ${SITE}: build ${build_hash}, wasm ${wasm_bytes} bytes")
