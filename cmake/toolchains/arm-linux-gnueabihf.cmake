# 32-bit ARM (armhf: unsigned char, 32-bit size_t and, on Debian 12, a 32-bit time_t by
# default) with Debian's cross compiler (g++-arm-linux-gnueabihf) against the armhf libraries
# that multiarch installs. As for arm64, binfmt runs the tests (scripts/matrix).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
