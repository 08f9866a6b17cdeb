# The window build and the game's screens: the window's own pieces (input conversion, the host's
# overlay) and the demo pack played in-process through the simulator and drawn with the software
# renderer. Golden pictures live in tests/fixtures/render.
if(NOT TARGET honeytale_sim OR NOT TARGET honeytale_demo_pack)
  return()
endif()

file(GLOB HT_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(NOT HT_WINDOW_TEST_SOURCES)
  return()
endif()
add_executable(honeytale_window_tests ${HT_WINDOW_TEST_SOURCES})
target_link_libraries(honeytale_window_tests PRIVATE honeytale_sim GTest::gtest GTest::gtest_main)
if(TARGET honeytale_window_core)
  target_link_libraries(honeytale_window_tests PRIVATE honeytale_window_core)
  target_compile_definitions(honeytale_window_tests PRIVATE HONEYTALE_HAS_WINDOW_CORE=1)
endif()
target_include_directories(honeytale_window_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR})
target_compile_definitions(honeytale_window_tests PRIVATE
  HONEYTALE_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../fixtures"
  HONEYTALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  HONEYTALE_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(honeytale_window_tests honeytale_demo_pack)
# The smoke test runs the window executable itself.
if(TARGET honeytale_window)
  add_dependencies(honeytale_window_tests honeytale_window)
endif()
# The session tests replay the window's recordings with the driver.
if(TARGET honeytale_sim_app)
  add_dependencies(honeytale_window_tests honeytale_sim_app)
endif()
gtest_discover_tests(honeytale_window_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS window)
