# qv_library(<target> <folder> [SOURCES_DIR <dir>] [DEPENDS <targets>...]
#            [PRIVATE <targets>...] [EXCLUDE <folders>...] [NEVER <targets>...])
#
# Builds every .cpp below <folder> into the static library <target>. Its headers are
# reachable as "<folder>/..." only for targets that link it: each library gets its own
# include root in the build tree holding a single link to its folder, so including a
# header of a library one does not depend on fails to compile. DEPENDS are linked publicly
# (their headers reach whoever links <target>), PRIVATE ones for <target>'s own files only.
# The layering check (cmake/CheckLayering.cmake) holds each library to including exactly
# the libraries it names here, and fails when it reaches one of the NEVER libraries, directly
# or through the libraries it links.
function(qv_library target folder)
  cmake_parse_arguments(ARG "" "SOURCES_DIR" "DEPENDS;PRIVATE;EXCLUDE;NEVER" ${ARGN})
  qv_layer(${target} ${folder} DEPENDS ${ARG_DEPENDS} ${ARG_PRIVATE} EXCLUDE ${ARG_EXCLUDE}
           NEVER ${ARG_NEVER})
  set(src_dir ${CMAKE_SOURCE_DIR}/${folder})
  if(ARG_SOURCES_DIR)
    set(src_dir ${ARG_SOURCES_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${src_dir}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${excluded}/")
  endforeach()
  qv_make_include_root(${target} ${folder} include_root)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${include_root})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${include_root})
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# qv_include_root(<target> <folder>)
#
# Gives a program the same include root a library has: "<folder>/..." and nothing else of
# the source tree.
function(qv_include_root target folder)
  qv_make_include_root(${target} ${folder} include_root)
  target_include_directories(${target} PRIVATE ${include_root})
endfunction()

# qv_make_include_root(<target> <folder> <out-var>)
#
# Makes <target>'s include root in the build tree, a folder holding a single link to
# <folder>, and sets <out-var> to its path.
function(qv_make_include_root target folder out_var)
  set(include_root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${include_root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${include_root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${include_root}/${folder} SYMBOLIC)
  endif()
  set(${out_var} ${include_root} PARENT_SCOPE)
endfunction()

# qv_layer(<target> <folder> [DEPENDS <targets>...] [EXCLUDE <folders>...] [MEMBERS <targets>...]
#          [NEVER <targets>...])
#
# Records what the layering check holds <target> to: the files below <folder> (less the
# EXCLUDE folders) may include headers of <target> itself and of the libraries in DEPENDS,
# and every library of ours in DEPENDS must be included by one of them. A target with
# MEMBERS has no files of its own and stands for its members (the whole engine, qv_pdf).
# NEVER names libraries <target> must not reach, directly or through any library it links.
function(qv_layer target folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE;MEMBERS;NEVER" ${ARGN})
  list(JOIN ARG_DEPENDS "," depends)
  list(JOIN ARG_EXCLUDE "," exclude)
  list(JOIN ARG_MEMBERS "," members)
  list(JOIN ARG_NEVER "," never)
  set_property(GLOBAL APPEND PROPERTY QV_LAYERS
               "${target}|${folder}|${depends}|${exclude}|${members}|${never}")
endfunction()

# qv_layering_check()
#
# Called once every target is declared: writes the layers to the build folder and checks the
# includes of every file against them, in every build (target qv_layering, part of all) and
# as a test.
function(qv_layering_check)
  get_property(layers GLOBAL PROPERTY QV_LAYERS)
  list(JOIN layers "\n" text)
  # Written only when it changes, so a new configure alone does not run the check again.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers.txt CONTENT "${text}\n")
  set(folders)
  foreach(layer IN LISTS layers)
    string(REPLACE "|" ";" fields "${layer}")
    list(GET fields 1 folder)
    list(APPEND folders ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  endforeach()
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${folders})
  set(command ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYERS=${CMAKE_BINARY_DIR}/layers.txt
      -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layering.stamp
    COMMAND ${command}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layering.stamp
    DEPENDS ${checked} ${CMAKE_BINARY_DIR}/layers.txt ${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake
    COMMENT "Checking every include against the libraries its target links"
    VERBATIM)
  add_custom_target(qv_layering ALL DEPENDS ${CMAKE_BINARY_DIR}/layering.stamp)
  add_test(NAME layering COMMAND ${command})
  set_tests_properties(layering PROPERTIES LABELS unit)
endfunction()

# qv_test_suite(<name> <folder> LIBS <targets>... [LABEL <label>]
#               [BATCH <gtest-filter> LABEL_BATCH <label>] [FIXTURES <fixtures>...])
#
# One GoogleTest executable from every .cpp below tests/<folder>, registered with CTest.
# The tests run in the build's bin/ folder context through QV_SOURCE_DIR / QV_BIN_DIR.
#
# Each test carries one label, which chooses the runs that take it: "inprocess" (the default)
# for a suite that runs our code inside the test process; a suite that drives the built
# programs names its own LABEL, and the tests matching BATCH get LABEL_BATCH instead. The
# sanitizer run of test.sh takes the labels "inprocess", "fuzz" and "cli-batch" and builds
# only what those tests run (qv_sanitizer_needs). FIXTURES are the CTest fixtures every test of
# the suite requires (reference_answers: the reference tools' answers, made once per run).
function(qv_test_suite name folder)
  cmake_parse_arguments(ARG "" "LABEL;BATCH;LABEL_BATCH" "LIBS;FIXTURES" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL inprocess)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  qv_test_compile_options(${name})
  # Qt compiles whatever links it with -fPIC, and a precompiled header serves only files of
  # the code model it was made with: a suite of the window precompiles its own.
  if(ARG_LIBS MATCHES "Qt6::")
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  else()
    qv_test_framework_header(${name})
  endif()
  if(ARG_LABEL STREQUAL "inprocess" OR ARG_BATCH)
    qv_sanitizer_needs(${name})
  endif()
  # gtest_discover_tests gives every test of one call the same properties.
  set(filters "*")
  set(labels ${ARG_LABEL})
  if(ARG_BATCH)
    set(filters "-${ARG_BATCH}" "${ARG_BATCH}")
    list(APPEND labels ${ARG_LABEL_BATCH})
  endif()
  set(fixture_properties)
  if(ARG_FIXTURES)
    set(fixture_properties FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
  foreach(filter label IN ZIP_LISTS filters labels)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      TEST_FILTER "${filter}"
      PROPERTIES ENVIRONMENT "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QV_BIN_DIR=${QV_BIN_DIR};QV_CORPUS_DIR=${QV_CORPUS_DIR}"
                 LABELS "${label}" ${fixture_properties}
      DISCOVERY_TIMEOUT 60
      # Test names without the printed parameter: a parameterised test is named by its suite's
      # name generator, or by its index.
      NO_PRETTY_VALUES)
  endforeach()
endfunction()

# qv_test_framework_header(<target>)
#
# Every test file includes GoogleTest, whose headers take longer to read than most test files:
# they are precompiled once (target qv_test_pch) and the suites reuse that header.
function(qv_test_framework_header target)
  if(NOT TARGET qv_test_pch)
    file(WRITE ${CMAKE_BINARY_DIR}/qv_test_pch.cpp "// The precompiled GoogleTest headers.\n")
    add_library(qv_test_pch STATIC ${CMAKE_BINARY_DIR}/qv_test_pch.cpp)
    target_link_libraries(qv_test_pch PRIVATE GTest::gtest)
    qv_test_compile_options(qv_test_pch)
    target_precompile_headers(qv_test_pch PRIVATE <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} REUSE_FROM qv_test_pch)
endfunction()

# qv_test_compile_options(<target>)
#
# A suite's own files do little work beside the code they test, which keeps the build's
# optimisation: they compile at -O1 in the optimised builds (a fifth less time than -O2, and
# no -O2 false alarms of GCC 12's -Warray-bounds inside std::string with the precompiled
# GoogleTest header), and stay unoptimised in the sanitizer build, whose product test.sh
# compiles at -O1 (under the sanitizers optimisation doubles the time they take to compile).
function(qv_test_compile_options target)
  if(QV_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
  endif()
endfunction()

# qv_sanitizer_needs(<targets>...)
#
# What the sanitizer run of test.sh builds instead of everything: the suites and programs its
# tests run (target qv_sanitizer_checks).
function(qv_sanitizer_needs)
  if(NOT TARGET qv_sanitizer_checks)
    add_custom_target(qv_sanitizer_checks)
  endif()
  add_dependencies(qv_sanitizer_checks ${ARGN})
endfunction()
