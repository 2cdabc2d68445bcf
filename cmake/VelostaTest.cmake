# velosta_add_test(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value>] [LABELS <labels...>])
# One GoogleTest executable per test group; every TEST becomes its own CTest case. Each test finds the
# source and build folders in VELOSTA_SOURCE_DIR and VELOSTA_BUILD_DIR. The label "real-type" marks the
# groups whose results the host's real type (double or float) can change: the cs6 preset runs those.
include(GoogleTest)
function(velosta_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp TARGET_DIRECTORY ${name}
    PROPERTIES COMPILE_DEFINITIONS
    "VELOSTA_TEST_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\";VELOSTA_TEST_BUILD_DIR=\"${PROJECT_BINARY_DIR}\"")
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set(props WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  if(T_ENV OR T_LABELS)
    list(APPEND props PROPERTIES)
  endif()
  if(T_ENV)
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} ${props} DISCOVERY_TIMEOUT 60)
endfunction()
