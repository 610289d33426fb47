# One target carries the language level and the warnings; every target links it.
add_library(crd_options INTERFACE)
target_compile_features(crd_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
if(MSVC)
    target_compile_options(crd_options INTERFACE /W4 /utf-8)
else()
    target_compile_options(crd_options INTERFACE -Wall -Wextra -Wpedantic)
endif()
