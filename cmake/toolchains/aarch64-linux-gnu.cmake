# arm64 with Debian's cross compiler (g++-aarch64-linux-gnu) against the arm64 libraries that
# multiarch installs (libncurses-dev:arm64, libgtest-dev:arm64, ...; scripts/bootstrap matrix).
# No emulator here: the tests run where binfmt hands arm64 programs to qemu-user, so that the
# programs they start run as well (scripts/matrix registers it for its run).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The multiarch libraries live under /usr/lib/aarch64-linux-gnu, not under a sysroot of their
# own: no CMAKE_FIND_ROOT_PATH, which would hide them from FindCurses.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
