# The warnings every project file is built with. Headers of the system, Qt
# and the test libraries come in through -isystem (imported targets), so
# they are not held to them. With TOLV_WERROR (test.sh sets it) a warning in
# a project file fails the build.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
option(TOLV_WERROR "Fail the build on a warning in a project file" OFF)
if(TOLV_WERROR)
  add_compile_options(-Werror)
endif()
# GCC 12 at -O3 (the Release build) inlines std::string's insertion at the
# front ("F" + number, text.insert(0, " ")) and reports the copy inside the
# library's header as overlapping, which it cannot be: a false report of
# that compiler's library, turned off for it alone. It is not one file's:
# the idiom is everywhere, and the Release build reports it in ten files
# of the libraries, the tests and the benchmarks (none at -O2).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
