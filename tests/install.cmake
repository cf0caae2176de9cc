# `cmake --install` into a temporary prefix, with the files listed and validated as a
# distribution would (desktop-file-validate, appstreamcli). Skipped (exit code 77) where the
# validators are missing.
add_test(NAME install_into_prefix
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${TOON_APP_ID} ${CMAKE_INSTALL_BINDIR})
set_tests_properties(install_into_prefix PROPERTIES LABELS install SKIP_RETURN_CODE 77 TIMEOUT 120)
# scripts/install-deps.sh with the package tools stubbed: no apt-get when nothing is missing,
# only the play packages for --for play, the missing packages named where apt-get is not.
add_test(NAME install_deps_script COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install_deps_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(install_deps_script PROPERTIES LABELS install TIMEOUT 60)
