# What differs between the compilers and systems HOV-480 can be built on: warnings, the
# linker's options, where the programs are put and how the libraries outside Qt are found.
# Debian with GCC or clang is the system built and tested here; Windows (MSVC) and macOS
# are kept possible (docs/architecture.md, "Other systems").

# Warnings per compiler. MSVC (and clang-cl) reads the sources as UTF-8 only when told: the
# Persian texts are UTF-8 literals.
function(hov_set_warnings)
  if(MSVC)
    add_compile_options(/W4 /utf-8 /permissive-)
    if(HOV_WERROR)
      add_compile_options(/WX)
    endif()
  else()
    add_compile_options(-Wall -Wextra -Wpedantic)
    if(HOV_WERROR)
      add_compile_options(-Werror)
    endif()
  endif()
  # Only the shared libraries a program really uses are loaded at its start. GNU ld, gold,
  # lld and MinGW know the option; Apple's linker and MSVC's do not.
  if(NOT MSVC AND NOT APPLE)
    add_link_options(-Wl,--as-needed)
  endif()
endfunction()

# Puts a target's program or module into dir under every generator. A multi-configuration
# generator (Visual Studio, Xcode, Ninja Multi-Config) adds a folder per configuration to
# a plain path, which would part the programs from the database files and skins beside
# them; a generator expression keeps it from doing so.
function(hov_output_to target dir)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "$<1:${dir}>"
    LIBRARY_OUTPUT_DIRECTORY "$<1:${dir}>")
endfunction()

# hov_find_library(<target> PACKAGE <name> [CONFIG] IMPORTED <package target>
#                  PKGCONFIG <module> [IF <condition variable>])
# Makes <target> (an interface of a fixed name, so the links read the same everywhere) stand
# for a library: found through its CMake package where the system has one (vcpkg, Homebrew,
# a Windows installer), else through pkg-config. The package is not asked when the
# variable named by IF is false.
function(hov_find_library target)
  cmake_parse_arguments(L "CONFIG" "PACKAGE;IMPORTED;PKGCONFIG;IF" "" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(ask TRUE)
  if(L_IF AND NOT ${L_IF})
    set(ask FALSE)
  endif()
  if(ask)
    if(L_CONFIG)
      find_package(${L_PACKAGE} CONFIG QUIET)
    else()
      find_package(${L_PACKAGE} QUIET)
    endif()
  endif()
  if(ask AND TARGET ${L_IMPORTED})
    target_link_libraries(${target} INTERFACE ${L_IMPORTED})
    message(STATUS "${target}: ${L_IMPORTED} (CMake package ${L_PACKAGE})")
    return()
  endif()
  find_package(PkgConfig)
  if(NOT PkgConfig_FOUND)
    message(FATAL_ERROR "${target}: neither the CMake package ${L_PACKAGE} nor pkg-config was found")
  endif()
  string(TOUPPER "${L_PKGCONFIG}" variable)
  string(MAKE_C_IDENTIFIER "HOV_PC_${variable}" variable)
  pkg_check_modules(${variable} REQUIRED IMPORTED_TARGET GLOBAL ${L_PKGCONFIG})
  target_link_libraries(${target} INTERFACE PkgConfig::${variable})
  message(STATUS "${target}: PkgConfig::${variable} (pkg-config ${L_PKGCONFIG})")
endfunction()
