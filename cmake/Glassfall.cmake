# Build helpers shared by every folder.

# Flags for our own code only: third-party headers come in as system includes.
# No include folder here: each layer publishes its own (see gf_layer), so a file
# sees only the layers its library links.
add_library(gf_flags INTERFACE)
target_compile_options(gf_flags INTERFACE -Wall -Wextra -Werror -ffp-contract=off)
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
# Clang 14's UBSan function-type check cannot assemble some of our inline
# functions ("Cannot represent a difference across sections"); its other checks stay.
if(GLASSFALL_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(gf_flags INTERFACE -fno-sanitize=function)
endif()
# Coverage for libFuzzer in every library; the fuzz targets link its driver.
if(GLASSFALL_FUZZ)
  target_compile_options(gf_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Programs (tests, tools, the game's main) are mostly glue and test bodies:
# in the debug build they compile without optimisation, which halves their
# compile time; the libraries they call keep the preset's level.
function(gf_program_flags target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# gf_include_root(NAME DIRS...): a folder holding links to the source folders
# DIRS only. A target that adds it as include folder can write
# #include "DIR/..." for those folders and no others.
function(gf_include_root name)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(dir ${ARGN})
    if(NOT EXISTS ${root}/${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  set(gf_root_${name} ${root} PARENT_SCOPE)
endfunction()

# gf_layer(NAME DIRS dir... [FILES file...] [BELOW layer...] [LIBS lib...] [EXCLUDE file...]): one
# layer of the game, an OBJECT library of every .cpp below its folders DIRS (new files join
# without editing CMake) and of the named FILES. It links the layers BELOW it and third-party LIBS,
# and publishes an include root with its own folders, so code of a lower layer
# that includes this one fails to compile. Layers are OBJECT libraries because
# they register component types from static initialisers: every object file
# must reach the program (gf_link adds the objects of the layers below too).
function(gf_layer name)
  cmake_parse_arguments(L "" "" "DIRS;FILES;BELOW;LIBS;EXCLUDE" ${ARGN})
  list(TRANSFORM L_FILES PREPEND ${PROJECT_SOURCE_DIR}/)
  set(sources ${L_FILES})
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(file ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  gf_include_root(${name} ${L_DIRS})
  set(closure ${name})
  foreach(below ${L_BELOW})
    get_property(below_closure GLOBAL PROPERTY gf_closure_${below})
    list(APPEND closure ${below_closure})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY gf_closure_${name} ${closure})
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${gf_root_${name}})
    target_link_libraries(${name} INTERFACE gf_flags ${L_BELOW} ${L_LIBS})
    return()
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${gf_root_${name}})
  target_link_libraries(${name} PUBLIC gf_flags ${L_BELOW} ${L_LIBS})
  gf_precompile(${name})
endfunction()

# The heavy headers almost every file includes, parsed once per target.
function(gf_precompile target)
  target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <string> <vector> <memory> <functional> <map>
                            <algorithm> <unordered_map>)
endfunction()

# gf_link(TARGET LAYER...): links the object files of the named layers and of
# every layer below them (objects do not pass from one object library to the
# next on their own).
function(gf_link target)
  set(objects "")
  foreach(layer ${ARGN})
    get_property(closure GLOBAL PROPERTY gf_closure_${layer})
    if(closure)
      list(APPEND objects ${closure})
    else()
      list(APPEND objects ${layer})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES objects)
  target_link_libraries(${target} PRIVATE ${objects})
endfunction()

# gf_test(NAME DIR LAYER...): one GoogleTest program of every .cpp in DIR,
# linked with the named layers (and those below them).
function(gf_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  gf_link(${name} ${ARGN})
  gf_precompile(${name})
  gf_program_flags(${name})
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  target_link_libraries(${name} PRIVATE gf_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  # NO_PRETTY_VALUES: a case is named by its own name or index, not by a dump of
  # its parameter's bytes.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "GLASSFALL_CONTENT=${PROJECT_SOURCE_DIR}/content"
                       DISCOVERY_TIMEOUT 60)
endfunction()

# mold links our large test programs several times faster than ld.bfd;
# scripts/deps installs it, and a by-hand build without it uses the default.
find_program(GLASSFALL_MOLD mold)
if(GLASSFALL_MOLD)
  target_link_options(gf_flags INTERFACE -fuse-ld=mold)
endif()
