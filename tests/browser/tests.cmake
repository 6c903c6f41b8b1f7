# The browser test: a small program writes two sites from hand-made page records, then a Node
# script drives the system chromium and firefox-esr through puppeteer-core over them, and over
# the sites quorvane-cli makes of a corpus PDF and of a PDF the script writes. A
# missing browser or Node fails the test; it is never skipped.
add_executable(qv_browser_site ${CMAKE_CURRENT_LIST_DIR}/BrowserSite.cpp)
target_link_libraries(qv_browser_site PRIVATE qv_html qv_extract)
set_target_properties(qv_browser_site PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(qv_browser_site qv_navimages quorvane-cli)

find_program(QV_NODE node)
if(NOT QV_NODE)
  set(QV_NODE node)
endif()
add_test(NAME browser_site
  COMMAND ${QV_NODE} ${CMAKE_CURRENT_LIST_DIR}/site.test.mjs
          $<TARGET_FILE:qv_browser_site> ${QV_BIN_DIR}/images
          ${CMAKE_CURRENT_BINARY_DIR}/sites
          --convert $<TARGET_FILE:quorvane-cli> ${QV_CORPUS_DIR}/navigation/pypdf-pdflatex-outline.pdf)
set_tests_properties(browser_site PROPERTIES LABELS browser TIMEOUT 300)
