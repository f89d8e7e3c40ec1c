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
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# One GoogleTest program per test folder, run by CTest. Tests are listed when CTest runs,
# not at build time, so a build never starts a Qt application.
function(tamvelo_add_test_program name)
  cmake_parse_arguments(ARG "" "PREFIX;TEST_PREFIX" "LIBS;PROPERTIES" ${ARGN})
  if(ARG_TEST_PREFIX)
    set(ARG_PREFIX "${ARG_TEST_PREFIX}")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE tamvelo_test_support ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  # PREFIX puts the program's own word before every test name, so "ctest -R <word>" finds them.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       TEST_PREFIX "${ARG_PREFIX}" PROPERTIES ${ARG_PROPERTIES})
endfunction()
