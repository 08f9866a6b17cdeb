# The store under SIGKILL: honeytale-store-killtest writes through a child process that is killed
# at random moments and reads every acknowledged write back. CI runs 200 kills (label killtest).
add_executable(honeytale_store_killtest ${CMAKE_CURRENT_SOURCE_DIR}/killtest/StoreKillTest.cpp)
set_target_properties(honeytale_store_killtest PROPERTIES OUTPUT_NAME honeytale-store-killtest
                      RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
target_link_libraries(honeytale_store_killtest PRIVATE honeytale_engine)

add_test(NAME killtest.store COMMAND honeytale_store_killtest --kills 200 --seed 1)
set_tests_properties(killtest.store PROPERTIES LABELS killtest TIMEOUT 240)

# The check itself: a writer that reports its writes before making them must be caught losing.
add_test(NAME killtest.store.catches-losses
         COMMAND honeytale_store_killtest --kills 60 --seed 2 --broken-writer)
set_tests_properties(killtest.store.catches-losses PROPERTIES LABELS killtest TIMEOUT 120 WILL_FAIL TRUE)

# And a writer whose steps of several writes are not one commit must be caught storing them in part.
add_test(NAME killtest.store.catches-torn-steps
         COMMAND honeytale_store_killtest --kills 80 --seed 3 --split-writer)
set_tests_properties(killtest.store.catches-torn-steps PROPERTIES LABELS killtest TIMEOUT 120 WILL_FAIL TRUE)
