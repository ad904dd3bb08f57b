# velkor_add_test(<name> LABELS <labels...> SOURCES <files...> LIBS <targets...>)
#
# Labels the test command relies on:
#   unit    headless tests, also run in the address/undefined sanitizer build
#   reader  tests that run the reader thread, also run in the thread sanitizer build
#   display tests that need an X display (the test command starts Xvfb)
#   e2e     the real program driven as a user would
function(velkor_add_test name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()

# The shared test helpers (tests/support) use GoogleTest too, and the benchmarks use those.
if(NOT VELKOR_FUZZ)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# velkor_instrument_for_fuzzing(<target>)
#
# In the fuzz configuration: coverage and sanitizers for a library under fuzz. The fuzz target links the
# fuzzer itself (fuzz/CMakeLists.txt).
function(velkor_instrument_for_fuzzing target)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined)
endfunction()
