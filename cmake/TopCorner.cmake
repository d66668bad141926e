# One static library per source folder; its sources are every .cpp below it.
function(tc_library name dirs)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  set(srcs "")
  foreach(dir ${dirs})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # A folder not written yet is a header-only face.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# One test executable per test folder; every .cpp below it is linked in.
# LABELS: "unit" tests also run under the sanitizers in CI.
# GROUPED: gtest filters whose cases run as one ctest test each, in one process
# (window tests: one GL context per API instead of one per case).
function(tc_test name dir)
  cmake_parse_arguments(A "" "" "DEPS;LABELS;GROUPED" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    TC_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TC_BUILD_DIR="${PROJECT_BINARY_DIR}")
  set(filter "")
  if(A_GROUPED)
    list(JOIN A_GROUPED ":" grouped)
    set(filter TEST_FILTER "-${grouped}")
    foreach(group ${A_GROUPED})
      add_test(NAME "${name}:${group}" COMMAND ${name} "--gtest_filter=${group}"
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
      set_tests_properties("${name}:${group}" PROPERTIES LABELS "${A_LABELS}")
    endforeach()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${filter}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES LABELS "${A_LABELS}")
endfunction()
include(GoogleTest)
