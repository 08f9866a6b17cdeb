# The content tools and the demo pack: unit tests of honeytale-content on copies of the built demo
# pack with one defect each, the demo pack's own coverage, and the command line itself.
if(TARGET honeytale_content_tool AND TARGET honeytale_demo_pack)
  file(GLOB HONEYTALE_CONTENT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(honeytale_content_tests ${HONEYTALE_CONTENT_TEST_SOURCES})
  target_link_libraries(honeytale_content_tests PRIVATE honeytale_content_tool honeytale_content_paths
                        GTest::gtest GTest::gtest_main)
  target_include_directories(honeytale_content_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  add_dependencies(honeytale_content_tests honeytale_demo_pack)
  gtest_discover_tests(honeytale_content_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS content)

  add_test(NAME content.check_demo_pack COMMAND honeytale_content check ${HONEYTALE_DEMO_PACK})
  add_test(NAME content.graph_demo_pack_dot COMMAND honeytale_content graph ${HONEYTALE_DEMO_PACK}
           -o ${CMAKE_CURRENT_BINARY_DIR}/demo-flow.dot)
  find_program(HONEYTALE_DOT dot)
  if(HONEYTALE_DOT)
    add_test(NAME content.graph_demo_pack_svg COMMAND honeytale_content graph ${HONEYTALE_DEMO_PACK}
             -o ${CMAKE_CURRENT_BINARY_DIR}/demo-flow.svg)
  endif()
  add_test(NAME content.usage_error COMMAND honeytale_content check one-folder another-folder)
  set_tests_properties(content.usage_error PROPERTIES WILL_FAIL TRUE)
  set_tests_properties(content.check_demo_pack content.graph_demo_pack_dot content.usage_error PROPERTIES LABELS content)
endif()

# A new author's first step: `new` writes a story that builds, passes check and plays.
if(TARGET honeytale_content AND TARGET honeytale_sim_app AND TARGET honeytale_packgen)
  add_test(NAME content.new_story
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/new_story.sh $<TARGET_FILE:honeytale_content>
                   $<TARGET_FILE:honeytale_sim_app> ${PROJECT_SOURCE_DIR}/content/build_pack.py
                   $<TARGET_FILE:honeytale_packgen> ${HONEYTALE_CONTENT_FONT} ${HONEYTALE_LAME}
                   ${CMAKE_CURRENT_BINARY_DIR}/new-story)
  set_tests_properties(content.new_story PROPERTIES LABELS content TIMEOUT 180)
endif()
