# A big-endian CPU (s390x) with Debian's cross compiler and the C library that comes with it
# (/usr/s390x-linux-gnu): multiarch cannot be counted on for s390x, whose C library may lag
# the machine's by a point release. So only the parts that need no other library are built
# (MOX_PURE_ONLY), GoogleTest from its source, and the tests run in qemu-user directly.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Linked statically, the tests need no -L for the emulator, which would also turn the
# tests' own paths into paths under that folder (a drive mapped to / found no /tmp there).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x-static)
set(MOX_PURE_ONLY ON CACHE BOOL "" FORCE)
set(MOX_GTEST_SOURCE /usr/src/googletest CACHE PATH "" FORCE)
