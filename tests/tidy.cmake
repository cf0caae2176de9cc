# clang-tidy with the checks of .clang-tidy over every file of src/ (and the headers they
# include from src/), on this build's compile_commands.json; any finding fails. Once per
# machine is enough: not in the sanitizer build. Skipped (exit code 77) without run-clang-tidy.
if(NOT TOON_SANITIZE)
  find_program(TOON_RUN_CLANG_TIDY NAMES run-clang-tidy run-clang-tidy-14)
  # The cores this process may use (nproc follows the CPU affinity), at most 8.
  execute_process(COMMAND nproc OUTPUT_VARIABLE tidy_jobs OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT tidy_jobs MATCHES "^[0-9]+$")
    cmake_host_system_information(RESULT tidy_jobs QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  if(tidy_jobs GREATER 8)
    set(tidy_jobs 8)
  endif()
  if(TOON_RUN_CLANG_TIDY)
    add_test(NAME clang_tidy
      COMMAND ${TOON_RUN_CLANG_TIDY} -p ${CMAKE_BINARY_DIR} -j ${tidy_jobs} -quiet ${CMAKE_SOURCE_DIR}/src/)
  else()
    add_test(NAME clang_tidy COMMAND bash -c "echo 'clang-tidy skipped: run-clang-tidy is not installed'; exit 77")
  endif()
  set_tests_properties(clang_tidy PROPERTIES LABELS tidy SKIP_RETURN_CODE 77 TIMEOUT 900 PROCESSORS ${tidy_jobs})
endif()
