# Compiler and linker settings shared by every target of both trees.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# Several checkouts of the sources (and the three trees) share one compiler cache when ccache is installed.
find_program(KESTRO_CCACHE ccache)
if(KESTRO_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KESTRO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KESTRO_CCACHE})
endif()

# Unicode Win32, Windows 7 API level.
add_compile_definitions(UNICODE _UNICODE WINVER=0x0601 _WIN32_WINNT=0x0601)
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# A pointer squeezed into a smaller integer, or an integer widened into a pointer, works in one bitness only:
# both trees refuse it (the 64-bit tree also fails on any truncating pointer cast in C++).
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Werror=int-to-pointer-cast>
                    $<$<COMPILE_LANGUAGE:C>:-Werror=pointer-to-int-cast>)

# The programs ship without MinGW's runtime DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)
# Linked programs keep their symbols but not the debug sections: with the runtime linked in statically, each test
# program would otherwise carry tens of megabytes of them, and the trees would fill a small build disk.
add_link_options(-Wl,--strip-debug)

# The shipped program folder: Kestro.exe, skin\, DefaultData\, SDK\, Font\ and Pyrelt.exe beside it.
# Both trees assemble into the same folder.
if(NOT KESTRO_DIST_DIR)
  set(KESTRO_DIST_DIR ${CMAKE_BINARY_DIR}/../dist)
endif()
get_filename_component(KESTRO_DIST_DIR ${KESTRO_DIST_DIR} ABSOLUTE)
file(MAKE_DIRECTORY ${KESTRO_DIST_DIR})

# Windows form of a Linux path as Wine sees it (drive Z: is the Linux root).
function(kestro_wine_path out path)
  string(REPLACE "/" "\\" win "${path}")
  set(${out} "Z:${win}" PARENT_SCOPE)
endfunction()

# A Unicode GUI program (wWinMain).
function(kestro_gui_program target)
  target_link_options(${target} PRIVATE -municode -mwindows)
endfunction()
