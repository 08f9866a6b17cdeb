# The pack locator of the three executables.
if(TARGET honeytale_app_common AND TARGET honeytale_content_paths)
  add_executable(honeytale_install_tests ${CMAKE_CURRENT_LIST_DIR}/ContentLocatorTest.cpp)
  target_link_libraries(honeytale_install_tests PRIVATE honeytale_app_common honeytale_content_paths
                        GTest::gtest GTest::gtest_main)
  gtest_discover_tests(honeytale_install_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endif()

# The installed game: a moved `cmake --install` prefix, and the unpacked Debian package, each play
# the opening and check their own pack. Not in the sanitizer build: the installed executables are
# the same code the other tests cover there.
if(NOT HONEYTALE_SANITIZE AND TARGET honeytale_sim_app AND TARGET honeytale_content AND TARGET honeytale_demo_pack)
  add_test(NAME install.moved_prefix
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/moved-prefix.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  find_program(HONEYTALE_DPKG_DEB dpkg-deb)
  if(HONEYTALE_DPKG_DEB)
    add_test(NAME install.deb_unpacked
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/deb-unpacked.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  endif()
  set_tests_properties(install.moved_prefix PROPERTIES LABELS install TIMEOUT 300)
  if(HONEYTALE_DPKG_DEB)
    # CPack rebuilds its package folder, so only one of these runs at a time.
    set_tests_properties(install.deb_unpacked PROPERTIES LABELS install TIMEOUT 300 RESOURCE_LOCK honeytale_package)
  endif()
endif()
