# The Windows x64 build, cross-compiled with MinGW-w64 (toolchain: tools/windows/mingw-w64-x86_64.cmake).
# Included from the top-level CMakeLists.txt in the one place where the platforms part; sets the same
# BROLT2_PLATFORM_* variables as the Linux branch there.

include(ExternalProject)

#==============================================================================
# libpng and libjpeg-turbo: Debian's JUCE leaves JUCE's own copies out and uses the system's, which a Windows
# build does not have. Built static from the release sources kept in tools/windows/third_party/, in the build folder.
set(BROLT2_WINDOWS_DEPS "${CMAKE_BINARY_DIR}/windows-deps")
file(MAKE_DIRECTORY "${BROLT2_WINDOWS_DEPS}/include")
set(BROLT2_MINGW_ROOT "/usr/${BROLT2_MINGW_TRIPLE}")

set(brolt2_dep_args
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/tools/windows/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${BROLT2_WINDOWS_DEPS}
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    # Their CMake files predate the policies that Ninja's byproduct checks follow.
    -DCMAKE_POLICY_DEFAULT_CMP0058=NEW)

ExternalProject_Add(brolt2_libpng
    URL "${CMAKE_SOURCE_DIR}/tools/windows/third_party/libpng/libpng1.6_1.6.39.orig.tar.gz"
    URL_HASH SHA256=a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441
    DOWNLOAD_EXTRACT_TIMESTAMP TRUE
    PREFIX "${CMAKE_BINARY_DIR}/windows-deps-build/libpng"
    PATCH_COMMAND ${CMAKE_COMMAND}
        -DDEBIAN_TARBALL=${CMAKE_SOURCE_DIR}/tools/windows/third_party/libpng/libpng1.6_1.6.39-2+deb12u5.debian.tar.xz
        "-DSKIP=libpng-config.patch;CVE-2026-33416-regression-fix-test.patch"
        -P "${CMAKE_SOURCE_DIR}/tools/windows/ApplyDebianPatches.cmake"
    CMAKE_ARGS ${brolt2_dep_args}
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
        -DZLIB_LIBRARY=${BROLT2_MINGW_ROOT}/lib/libz.a -DZLIB_INCLUDE_DIR=${BROLT2_MINGW_ROOT}/include
    BUILD_BYPRODUCTS "${BROLT2_WINDOWS_DEPS}/lib/libpng16.a")

# JUCE's loader defines JPEG_INTERNALS, which needs jpegint.h beside the public headers, and includes
# jpeglib.h in a namespace of its own (see JpegConfigForJuce.cmake).
ExternalProject_Add(brolt2_libjpeg
    URL "${CMAKE_SOURCE_DIR}/tools/windows/third_party/libjpeg-turbo/libjpeg-turbo_2.1.5.orig.tar.gz"
    URL_HASH SHA256=254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c
    DOWNLOAD_EXTRACT_TIMESTAMP TRUE
    PREFIX "${CMAKE_BINARY_DIR}/windows-deps-build/libjpeg-turbo"
    CMAKE_ARGS ${brolt2_dep_args}
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    # The library alone, without the command-line programs.
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static
    INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory "${BROLT2_WINDOWS_DEPS}/lib"
        COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libjpeg.a "${BROLT2_WINDOWS_DEPS}/lib/"
        COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/jconfig.h <SOURCE_DIR>/jpeglib.h <SOURCE_DIR>/jmorecfg.h
                <SOURCE_DIR>/jerror.h <SOURCE_DIR>/jpegint.h "${BROLT2_WINDOWS_DEPS}/include/"
        COMMAND ${CMAKE_COMMAND} -DJCONFIG=${BROLT2_WINDOWS_DEPS}/include/jconfig.h
                -P "${CMAKE_SOURCE_DIR}/tools/windows/JpegConfigForJuce.cmake"
    BUILD_BYPRODUCTS "${BROLT2_WINDOWS_DEPS}/lib/libjpeg.a")

foreach(lib png jpeg)
    add_library(brolt2_${lib} STATIC IMPORTED)
    add_dependencies(brolt2_${lib} brolt2_lib${lib})
    set_target_properties(brolt2_${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${BROLT2_WINDOWS_DEPS}/include")
endforeach()
set_target_properties(brolt2_png PROPERTIES IMPORTED_LOCATION "${BROLT2_WINDOWS_DEPS}/lib/libpng16.a")
set_target_properties(brolt2_jpeg PROPERTIES IMPORTED_LOCATION "${BROLT2_WINDOWS_DEPS}/lib/libjpeg.a")

#==============================================================================
# JUCE talks to the network through WinINet on Windows. Under MinGW JUCE 7 draws text through GDI, not
# DirectWrite (it turns DirectWrite off there itself, with a warning): said here, without the warning. Embedded
# fonts go through GDI in any case, and are measured as on Linux (framework/compat/PortableTypeface).
set(BROLT2_PLATFORM_DEFINITIONS JUCE_USE_CURL=0 JUCE_USE_DIRECTWRITE=0)
set(BROLT2_PLATFORM_LIBRARIES brolt2_png brolt2_jpeg z)
set(BROLT2_PLATFORM_TOOL_LIBRARIES)
# Everything is linked statically, the compiler's runtime and winpthread included, so the plug-in's DLL needs
# nothing beside Windows' own DLLs; -static also makes -lz take the static libz.a of libz-mingw-w64-dev. A
# Release build drops the symbol tables (a DLL of 9 MB instead of 15).
add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
# An optimised caller may keep values in registers that its callee, as compiled beside it, leaves alone
# (GCC's inter-procedural register allocation). Inline functions and template instances are compiled once
# per unit and the linker keeps one copy, possibly one compiled with other options (the tests' -O1) or
# other inlining: the caller then loses its values. On Linux the shared code is position-independent, and
# GCC makes no such assumption about functions that may be replaced; here it is told not to.
add_compile_options(-fno-ipa-ra)

#==============================================================================
# Tests run under Wine (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR): GoogleTest is built here from Debian's
# sources, and tests are listed when ctest runs, not after the build, so that building needs no Wine prefix.
# The tests run as Windows programs, which see the build machine's root folder as drive Z: (Wine's default).
# The real-time tests count the mutexes of std::mutex (winpthreads, linked in) through the linker.
set(BROLT2_TEST_DISCOVERY_MODE PRE_TEST)
# A Windows program takes seconds to start under Wine (the test main gives each a desktop of its own): the
# tests of an executable run in this many processes, not one each.
set(BROLT2_TEST_PROCESSES 4)
set(BROLT2_TEST_SUITES unit host realtime)
set(BROLT2_REALTIME_TEST_LIBRARIES -Wl,--wrap=pthread_mutex_lock)
set(BROLT2_BUILD_TOOLS OFF)
set(BROLT2_VST3_HOST_PATH "Z:${BROLT2_VST3_BUNDLE}/Contents/x86_64-win/Brolt2.vst3")
set(BROLT2_TEST_ARTEFACTS_PATH "Z:${CMAKE_BINARY_DIR}/test-artefacts")

if(BROLT2_BUILD_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

    # The plug-in's DLL may import only Windows' own DLLs: a host on a user's machine has nothing else to give.
    enable_testing()
    add_test(NAME WindowsBundle.ImportsOnlyWindowsSystemDlls
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${BROLT2_MINGW_TRIPLE}-objdump
                     "-DBINARY=${BROLT2_VST3_BUNDLE}/Contents/x86_64-win/Brolt2.vst3"
                     -P "${CMAKE_SOURCE_DIR}/tools/windows/CheckDllImports.cmake")
endif()
