# One folder is one target, built from the .cpp files that lie directly in it.
include(GoogleTest)

# Adds each subfolder of `parent` that has a CMakeLists.txt.
function(emberkeep_add_subfolders parent)
  file(GLOB lists CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# emberkeep_library(<name> [PUBLIC <libraries>] [PRIVATE <libraries>])
# Headers are included by their path below src/ (test helpers: below tests/).
function(emberkeep_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
  file(GLOB sources CONFIGURE_DEPENDS *.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# emberkeep_tests(<name> <libraries>)
# Each test runs in a process of its own. Suites whose name ends in "Slow" wait out real time limits and
# carry the label "slow" (skip them with `ctest -LE slow`).
function(emberkeep_tests name)
  file(GLOB sources CONFIGURE_DEPENDS *.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  set(options DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  gtest_discover_tests(${name} ${options} TEST_FILTER "-*Slow.*" PROPERTIES TIMEOUT 120)
  gtest_discover_tests(${name} ${options} TEST_FILTER "*Slow.*" PROPERTIES TIMEOUT 180 LABELS slow)
endfunction()

# emberkeep_benchmark(<name> <libraries>): the executable is build/bench/<name>.
function(emberkeep_benchmark name)
  file(GLOB sources CONFIGURE_DEPENDS *.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
