# 32-bit Windows, for the windows-x86 preset; the shared part is mingw-w64.cmake.
set(CMAKE_SYSTEM_PROCESSOR i686)
# Every operation rounded to its own type, as on every other target: the SSE2
# unit, not the x87's extended registers, which would round twice.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
