# tarnwick_add_module(name DEPS ... [SOURCES ...])
#   One folder = one static library `tarnwick_<name>`. Without SOURCES, every .cpp file of the folder
#   (not its subfolders: those are modules of their own) is compiled. Includes are rooted at src/.
# tarnwick_add_test_suite(name DEPS ... [LABELS ...])
#   One GoogleTest executable `tarnwick_<name>_tests` from the folder's *_test.cpp files, registered
#   with CTest through gtest_discover_tests.

# Unity builds compile a folder's sources a few at a time in one translation unit, so the heavy headers
# they share (the standard library, JSON, GTK) are parsed once per batch rather than once per file.
option(TARNWICK_UNITY_BUILD "Compile each library and test executable in batches of sources" ON)
set(TARNWICK_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")
# A source that includes an X11 header stays out of the batches: X11 defines macros (None, Bool, min)
# that would rewrite the sources batched after it. So does a generated one (the embedded asset tables):
# data alone, with nothing to share.
function(tarnwick_unity target)
  if(NOT TARNWICK_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARNWICK_UNITY_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE path)
    get_source_file_property(generated "${source}" GENERATED)
    if(generated OR NOT EXISTS "${path}")
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    file(STRINGS "${path}" x11_includes REGEX "^#include <X11/")
    if(x11_includes)
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# A sanitized process costs about a second of CPU to start and to end (its shadow memory, its globals'
# registration, the leak check), which one process per test case paid some 400 times per unit pass. With
# this on, each unit suite is one CTest test that runs all its cases in one process; the desktop suites
# keep a test per case, each of which starts programs of its own.
option(TARNWICK_WHOLE_UNIT_SUITES "Register each unit suite with CTest as one test running all its cases" OFF)

# mold links the many test executables in a fraction of ld's time; scripts/setup installs it.
find_program(TARNWICK_MOLD mold)
if(TARNWICK_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

add_library(tarnwick_warnings INTERFACE)
target_compile_options(tarnwick_warnings INTERFACE -Wall -Wextra -Wshadow -Wimplicit-fallthrough $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor> $<$<BOOL:${TARNWICK_WERROR}>:-Werror>)

add_library(tarnwick_sanitizers INTERFACE)
if(TARNWICK_SANITIZE AND TARNWICK_TSAN)
  message(FATAL_ERROR "TARNWICK_SANITIZE and TARNWICK_TSAN exclude each other: use two build folders")
endif()
if(TARNWICK_SANITIZE)
  target_compile_options(tarnwick_sanitizers INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  # Static runtimes, so that a UBSan report goes to log_path like an ASan one and is seen as surely from
  # a program that a test starts. Clang links them statically already; GCC's shared ASan and UBSan
  # runtimes would not share the report path.
  target_link_options(tarnwick_sanitizers INTERFACE -fsanitize=address,undefined
                      $<$<CXX_COMPILER_ID:GNU>:-static-libasan -static-libubsan>)
endif()
if(TARNWICK_TSAN)
  target_compile_options(tarnwick_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tarnwick_sanitizers INTERFACE -fsanitize=thread)
endif()
# The fuzz targets build in a sanitizer build of their own (scripts/fuzz). Only the libraries whose
# inputs they feed carry libFuzzer's coverage (`tarnwick_fuzz_coverage`), which is all a target's
# search needs and keeps the rest of what they link (GTK, the X backends, the screenshot) out of it.
add_library(tarnwick_fuzz_coverage INTERFACE)
set(TARNWICK_FUZZED_LIBRARIES core system framework framework_deep_link framework_single_instance_linux auth api
    geometry description session commands deeplink)
if(TARNWICK_FUZZ)
  if(NOT TARNWICK_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARNWICK_FUZZ needs TARNWICK_SANITIZE and Clang: the fuzz targets build in a sanitizer build")
  endif()
  target_compile_options(tarnwick_fuzz_coverage INTERFACE -fsanitize=fuzzer-no-link)
endif()

function(tarnwick_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  set(target tarnwick_${name})
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    tarnwick_unity(${target})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE tarnwick_warnings tarnwick_sanitizers)
    if(name IN_LIST TARNWICK_FUZZED_LIBRARIES)
      target_link_libraries(${target} PRIVATE tarnwick_fuzz_coverage)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

function(tarnwick_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  set(target tarnwick_${name}_tests)
  add_executable(${target} ${ARG_SOURCES})
  tarnwick_unity(${target})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main
                                          tarnwick_warnings tarnwick_sanitizers)
  target_link_options(${target} PRIVATE -rdynamic)
  # Tests on the shared test desktop (pointer, keyboard grabs, window stacking) must not overlap each
  # other; unit suites and tests on desktops of their own may run beside them.
  set(desktop_lock "")
  if("linux" IN_LIST ARG_LABELS OR "e2e" IN_LIST ARG_LABELS)
    set(desktop_lock RESOURCE_LOCK shared_test_desktop)
  endif()
  if(TARNWICK_WHOLE_UNIT_SUITES AND ARG_LABELS STREQUAL "unit")
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES LABELS unit)
  else()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${ARG_LABELS}" ${desktop_lock}
      DISCOVERY_TIMEOUT 60)
  endif()
  # `tarnwick_unit_tests` builds just what `ctest -L unit` runs (the sanitizer passes need no more).
  if("unit" IN_LIST ARG_LABELS)
    if(NOT TARGET tarnwick_unit_tests)
      add_custom_target(tarnwick_unit_tests)
    endif()
    add_dependencies(tarnwick_unit_tests ${target})
  endif()
endfunction()
