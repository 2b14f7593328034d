set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Fused multiply-add would make the same seed play differently from one processor to the next.
add_compile_options(-Wall -Wextra -Werror -Wimplicit-fallthrough -Wnon-virtual-dtor -Wno-missing-field-initializers
  -ffp-contract=off -pthread)
# The standard library's own stable_sort calls something that it has deprecated, and clang reports that to the caller.
add_compile_options(-Wno-deprecated-declarations)
# mold 1.10 can start the read-only-after-relocation range on a page that no segment maps, when thread-local data
# falls at a segment's end; the program then fails to start. Page-aligned segments avoid it.
add_link_options(-fuse-ld=mold -Wl,--as-needed -Wl,-z,separate-loadable-segments)

# ccache can only reuse objects built on a precompiled header if that header carries no time stamp.
add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ccache)
