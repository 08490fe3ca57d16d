# ncursesw and tinfo as static libraries, for a build whose programs link
# everything in (OILWEIGHT_STATIC): the target static_ncursesw.
#
# They are Debian's libncurses-dev's. The build machine's own is installed
# with the headers; another target's is only unpacked into the build tree,
# at the build machine's version (the headers are the same for every
# architecture): installing it would bring the target's whole C library
# development chain, which Debian's mirror does not always have in the
# host's versions (platform/CMakeLists.txt).
set(static_ncursesw_dir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
if(CMAKE_CROSSCOMPILING AND NOT EXISTS ${static_ncursesw_dir}/libncursesw.a)
  set(unpacked ${PROJECT_BINARY_DIR}/static-ncursesw)
  set(static_ncursesw_dir ${unpacked}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
  if(NOT EXISTS ${static_ncursesw_dir}/libncursesw.a)
    execute_process(COMMAND dpkg-query -W -f=\${Version} libncurses-dev OUTPUT_VARIABLE version
      COMMAND_ERROR_IS_FATAL ANY)
    file(MAKE_DIRECTORY ${unpacked})
    execute_process(COMMAND apt-get download -q libncurses-dev:${OILWEIGHT_DEBIAN_ARCHITECTURE}=${version}
      WORKING_DIRECTORY ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB package ${unpacked}/libncurses-dev_*.deb)
    execute_process(COMMAND dpkg-deb -x ${package} ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
find_library(STATIC_NCURSESW NAMES libncursesw.a PATHS ${static_ncursesw_dir} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  REQUIRED)
find_library(STATIC_TINFO NAMES libtinfo.a PATHS ${static_ncursesw_dir} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(static_ncursesw INTERFACE)
# What ncursesw's pkg-config file gives its users.
target_compile_definitions(static_ncursesw INTERFACE _DEFAULT_SOURCE _XOPEN_SOURCE=600)
target_link_libraries(static_ncursesw INTERFACE ${STATIC_NCURSESW} ${STATIC_TINFO})
