# velosta_add_test(<name> [SERIAL] SOURCES <files...> LIBS <targets...> [ENV <VAR=value>] [LABELS <labels...>])
# One GoogleTest executable per test group; every TEST becomes its own CTest case. Each test finds the
# source and build folders in VELOSTA_SOURCE_DIR and VELOSTA_BUILD_DIR, and runs with
# VELOSTA_LOOPBACK_ONLY=1. The label "real-type" marks the groups whose results the host's real type
# (double or float) can change: the cs6 preset runs those. SERIAL runs each test alone (tests that type
# through the display need its keyboard focus).
include(GoogleTest)

# Every test has a time-out of its own, so that a test that hangs (a modal box nobody presses, a peer that
# never answers) fails alone and by name within minutes instead of holding the whole run. Sanitized builds
# run several times slower: the limit grows with them, as the hang guards inside the tests do
# (VELOSTA_TIMEOUT_SCALE, 4 for the sanitizers unless set).
if(DEFINED ENV{VELOSTA_TIMEOUT_SCALE} AND "$ENV{VELOSTA_TIMEOUT_SCALE}" MATCHES "^[1-9][0-9]*$")
  set(VELOSTA_TEST_TIMEOUT_SCALE $ENV{VELOSTA_TIMEOUT_SCALE})
elseif(VELOSTA_SANITIZE)
  set(VELOSTA_TEST_TIMEOUT_SCALE 4)
else()
  set(VELOSTA_TEST_TIMEOUT_SCALE 1)
endif()
math(EXPR VELOSTA_TEST_TIMEOUT "120 * ${VELOSTA_TEST_TIMEOUT_SCALE}")

# velosta_test_timeout(<test>... [SECONDS n]): the time-out of tests added with add_test (n seconds before
# scaling; 120 unless given).
function(velosta_test_timeout)
  cmake_parse_arguments(T "" "SECONDS" "" ${ARGN})
  set(limit ${VELOSTA_TEST_TIMEOUT})
  if(T_SECONDS)
    math(EXPR limit "${T_SECONDS} * ${VELOSTA_TEST_TIMEOUT_SCALE}")
  endif()
  set_tests_properties(${T_UNPARSED_ARGUMENTS} PROPERTIES TIMEOUT ${limit})
endfunction()

# Every test is a process of its own, and a test program holds most of the tree: linked as a
# position-independent executable it carries about a million relative relocations (vtables, type
# information, the sanitizers' descriptions of every global) that the loader applies at every start, a
# third of a short test's time under the sanitizers. Test programs are not shipped: they are linked at a
# fixed address.
function(velosta_fixed_address_test target)
  target_link_options(${target} PRIVATE -no-pie)
endfunction()

# The tests' one way to choose the plotter model and command language (testing/settings/TestSettings.h).
add_library(velosta_test_settings INTERFACE)
target_include_directories(velosta_test_settings INTERFACE ${PROJECT_SOURCE_DIR}/testing/settings)
# What the tests that start programs share (testing/support/ChildProcesses.h).
add_library(velosta_test_support INTERFACE)
target_include_directories(velosta_test_support INTERFACE ${PROJECT_SOURCE_DIR}/testing/support)

function(velosta_add_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp TARGET_DIRECTORY ${name}
    PROPERTIES COMPILE_DEFINITIONS
    "VELOSTA_TEST_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\";VELOSTA_TEST_BUILD_DIR=\"${PROJECT_BINARY_DIR}\"")
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_link_libraries(${name} PRIVATE velosta_test_settings velosta_test_support)
  velosta_fixed_address_test(${name})
  set(props WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  list(APPEND props PROPERTIES TIMEOUT ${VELOSTA_TEST_TIMEOUT})
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} ${props} DISCOVERY_TIMEOUT 60)
  # No test sends network traffic outside 127.0.0.0/8: the port code refuses it under this variable.
  list(APPEND T_ENV VELOSTA_LOOPBACK_ONLY=1)
  # The discovery flattens the values of its PROPERTIES into one list, so a value that is itself a list (two
  # variables, two labels) would spill into property names. The list-valued properties are set by a file of
  # our own that CTest reads after the discovered tests.
  set(list_props ${CMAKE_CURRENT_BINARY_DIR}/${name}_list_properties.cmake)
  set(values "ENVIRONMENT [==[${T_ENV}]==]")
  if(T_LABELS)
    string(APPEND values " LABELS [==[${T_LABELS}]==]")
  endif()
  file(WRITE ${list_props}
    "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ${values})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${list_props})
endfunction()
