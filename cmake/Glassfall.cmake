# Build helpers shared by every folder.

# Flags for our own code only: third-party headers come in as system includes.
add_library(gf_flags INTERFACE)
target_compile_options(gf_flags INTERFACE -Wall -Wextra -Werror -ffp-contract=off)
target_include_directories(gf_flags INTERFACE ${PROJECT_SOURCE_DIR})
# g++ 12 reports false array-bounds and string overflow and overlap warnings inside the
# standard library's own inlined code at -O2; they would fail the build as errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(gf_flags INTERFACE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
endif()
if(GLASSFALL_SANITIZE)
  target_compile_options(gf_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                            -fno-sanitize-recover=undefined)
  target_link_options(gf_flags INTERFACE -fsanitize=address,undefined)
endif()

# gf_library(NAME DIRS DEPS...): a static library of every .cpp below the
# folders DIRS (a ;-list; new files join without editing CMake). Libraries that
# register component types must keep every object file, so libraries are
# OBJECT libraries that executables link directly (see gf_link).
function(gf_library name dirs)
  set(sources "")
  foreach(dir ${dirs})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE gf_flags ${ARGN})
    return()
  endif()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PUBLIC gf_flags ${ARGN})
  gf_precompile(${name})
endfunction()

# The heavy headers almost every file includes, parsed once per target.
function(gf_precompile target)
  target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <string> <vector> <memory> <functional> <map>
                            <algorithm> <unordered_map>)
endfunction()

# gf_link(TARGET LIBS...): links the object files of our libraries directly
# (each must be named: objects do not pass through other object libraries).
function(gf_link target)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# gf_test(NAME DIR LIBS...): one GoogleTest program of every .cpp in DIR.
function(gf_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  gf_link(${name} ${ARGN})
  gf_precompile(${name})
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  target_link_libraries(${name} PRIVATE gf_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "GLASSFALL_CONTENT=${PROJECT_SOURCE_DIR}/content"
                       DISCOVERY_TIMEOUT 60)
endfunction()
