# Linux on IBM Z (s390x), 64-bit big-endian, for the linux-s390x preset; the shared part is linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(OILWEIGHT_TARGET_TRIPLET s390x-linux-gnu)
set(OILWEIGHT_DEBIAN_ARCHITECTURE s390x)
set(OILWEIGHT_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
