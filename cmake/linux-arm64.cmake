# Linux on 64-bit ARM (AArch64), for the linux-arm64 preset; the shared part is linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(OILWEIGHT_TARGET_TRIPLET aarch64-linux-gnu)
set(OILWEIGHT_DEBIAN_ARCHITECTURE arm64)
set(OILWEIGHT_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
