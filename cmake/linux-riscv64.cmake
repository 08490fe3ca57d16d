# Linux on 64-bit RISC-V, for the linux-riscv64 preset; the shared part is linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(OILWEIGHT_TARGET_TRIPLET riscv64-linux-gnu)
set(OILWEIGHT_DEBIAN_ARCHITECTURE riscv64)
set(OILWEIGHT_QEMU qemu-riscv64)
# Debian 12's mirror has no riscv64 packages to add by multiarch: no ncursesw
# (tamrel is built for plain streams only) and no libc6:riscv64 for the
# Debian package's dependencies to be read from.
set(OILWEIGHT_TARGET_MULTIARCH OFF)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
