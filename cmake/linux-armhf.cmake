# Linux on 32-bit ARM with hardware floating point (ARMv7, EABI), for the linux-armhf preset; the shared part is linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(OILWEIGHT_TARGET_TRIPLET arm-linux-gnueabihf)
set(OILWEIGHT_DEBIAN_ARCHITECTURE armhf)
set(OILWEIGHT_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
