# Cross-build for 64-bit Arm Linux (the boards Velkor runs on) from Debian's packages:
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/Arm64Toolchain.cmake
# The compilers come from crossbuild-essential-arm64, the libraries from the :arm64 packages, which Debian
# installs beside the native ones under /usr/lib/aarch64-linux-gnu (scripts/setup.sh arm64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# pkg-config must see only the target's .pc files; the architecture-independent ones (glm) stay visible.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Lets the build list each test program's cases, and CTest run them, on this machine. The cross C
# library is found where Debian's multiarch layout puts it (/lib/ld-linux-aarch64.so.1), so no library
# prefix is given: one would mix two C libraries in one process.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
