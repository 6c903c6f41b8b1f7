# The browser test: a small program writes a site from hand-made page records, then a Node
# script drives the system chromium through playwright-core over it.
add_executable(qv_browser_site ${CMAKE_CURRENT_LIST_DIR}/BrowserSite.cpp)
target_link_libraries(qv_browser_site PRIVATE qv_html)
set_target_properties(qv_browser_site PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(qv_browser_site qv_navimages)

# Always registered: node, chromium and playwright-core are looked for when the test runs, and
# a missing one fails it with its name (scripts/setup installs all three).
add_test(NAME browser_site
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_site_test.sh ${CMAKE_CURRENT_LIST_DIR}
          $<TARGET_FILE:qv_browser_site> ${QV_BIN_DIR}/images ${CMAKE_CURRENT_BINARY_DIR}/site)
set_tests_properties(browser_site PROPERTIES LABELS browser TIMEOUT 180)
