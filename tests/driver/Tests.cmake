# Driver scripts: every tests/driver/*.sim is a CTest test run through honeytale-sim.
#   NAME.sim            the script; it may check itself with expect-… commands
#   NAME.expected       optional: lines that must appear, in order, as parts of the output lines
#   NAME.args           optional: extra options on one line (e.g. --clock 1000000000 --seed 7)
# tests/driver/errors/*.sim must stop with an error; their NAME.expected holds the message.
# tests/driver/*.cpp are GoogleTest cases that run scripts in-process through honeytale_sim.
if(NOT TARGET honeytale_sim_app)
  return()
endif()

set(HT_DRIVER_DIR ${CMAKE_CURRENT_SOURCE_DIR}/driver)
set(HT_DRIVER_WORK ${CMAKE_CURRENT_BINARY_DIR}/driver)
# Scripts run here; screenshots given with "--screenshots screenshots" land in its subfolder.
file(MAKE_DIRECTORY ${HT_DRIVER_WORK} ${HT_DRIVER_WORK}/screenshots)

function(honeytale_driver_script script expect_failure)
  get_filename_component(name ${script} NAME_WE)
  get_filename_component(dir ${script} DIRECTORY)
  set(args)
  if(EXISTS ${dir}/${name}.args)
    file(READ ${dir}/${name}.args extra)
    string(STRIP "${extra}" extra)
    separate_arguments(extra UNIX_COMMAND "${extra}")
    list(APPEND args ${extra})
  endif()
  if(EXISTS ${dir}/${name}.expected)
    list(APPEND args --expect ${dir}/${name}.expected)
  elseif(expect_failure)
    message(FATAL_ERROR "${script}: an error script needs ${name}.expected with the message it must print")
  endif()
  set(test_name driver.${name})
  if(expect_failure)
    list(APPEND args --expect-failure)
    set(test_name driver.errors.${name})
  endif()
  add_test(NAME ${test_name}
           COMMAND $<TARGET_FILE:honeytale_sim_app> ${args} ${script}
           WORKING_DIRECTORY ${HT_DRIVER_WORK})
  set_tests_properties(${test_name} PROPERTIES LABELS driver TIMEOUT 120)
endfunction()

file(GLOB HT_DRIVER_SCRIPTS CONFIGURE_DEPENDS ${HT_DRIVER_DIR}/*.sim)
foreach(script ${HT_DRIVER_SCRIPTS})
  honeytale_driver_script(${script} OFF)
endforeach()
file(GLOB HT_DRIVER_ERROR_SCRIPTS CONFIGURE_DEPENDS ${HT_DRIVER_DIR}/errors/*.sim)
foreach(script ${HT_DRIVER_ERROR_SCRIPTS})
  honeytale_driver_script(${script} ON)
endforeach()

# The headless opening that tools/run.sh plays, so it keeps working.
if(EXISTS ${PROJECT_SOURCE_DIR}/tools/opening.sim)
  file(MAKE_DIRECTORY ${HT_DRIVER_WORK}/opening-screenshots)
  add_test(NAME driver.opening
           COMMAND $<TARGET_FILE:honeytale_sim_app> --screenshots ${HT_DRIVER_WORK}/opening-screenshots
                   ${PROJECT_SOURCE_DIR}/tools/opening.sim
           WORKING_DIRECTORY ${HT_DRIVER_WORK})
  set_tests_properties(driver.opening PROPERTIES LABELS driver TIMEOUT 120)
endif()

# Recorded sessions kept as tests: each tests/fixtures/sessions/*.session is replayed, its store
# checked at every change it recorded. The demo pack is named on purpose, so that a change of the
# pack that leaves what the session does alone keeps the test passing (with a warning).
file(GLOB HT_SESSION_FIXTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fixtures/sessions/*.session)
foreach(session ${HT_SESSION_FIXTURES})
  get_filename_component(name ${session} NAME_WE)
  add_test(NAME session.${name}
           COMMAND $<TARGET_FILE:honeytale_sim_app> --content ${PROJECT_BINARY_DIR}/content/demo --replay ${session}
           WORKING_DIRECTORY ${HT_DRIVER_WORK})
  set_tests_properties(session.${name} PROPERTIES LABELS driver TIMEOUT 120)
endforeach()

file(GLOB HT_DRIVER_UNIT_SOURCES CONFIGURE_DEPENDS ${HT_DRIVER_DIR}/*.cpp)
if(HT_DRIVER_UNIT_SOURCES)
  add_executable(honeytale_driver_tests ${HT_DRIVER_UNIT_SOURCES})
  target_link_libraries(honeytale_driver_tests PRIVATE honeytale_sim GTest::gtest GTest::gtest_main)
  target_compile_definitions(honeytale_driver_tests PRIVATE
    HONEYTALE_DRIVER_SCRIPTS="${HT_DRIVER_DIR}"
    HONEYTALE_SIM_APP="$<TARGET_FILE:honeytale_sim_app>"
    HONEYTALE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    HONEYTALE_BINARY_DIR="${PROJECT_BINARY_DIR}"
    HONEYTALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(honeytale_driver_tests honeytale_sim_app)
  gtest_discover_tests(honeytale_driver_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS driver)
endif()

# Content errors: listed on standard error at the end of every run; --strict makes them fail it.
if(TARGET honeytale_sim_app)
  set(HT_STRICT_PACK ${PROJECT_SOURCE_DIR}/tests/fixtures/game/data/basic)
  add_test(NAME driver.content_errors_listed
           COMMAND $<TARGET_FILE:honeytale_sim_app> --content ${HT_STRICT_PACK} ${HT_DRIVER_DIR}/strict/launch.sim)
  set_tests_properties(driver.content_errors_listed PROPERTIES LABELS driver TIMEOUT 120
                       PASS_REGULAR_EXPRESSION "3 content errors during the run:\n  content error: background picture")
  add_test(NAME driver.content_errors_strict
           COMMAND $<TARGET_FILE:honeytale_sim_app> --strict --content ${HT_STRICT_PACK}
                   ${HT_DRIVER_DIR}/strict/launch.sim)
  set_tests_properties(driver.content_errors_strict PROPERTIES LABELS driver TIMEOUT 120 WILL_FAIL TRUE)
  add_test(NAME driver.content_errors_strict_clean
           COMMAND $<TARGET_FILE:honeytale_sim_app> --strict ${HT_DRIVER_DIR}/strict/launch.sim)
  set_tests_properties(driver.content_errors_strict_clean PROPERTIES LABELS driver TIMEOUT 120)
endif()
