# Project-wide compile settings for our own targets: call vessa_target_settings(<target>).
function(vessa_target_settings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
  if(VESSA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports false positives inside the standard library's string code at -O2/-O3.
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# The sanitized build links the engine modules and the game as shared libraries: some thirty
# test programs each carrying their own copy of everything (with the sanitizers' data and full
# debug information, some 600 MB apiece) would fill a build machine's disk.
if(VESSA_SHARED)
  set(VESSA_LIBRARY_TYPE SHARED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
  set(VESSA_LIBRARY_TYPE STATIC)
endif()

if(VESSA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments everything it compiles, engine libraries included, so that
# libFuzzer sees the parsers' edges and the sanitizers see their memory; only the fuzz targets
# link libFuzzer's driver (fuzz/CMakeLists.txt).
if(VESSA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Shorthand for an engine module: vessa_engine_module(<name> DEPS <modules...> LIBS <libs...>)
function(vessa_engine_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(engine_${name} ${VESSA_LIBRARY_TYPE} ${sources})
  vessa_target_settings(engine_${name})
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(engine_${name} PUBLIC engine_${dep})
  endforeach()
  if(M_LIBS)
    target_link_libraries(engine_${name} PUBLIC ${M_LIBS})
  endif()
endfunction()

# A test executable registered with ctest: vessa_test(<name> LABEL <label> SOURCES ... LIBS ...)
function(vessa_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  vessa_target_settings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES LABELS ${T_LABEL}
    DISCOVERY_TIMEOUT 60)
endfunction()

# A benchmark executable that lands in <build>/bench/.
function(vessa_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  vessa_target_settings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
