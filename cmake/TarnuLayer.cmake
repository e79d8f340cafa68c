# tarnu_layer(<target> <folder> DEPS <libs...> [EXCLUDE <files...>])
# Builds every .cpp under <folder> (its subfolders included) into one static library named after the layer. A folder
# with no sources yet becomes an interface target, so the layers above it still link. A fuzzing
# build compiles a library only when a fuzz program needs it.
function(tarnu_layer target folder)
  cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
  set(only_when_needed "")
  if(TARNU_FUZZ)
    set(only_when_needed EXCLUDE_FROM_ALL)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(excluded IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${only_when_needed} ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  endif()
endfunction()

# tarnu_tests(<layer> [SERIAL] [OWN_DISPLAY] LIBS <libs...>): one GoogleTest program per test folder,
# labelled by layer (a parameterised case is named by its suite's name generator, not by the bytes
# of its value); SERIAL runs each of its tests with no other test beside it; OWN_DISPLAY runs each
# of its tests with an X server of its own (for programs whose tests open real windows).
function(tarnu_tests layer)
  cmake_parse_arguments(T "SERIAL;OWN_DISPLAY" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${layer}_tests ${sources})
  target_link_libraries(${layer}_tests PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${layer}_tests PRIVATE TARNU_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TARNU_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(T_OWN_DISPLAY)
    # CTest runs (and lists) each test through this launcher.
    set_target_properties(${layer}_tests PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/scripts/WithOwnDisplay.sh)
  endif()
  # What the programs under test cache (the application's text measurements, say) stays in the
  # build folder, away from the user's own cache.
  gtest_discover_tests(${layer}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${layer}
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/tests/cache"
    RUN_SERIAL ${T_SERIAL})
endfunction()

# tarnu_benchmark(<name> LIBS <libs...>): bench/<name>.cpp, or every .cpp in the folder bench/<name>/,
# as one Google Benchmark program.
function(tarnu_benchmark name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  else()
    set(sources ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE TARNU_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TARNU_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()
