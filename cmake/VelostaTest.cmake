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

# Every test program's environment (cmake/TestEnvironment.cpp), compiled once for the tree. It alone holds
# the folders of the checkout: a test program's definition of a folder or program of the tree reads it from
# the environment that this object sets (velosta_tree_paths), so that the objects of the tests are alike in
# every clone and ccache reuses them.
add_library(velosta_test_environment OBJECT ${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp)
target_compile_definitions(velosta_test_environment PRIVATE
  VELOSTA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VELOSTA_TEST_BUILD_DIR="${PROJECT_BINARY_DIR}")
target_include_directories(velosta_test_environment PRIVATE ${PROJECT_BINARY_DIR}/cmake)

# velosta_use_test_environment(<target>): a program that starts as a test program does.
function(velosta_use_test_environment target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:velosta_test_environment>)
  set_property(TARGET ${target} PROPERTY VELOSTA_TEST_ENVIRONMENT ON)
endfunction()

# The targets defined in a folder and its subfolders.
function(velosta_targets_under dir outName)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velosta_targets_under(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${outName} "${found}" PARENT_SCOPE)
endfunction()

# Called once every folder is read. A definition of a program with the test environment whose value is a
# folder or file of the checkout or its build (NAME="/…/checkout/…", or a program's $<TARGET_FILE:…>)
# becomes NAME=::std::getenv("VELOSTA_TREE_NAME"), and the test environment sets that variable to the value
# before any other initialisation of the program (TreePaths.inc).
function(velosta_tree_paths)
  # Every character that a regular expression reads, "[" and "]" among them, stands for itself.
  string(REGEX REPLACE "([][.+*?^$()|\\])" "\\\\\\1" tree "${PROJECT_SOURCE_DIR}")
  string(REGEX REPLACE "([][.+*?^$()|\\])" "\\\\\\1" build "${PROJECT_BINARY_DIR}")
  velosta_targets_under(${PROJECT_SOURCE_DIR} targets)
  set(table "")
  set(named "")
  foreach(t ${targets})
    get_target_property(own ${t} VELOSTA_TEST_ENVIRONMENT)
    get_target_property(defs ${t} COMPILE_DEFINITIONS)
    if(NOT own OR NOT defs)
      continue()
    endif()
    set(kept "")
    foreach(d ${defs})
      if(d MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"((${tree}|${build}|\\$<TARGET_FILE:)[^\"]*)\"$")
        set(name ${CMAKE_MATCH_1})
        set(value "${CMAKE_MATCH_2}")
        list(FIND named ${name} seen)
        if(seen LESS 0)
          list(APPEND named ${name})
          set(value_${name} "${value}")
          string(APPEND table "{\"VELOSTA_TREE_${name}\", \"${value}\"},\n")
        elseif(NOT value_${name} STREQUAL value)
          message(FATAL_ERROR "velosta_tree_paths: ${name} names two places, ${value_${name}} and ${value}")
        endif()
        list(APPEND kept "${name}=::std::getenv(\"VELOSTA_TREE_${name}\")")
      else()
        list(APPEND kept "${d}")
      endif()
    endforeach()
    set_property(TARGET ${t} PROPERTY COMPILE_DEFINITIONS "${kept}")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/cmake/TreePaths.inc CONTENT "${table}")
endfunction()

function(velosta_add_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  velosta_use_test_environment(${name})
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

# CI builds each of its trees once from nothing (VELOSTA_UNITY=ON in its presets, CMakePresets.json): a
# target's sources compiled in batches (a unity build) parse the headers they share, GoogleTest's and
# GoogleMock's above all, and emit the test framework's templates once a batch instead of once a file, which
# halves the test programs' compile. The batch files name their sources relative to themselves, so that they
# are alike in every clone and ccache reuses their objects (CMake's own unity build names them by absolute
# path). Files of one batch share a translation unit, so the file-local helpers of a target's files
# (constants, functions, fixtures in an anonymous namespace) each have a name of their own in the target, no
# file has a using-directive at namespace scope (scripts/check-format refuses one), and a file undefines the
# macros it defines. Day-to-day builds keep one file a translation unit, so that an edit recompiles one file.
option(VELOSTA_UNITY "Compile targets in batches of sources (a unity build), as CI does" OFF)
set(VELOSTA_UNITY_BATCH 8)
# Targets compiled a file at a time.
set(VELOSTA_UNITY_EXCEPT)
# Files compiled alone. The send-buffer test (plot_send_buffer_tests) brings a port layer of its own: the
# linker takes none of PortLayer.cpp only while the library's files that the test needs, and that need
# nothing of it, are objects of their own.
set(VELOSTA_UNITY_ALONE
  source/plot/PortLayer.cpp source/plot/SendBuffer.cpp source/plot/CommandTable.cpp source/plot/PlotFile.cpp
  source/plot/PlotterOrigin.cpp source/plot/FileDialogs.cpp source/plot/PlotUnits.cpp source/plot/SpoolFile.cpp
  source/plot/FileRecords.cpp)

# Called once every folder is read: each target's .cpp files of the checkout, but those listed, go into
# batch files under <build>/unity/<target>/, which the target compiles in their place.
function(velosta_unity_batches)
  if(NOT VELOSTA_UNITY)
    return()
  endif()
  velosta_targets_under(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR t IN_LIST VELOSTA_UNITY_EXCEPT)
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    set(batched "")
    foreach(source ${sources})
      if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${absolute})
      string(FIND "${absolute}" "${PROJECT_BINARY_DIR}/" inBuild)
      if(path MATCHES "^\\.\\./" OR inBuild EQUAL 0 OR path IN_LIST VELOSTA_UNITY_ALONE)
        continue()
      endif()
      list(APPEND batched ${absolute})
    endforeach()
    list(LENGTH batched count)
    if(count LESS 2)
      continue()
    endif()
    set(folder ${PROJECT_BINARY_DIR}/unity/${t})
    # GCC warns of a test fixture in an anonymous namespace of any file but the one compiled: in a batch
    # that is every file but the batch.
    target_compile_options(${t} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    set(batch 0)
    set(text "")
    set(inBatch 0)
    foreach(absolute ${batched})
      file(RELATIVE_PATH relative ${folder} ${absolute})
      string(APPEND text "#include \"${relative}\"\n")
      set_source_files_properties(${absolute} TARGET_DIRECTORY ${t} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR inBatch "${inBatch} + 1")
      if(inBatch EQUAL VELOSTA_UNITY_BATCH)
        velosta_unity_write(${folder}/batch${batch}.cpp "${text}")
        target_sources(${t} PRIVATE ${folder}/batch${batch}.cpp)
        math(EXPR batch "${batch} + 1")
        set(text "")
        set(inBatch 0)
      endif()
    endforeach()
    if(inBatch GREATER 0)
      velosta_unity_write(${folder}/batch${batch}.cpp "${text}")
      target_sources(${t} PRIVATE ${folder}/batch${batch}.cpp)
    endif()
  endforeach()
endfunction()

# Writes a batch file only when its text changes, so that a new configure does not recompile it.
function(velosta_unity_write file text)
  set(text "// Generated by the build: a batch of one target's sources (cmake/VelostaTest.cmake).\n${text}")
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()
