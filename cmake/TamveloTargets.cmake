# Unity builds (TAMVELO_UNITY_BUILD) batch a target's sources into a few files. A source that
# includes the X11 headers stays alone: their macros (None, Bool, Status) would reach the
# sources after it.
function(tamvelo_unity_exclusions)
  foreach(source ${ARGN})
    if(source MATCHES "\\.cpp$")
      file(STRINGS ${source} x11_includes REGEX "#include <X11/" LIMIT_COUNT 1)
      if(x11_includes)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# One static library per module folder. Sources are picked up from the folder, so adding a
# file never means editing a build file.
function(tamvelo_add_module name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    # A module that has no code yet still takes part in the dependency graph.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    return()
  endif()
  tamvelo_unity_exclusions(${sources})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# A GoogleTest program runs as a few CTest tests, each a slice of its cases in one process
# (GoogleTest's sharding): a case per process would start Qt, and a backend gateway, for every
# case, which costs twenty times the tests themselves. Slices still run side by side. A slice
# prints only its failures; GTEST_FILTER picks cases, e.g. GTEST_FILTER='*Realtime*' ctest -R client.
function(tamvelo_add_test_slices target prefix slices)
  cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
  math(EXPR last "${slices} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${prefix}${number}of${slices})
    add_test(NAME ${test} COMMAND ${target})
    # A slice runs many cases: its own time limit, not the per-test default of the command line.
    set_tests_properties(${test} PROPERTIES TIMEOUT 1200 ${ARG_PROPERTIES})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                 GTEST_TOTAL_SHARDS=${slices} GTEST_SHARD_INDEX=${index} GTEST_BRIEF=1)
  endforeach()
endfunction()

# One GoogleTest program per test folder. Its tests are named TEST_PREFIX (or the program's
# name and a dot) and the slice, so that `ctest -R <prefix>` selects one program's tests.
# SLICES says how many processes share its cases (two unless given); PER_CASE gives each case
# a process of its own instead.
function(tamvelo_add_test_program name)
  cmake_parse_arguments(ARG "PER_CASE" "TEST_PREFIX;SLICES" "LIBS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE tamvelo_test_support ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  # Test files keep their own small helpers and case tables (often of the same names), so they
  # are compiled one by one. No precompiled header: with GCC, loading one of gtest, Qt and QCoro
  # (150 MB) costs each test file more than parsing the headers it includes itself.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  if(NOT ARG_TEST_PREFIX)
    set(ARG_TEST_PREFIX "${name}.")
  endif()
  if(ARG_PER_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         TEST_PREFIX "${ARG_TEST_PREFIX}" PROPERTIES ${ARG_PROPERTIES})
    return()
  endif()
  if(NOT ARG_SLICES)
    set(ARG_SLICES 2)
  endif()
  tamvelo_add_test_slices(${name} "${ARG_TEST_PREFIX}" ${ARG_SLICES} PROPERTIES ${ARG_PROPERTIES})
endfunction()
