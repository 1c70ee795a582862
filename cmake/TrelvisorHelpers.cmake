# Each library globs its own folder so that units can be added without touching shared build files.
# A folder without sources yet gets an interface library, so that targets can link it already.
# The headers are listed too: moc then sees a new class header in an existing build directory.
function(trelvisor_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB _hdrs CONFIGURE_DEPENDS ${dir}/*.h)
  if(_srcs)
    add_library(${name} STATIC ${_srcs} ${_hdrs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# One test program per folder; every *.cpp in it is a test source. Extra arguments are libraries to
# link; `PARTS n` splits its cases into n CTest tests.
#
# A test program starts once per part, not once per case: under the sanitizers and Qt a start costs
# more than most cases. GoogleTest deals the cases out to the parts in turn (its sharding), so the
# slow cases of a program land in different parts and CTest runs the parts side by side. A failing
# part shows its whole output, in which GoogleTest names each failed case; a part that ends in a
# crash also names the case during which it crashed and the cases after it that never ran
# (scripts/test-part.sh runs each part); scripts/test.sh ends by naming them all. One case
# alone runs as `build/test/tests/<program> --gtest_filter=Suite.Case`.
function(trelvisor_test name dir)
  cmake_parse_arguments(PARSE_ARGV 2 _t "" "PARTS" "")
  if(NOT _t_PARTS)
    set(_t_PARTS 1)
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${_t_UNPARSED_ARGUMENTS} test_common GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TRELVISOR_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/../shared/fixtures"
    TRELVISOR_BUILD_DIR="${PROJECT_BINARY_DIR}")
  math(EXPR _last "${_t_PARTS} - 1")
  foreach(_part RANGE ${_last})
    math(EXPR _shown "${_part} + 1")
    set(_test "${name}.${_shown}of${_t_PARTS}")
    add_test(NAME ${_test} COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-part.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${_test} PROPERTIES TIMEOUT 600
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${_t_PARTS};GTEST_SHARD_INDEX=${_part}")
  endforeach()
endfunction()
