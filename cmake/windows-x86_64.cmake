# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads), linked statically so that the
# executables need no DLL beside them. EMBERKEEP_WINDOWS_SYSROOT names the folder the libraries were installed
# into (scripts/build-windows-sysroot); without it only the toolchain's own libraries are found.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-ranlib CACHE FILEPATH "")

if(NOT EMBERKEEP_WINDOWS_SYSROOT AND DEFINED ENV{EMBERKEEP_WINDOWS_SYSROOT})
  set(EMBERKEEP_WINDOWS_SYSROOT $ENV{EMBERKEEP_WINDOWS_SYSROOT})
endif()
# try_compile projects see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EMBERKEEP_WINDOWS_SYSROOT)

set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${EMBERKEEP_WINDOWS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${EMBERKEEP_WINDOWS_SYSROOT}/lib/pkgconfig:${EMBERKEEP_WINDOWS_SYSROOT}/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# -static: no libstdc++/libgcc/winpthread DLLs beside the executable. With -std=c++23 and -static, g++ 12 finds
# std::type_info::operator== both inline in the objects and in libstdc++.a; both copies are the same code.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--allow-multiple-definition")
