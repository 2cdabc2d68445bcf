# velosta_add_test(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# One GoogleTest executable per test group; every TEST becomes its own CTest case.
include(GoogleTest)
function(velosta_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # A list of variables must reach the test properties with its separators escaped.
  set(test_env "VELOSTA_BUILD_DIR=${CMAKE_BINARY_DIR}" "VELOSTA_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${T_ENV})
  list(JOIN test_env "\\;" test_env)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${test_env}"
    DISCOVERY_TIMEOUT 60)
endfunction()
