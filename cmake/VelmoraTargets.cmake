# Helpers that give every target of the project the same warnings, include root and
# sanitizer flags.

set(VELMORA_SOURCE_ROOT "${PROJECT_SOURCE_DIR}/src")

add_library(velmora_options INTERFACE)
target_compile_options(velmora_options INTERFACE -Wall -Wextra -Wpedantic)
target_include_directories(velmora_options INTERFACE "${VELMORA_SOURCE_ROOT}")
if(EMSCRIPTEN)
  # <coroutine> under the name the page's compiler gives it.
  target_include_directories(velmora_options INTERFACE "${VELMORA_SOURCE_ROOT}/engine/web/std-compat")
  target_compile_options(velmora_options INTERFACE -fcoroutines-ts)
endif()
if(VELMORA_SANITIZE)
  target_compile_options(velmora_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(velmora_options INTERFACE -fsanitize=address,undefined)
endif()

# velmora_library(<name> SOURCES ... [DEPENDS ...])
# One static library per layer, called velmora_<name>, with the alias velmora::<name>.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(velmora_${name} STATIC ${ARG_SOURCES})
  add_library(velmora::${name} ALIAS velmora_${name})
  target_link_libraries(velmora_${name} PUBLIC velmora_options ${ARG_DEPENDS})
endfunction()

# velmora_program(<name> SOURCES ... [DEPENDS ...])
function(velmora_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_options ${ARG_DEPENDS})
endfunction()

# velmora_test(<name> SOURCES ... [DEPENDS ...])
# A GoogleTest program whose cases CTest runs one by one. Tests run from the build
# folder with VELMORA_SOURCE_DIR and VELMORA_BINARY_DIR in the environment, so they can
# find the programs they start and the fixtures they read. Every test program sees the
# shared header-only helpers of tests/support (temporary folders, loopback servers).
function(velmora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_options ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
  target_compile_definitions(${name} PRIVATE
    VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
endfunction()

# velmora_benchmark(<name> SOURCES ... [DEPENDS ...])
function(velmora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_options ${ARG_DEPENDS} benchmark::benchmark)
endfunction()

# Adds every listed sub-folder that has a CMakeLists.txt, in the given order.
function(velmora_add_existing_subdirectories)
  foreach(folder ${ARGN})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt")
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()
