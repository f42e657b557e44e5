# Precompiled headers: the test frameworks' and Qt's headers are most of what
# a test or a window file costs to compile. Each kind of header set is
# compiled once, by a small object library of its own, and every target of
# that kind reuses it (REUSE_FROM: the same flags, so one .gch serves all).
# Off with -DZENTAVO_PCH=OFF, e.g. to check that every file names its own
# includes.
option(ZENTAVO_PCH "Precompiled headers for the tests and the window" ON)

set(ZENTAVO_PCH_STD <string> <vector> <map> <memory> <filesystem> <thread> <chrono>
    <fstream> <algorithm> <functional> <atomic> <mutex>)

# zentavo_pch_source(kind HEADERS h... LIBS l... [MAIN]): the program
# zentavo_pch_<kind> whose one file compiles the set. It links what the
# reusing targets link, so that its flags and definitions are theirs (a
# precompiled header serves only a compile with the same flags; GCC says so
# under -Winvalid-pch, which our warnings make an error). MAIN: the file
# brings its own main (for a set without gtest_main).
function(zentavo_pch_source kind)
  cmake_parse_arguments(P "MAIN" "" "HEADERS;LIBS" ${ARGN})
  set(src ${CMAKE_BINARY_DIR}/pch/pch_${kind}.cpp)
  set(text "// Compiles the precompiled headers of kind ${kind}.\n")
  if(P_MAIN)
    string(APPEND text "int main() { return 0; }\n")
  endif()
  file(CONFIGURE OUTPUT ${src} CONTENT "${text}")
  add_executable(zentavo_pch_${kind} EXCLUDE_FROM_ALL ${src})
  target_link_libraries(zentavo_pch_${kind} PRIVATE ${P_LIBS})
  target_precompile_headers(zentavo_pch_${kind} PRIVATE ${P_HEADERS})
  zentavo_warnings(zentavo_pch_${kind})
endfunction()

# zentavo_use_pch(target kind): `target` reuses the set of `kind`.
function(zentavo_use_pch target kind)
  if(ZENTAVO_PCH AND TARGET zentavo_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM zentavo_pch_${kind})
  endif()
endfunction()

# zentavo_targets_below(dir out): every target defined in `dir` and below.
function(zentavo_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zentavo_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
