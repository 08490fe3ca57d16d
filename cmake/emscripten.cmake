# WebAssembly with Emscripten (Debian's emscripten), for the wasm preset: the
# programs are linked as JavaScript files that load their WebAssembly module,
# run by node or in a page. Emscripten's own CMake platform file sets the
# compilers (em++), the system (Emscripten), the .js suffix of programs and
# node as the emulator that runs them for tests; this file only finds it.
find_program(OILWEIGHT_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${OILWEIGHT_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
# Debian's emscripten links with JavaScript tools of its own whose modules
# (acorn) are Debian's node packages in /usr/share/nodejs, where Debian's
# node looks for them; a node from elsewhere does not, unless told.
if(IS_DIRECTORY /usr/share/nodejs)
  set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endif()
