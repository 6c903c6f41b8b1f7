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

# qv_test_suite(<name> <folder> LIBS <targets>...)
#
# One GoogleTest executable from every .cpp below tests/<folder>, registered with CTest.
# The tests run in the build's bin/ folder context through QV_SOURCE_DIR / QV_BIN_DIR.
function(qv_test_suite name folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  # The engine's suites and the extraction tests carry the label "engine": the sanitizer run
  # of test.sh picks them.
  set(ARG_LABEL unit)
  if(folder MATCHES "^pdf/" OR folder STREQUAL "extract")
    set(ARG_LABEL engine)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QV_BIN_DIR=${QV_BIN_DIR};QV_CORPUS_DIR=${QV_CORPUS_DIR}"
               LABELS "${ARG_LABEL}"
    DISCOVERY_TIMEOUT 60
    # Test names without the printed parameter: a parameterised test is named by its suite's
    # name generator, or by its index.
    NO_PRETTY_VALUES)
endfunction()
