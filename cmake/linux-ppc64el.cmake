# Linux on 64-bit little-endian POWER, for the linux-ppc64el preset; the shared part is linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(OILWEIGHT_TARGET_TRIPLET powerpc64le-linux-gnu)
set(OILWEIGHT_DEBIAN_ARCHITECTURE ppc64el)
set(OILWEIGHT_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
