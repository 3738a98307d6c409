# The package as the test command checks it: built from a Release tree of its own, then each
# check on the .deb (packaging/check-package.sh names the tools and the expected files).
set(package_tree ${CMAKE_BINARY_DIR}/package-build)
set(check ${CMAKE_CURRENT_SOURCE_DIR}/check-package.sh)
add_test(NAME package.builds
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/package --build-dir ${package_tree}
                 --out ${package_tree}/out)
# Alone: its compiler load would crowd the tests that bound a handler's time.
set_tests_properties(package.builds PROPERTIES FIXTURES_SETUP deb RUN_SERIAL ON TIMEOUT 3600)
foreach(name contents desktop metainfo lintian manpages)
  add_test(NAME package.${name}
           COMMAND ${check} ${name} ${package_tree}/out ${PROJECT_VERSION} ${TAVLOR_APP_ID})
  set_tests_properties(package.${name} PROPERTIES FIXTURES_REQUIRED deb)
endforeach()
