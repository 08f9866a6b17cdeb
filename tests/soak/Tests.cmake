# The play bot: a library (PlayBot, StoryModel), the long-run program honeytale-playbot (run by
# tools/soak.sh) and a short CI run as GoogleTest cases (honeytale_soak_tests, label soak).
if(NOT TARGET honeytale_sim)
  return()
endif()

set(HT_SOAK_DIR ${CMAKE_CURRENT_SOURCE_DIR}/soak)
add_library(honeytale_soak_bot STATIC ${HT_SOAK_DIR}/PlayBot.cpp ${HT_SOAK_DIR}/StoryModel.cpp
            ${HT_SOAK_DIR}/Oracle.cpp)
target_include_directories(honeytale_soak_bot PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(honeytale_soak_bot PUBLIC honeytale_sim)

add_executable(honeytale_playbot ${HT_SOAK_DIR}/playbot_main.cpp)
set_target_properties(honeytale_playbot PROPERTIES OUTPUT_NAME honeytale-playbot
                      RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
target_link_libraries(honeytale_playbot PRIVATE honeytale_soak_bot)

file(GLOB HT_SOAK_TESTS CONFIGURE_DEPENDS ${HT_SOAK_DIR}/*Test.cpp)
if(HT_SOAK_TESTS)
  add_executable(honeytale_soak_tests ${HT_SOAK_TESTS})
  target_link_libraries(honeytale_soak_tests PRIVATE honeytale_soak_bot GTest::gtest GTest::gtest_main)
  target_compile_definitions(honeytale_soak_tests PRIVATE HONEYTALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             HONEYTALE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(TARGET honeytale_demo_pack)
    add_dependencies(honeytale_soak_tests honeytale_demo_pack)
  endif()
  # The bot's real kills and second processes run the driver program.
  if(TARGET honeytale_sim_app)
    add_dependencies(honeytale_soak_tests honeytale_sim_app)
    add_dependencies(honeytale_playbot honeytale_sim_app)
  endif()
  # The bot writes the store at every tap; its durability is the kill test's business, so the
  # bot's store goes to memory-backed files where there are any (the driver keeps it in TMPDIR).
  set(HT_SOAK_ENV)
  if(IS_DIRECTORY /dev/shm)
    set(HT_SOAK_ENV ENVIRONMENT TMPDIR=/dev/shm)
  endif()
  gtest_discover_tests(honeytale_soak_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS soak TIMEOUT 300 ${HT_SOAK_ENV})
endif()
