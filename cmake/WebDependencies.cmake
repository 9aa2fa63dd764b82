# The packages of the page's build (emcmake, Debian's emscripten). Only header-only libraries
# from Debian reach the page: each gets an include folder of its own holding a link to its
# Debian folder, so the compiler never sees the rest of the host's /usr/include.
set(VELMORA_WEB_HEADERS "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${VELMORA_WEB_HEADERS}")

# velmora_web_header_library(<target> <folder or file under /usr/include> [DEFINES ...])
function(velmora_web_header_library target entry)
  cmake_parse_arguments(ARG "" "" "DEFINES" ${ARGN})
  if(NOT EXISTS "/usr/include/${entry}")
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/install-deps.sh")
  endif()
  string(MAKE_C_IDENTIFIER "${target}" folder)
  set(root "${VELMORA_WEB_HEADERS}/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "/usr/include/${entry}" "${root}/${entry}" SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE "${root}")
  if(ARG_DEFINES)
    target_compile_definitions(${target} INTERFACE ${ARG_DEFINES})
  endif()
endfunction()

velmora_web_header_library(nlohmann_json::nlohmann_json nlohmann)
velmora_web_header_library(fmt::fmt fmt DEFINES FMT_HEADER_ONLY)
velmora_web_header_library(tomlplusplus::tomlplusplus toml++)
velmora_web_header_library(PkgConfig::STB stb)
# The page runs on the browser's main thread: no threads are started in it.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
