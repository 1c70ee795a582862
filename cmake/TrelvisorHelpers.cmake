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

# One test program per folder; every *.cpp in it is a test source. Tests are registered one by one
# so that CTest reports each case. Extra arguments are libraries to link.
function(trelvisor_test name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} test_common GTest::gtest GTest::gmock)
  # Each case runs in a process of its own, some seven hundred starts a run: a test program that is
  # not position-independent leaves the loader far fewer relocations to apply (and pages to touch)
  # at each start. The programs themselves stay position-independent.
  target_link_options(${name} PRIVATE -no-pie)
  target_compile_definitions(${name} PRIVATE
    TRELVISOR_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/../shared/fixtures"
    TRELVISOR_BUILD_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
