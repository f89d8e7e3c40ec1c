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

# A test, benchmark or their support library that starts a program of this build: the
# program's path as the macro `macro`, and the program made before whatever links the target.
# Not add_dependencies: ninja would then compile none of the target's sources before the
# program is linked, which chains the application's build ahead of its biggest tests.
function(tamvelo_starts_program target macro program)
  target_compile_definitions(${target} PRIVATE ${macro}="$<TARGET_FILE:${program}>")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_DEPENDS $<TARGET_FILE:${program}>)
  else()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${program}>)
  endif()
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

# How test programs compile. Most of a test file's compile time goes to the gtest, Qt and QCoro
# headers and the templates they instantiate, so with unity builds a program's test files are
# compiled as one file (or in batches of TAMVELO_TEST_UNITY_BATCH_SIZE), and without
# optimisation, which the tests do not need (the libraries under test keep the build type's).
# Sources named after KEEP_OPTIMISED (library sources compiled into the program) keep it too.
# Rule: the file-local helpers of the test files of one program (anonymous namespace or static:
# functions, case tables, fixtures' helper types) need distinct names within that program, and
# no test file may `using namespace` what another one declares; scripts/unity-clashes lists the
# names that break this. No precompiled header:
# a program is one or a few files, each parsing its headers once anyway.
set(TAMVELO_TEST_UNITY_BATCH_SIZE 0 CACHE STRING "Test files per unity batch of a test program (0: all)")
function(tamvelo_test_compile_settings target)
  cmake_parse_arguments(ARG "" "" "KEEP_OPTIMISED" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${TAMVELO_TEST_UNITY_BATCH_SIZE})
  # Test data builds records positionally and leaves the optional fields at their defaults.
  target_compile_options(${target} PRIVATE -O0 -Wno-missing-field-initializers)
  if(ARG_KEEP_OPTIMISED)
    tamvelo_keep_optimised(${ARG_KEEP_OPTIMISED})
  endif()
endfunction()

# Library sources that a test program compiles itself keep the build type's optimisation
# (their own option comes after the program's -O0; they leave the unity batches).
function(tamvelo_keep_optimised)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  string(REGEX MATCH "-O[0-9sgz]*" optimisation "${CMAKE_CXX_FLAGS_${config}}")
  if(optimisation)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS ${optimisation})
  endif()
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
  # Batched test files share one translation unit: their file-local helpers need distinct names
  # within the program (see tamvelo_test_compile_settings).
  tamvelo_unity_exclusions(${sources})
  tamvelo_test_compile_settings(${name})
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
