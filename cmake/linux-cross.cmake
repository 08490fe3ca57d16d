# What every Linux target of the linux-* presets shares; each target's own
# file names it and includes this one. Debian's cross compilers
# (g++-<triplet>) build for it, and qemu's user mode (qemu-user) runs its
# binaries here: CMake puts the emulator before a target binary that a test
# or gtest_discover_tests runs.
#
# qemu finds the target's loader and C library under /usr/<triplet>, where the
# cross compiler's own are. Its ncursesw is Debian's multiarch package
# (libncursesw6:<arch>, with the libc6:<arch> it depends on) in
# /usr/lib/<triplet>, which the host's /etc/ld.so.cache lists: the cross
# loader would take that multiarch C library from the cache, of another
# build than itself, and abort ("stack smashing detected"). The library path
# puts the cross compiler's C library first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${OILWEIGHT_TARGET_TRIPLET})

set(CMAKE_C_COMPILER ${OILWEIGHT_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${OILWEIGHT_TARGET_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${OILWEIGHT_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${OILWEIGHT_QEMU} -L /usr/${OILWEIGHT_TARGET_TRIPLET}
  -E LD_LIBRARY_PATH=/usr/${OILWEIGHT_TARGET_TRIPLET}/lib)
