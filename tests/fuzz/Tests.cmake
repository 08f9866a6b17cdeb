# Fuzz targets (libFuzzer): the property-list reader, the sprite-sheet loader and the scenario
# interpreter fed arbitrary rows in a running home scene.
#
# Every build makes honeytale-fuzz-replay-<target>, which runs a target on the seed corpus
# (tests/fuzz/corpus/<target>) and on every crash once found and fixed (tests/fuzz/crashes/<target>):
# the CTest tests fuzz.replay.<target>, label fuzz. A crash found and not yet fixed waits in
# tests/fuzz/open/<target> (the disabled test fuzz.open.<target>; ctest -R fuzz.open runs nothing,
# honeytale-fuzz-replay-<target> tests/fuzz/open/<target> replays it). With -DHONEYTALE_FUZZ=ON and clang (tools/fuzz.sh
# makes that build in build-fuzz) the real fuzzers honeytale-fuzz-<target> are built as well:
# the libraries get the coverage instrumentation, the targets libFuzzer's main.
option(HONEYTALE_FUZZ "Build the libFuzzer targets (clang; use with HONEYTALE_SANITIZE)" OFF)

if(NOT TARGET honeytale_game)
  return()
endif()

set(HT_FUZZ_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
set(HT_FUZZ_TARGETS plist sprite_sheet scenario)
set(HT_FUZZ_SOURCES_plist FuzzPlist.cpp)
set(HT_FUZZ_SOURCES_sprite_sheet FuzzSpriteSheet.cpp)
set(HT_FUZZ_SOURCES_scenario FuzzScenario.cpp)

if(HONEYTALE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HONEYTALE_FUZZ needs clang (CC=clang CXX=clang++, or tools/fuzz.sh)")
  endif()
  # Coverage for the fuzzer in everything the targets run, without comparison tracing: in the game
  # and the engine it costs the scenario target a sixth of its time for little coverage.
  foreach(lib honeytale_engine honeytale_game honeytale_host)
    if(TARGET ${lib})
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp)
    endif()
  endforeach()
  # The engine's resource readers once more, with comparison tracing, for the targets that fuzz
  # them (plist, sprite_sheet): linked ahead of the engine, their objects are the ones those
  # targets take. A second library rather than the same sources traced in the engine, because
  # the standard templates the game shares with the readers (strings, maps) would otherwise come
  # traced from the readers' objects.
  get_target_property(ht_reader_sources honeytale_engine SOURCES)
  list(FILTER ht_reader_sources INCLUDE REGEX "/engine/resource/")
  add_library(honeytale_fuzz_readers STATIC ${ht_reader_sources})
  target_include_directories(honeytale_fuzz_readers PRIVATE
                             $<TARGET_PROPERTY:honeytale_engine,INCLUDE_DIRECTORIES>)
  target_compile_definitions(honeytale_fuzz_readers PRIVATE
                             $<TARGET_PROPERTY:honeytale_engine,COMPILE_DEFINITIONS>)
  target_compile_options(honeytale_fuzz_readers PRIVATE -fsanitize=fuzzer-no-link)
  target_link_libraries(honeytale_fuzz_readers PUBLIC honeytale_engine)
  set(HT_FUZZ_READERS_plist honeytale_fuzz_readers)
  set(HT_FUZZ_READERS_sprite_sheet honeytale_fuzz_readers)
endif()

foreach(target ${HT_FUZZ_TARGETS})
  set(src ${HT_FUZZ_DIR}/${HT_FUZZ_SOURCES_${target}})
  string(REPLACE "_" "-" dashed ${target})

  add_executable(honeytale_fuzz_replay_${target} ${src} ${HT_FUZZ_DIR}/ReplayMain.cpp)
  set_target_properties(honeytale_fuzz_replay_${target} PROPERTIES
    OUTPUT_NAME honeytale-fuzz-replay-${dashed} RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_link_libraries(honeytale_fuzz_replay_${target} PRIVATE honeytale_game honeytale_engine)
  target_include_directories(honeytale_fuzz_replay_${target} PRIVATE ${PROJECT_SOURCE_DIR})
  if(TARGET honeytale_content_paths)
    target_link_libraries(honeytale_fuzz_replay_${target} PRIVATE honeytale_content_paths)
  endif()
  if(TARGET honeytale_demo_pack)
    add_dependencies(honeytale_fuzz_replay_${target} honeytale_demo_pack)
  endif()
  add_test(NAME fuzz.replay.${target}
           COMMAND honeytale_fuzz_replay_${target} ${HT_FUZZ_DIR}/corpus/${target} ${HT_FUZZ_DIR}/crashes/${target})
  set_tests_properties(fuzz.replay.${target} PROPERTIES LABELS fuzz TIMEOUT 300)
  # Crashes found and not yet fixed wait in open/<target>, disabled; a fix moves them to crashes/.
  file(GLOB open_inputs ${HT_FUZZ_DIR}/open/${target}/*)
  if(open_inputs)
    add_test(NAME fuzz.open.${target} COMMAND honeytale_fuzz_replay_${target} ${HT_FUZZ_DIR}/open/${target})
    set_tests_properties(fuzz.open.${target} PROPERTIES LABELS fuzz TIMEOUT 300 DISABLED TRUE)
  endif()

  if(HONEYTALE_FUZZ)
    add_executable(honeytale_fuzz_${target} ${src})
    set_target_properties(honeytale_fuzz_${target} PROPERTIES
      OUTPUT_NAME honeytale-fuzz-${dashed} RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    target_compile_options(honeytale_fuzz_${target} PRIVATE -fsanitize=fuzzer)
    if(NOT HT_FUZZ_READERS_${target})
      target_compile_options(honeytale_fuzz_${target} PRIVATE -fno-sanitize-coverage=trace-cmp)
    endif()
    target_link_options(honeytale_fuzz_${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(honeytale_fuzz_${target} PRIVATE ${HT_FUZZ_READERS_${target}} honeytale_game
                                                           honeytale_engine)
    target_include_directories(honeytale_fuzz_${target} PRIVATE ${PROJECT_SOURCE_DIR})
    if(TARGET honeytale_content_paths)
      target_link_libraries(honeytale_fuzz_${target} PRIVATE honeytale_content_paths)
    endif()
  endif()
endforeach()
