# One target carries the language level and the warnings; every target links it.
add_library(crd_options INTERFACE)
target_compile_features(crd_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
if(MSVC)
    target_compile_options(crd_options INTERFACE /W4 /utf-8)
else()
    target_compile_options(crd_options INTERFACE -Wall -Wextra -Wpedantic)
endif()

# Two builds of the Windows program from one commit give the same bytes, wherever the clone is:
# source and build paths that __FILE__ or debug data would carry are written relative to them, and
# the PE header gets no link time (its checksum then follows from the content alone).
if(WIN32 AND NOT MSVC)
    add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
                        "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
    add_link_options(-Wl,--no-insert-timestamp)
endif()
