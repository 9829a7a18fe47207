# The fuzz build: every object with the address and undefined-behaviour sanitizers and
# the fuzzer's coverage hooks; only the targets in fuzz/ link libFuzzer itself.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KELVEX_FUZZ needs clang; the fuzz preset picks clang++-14")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# The tests that need no widgets, run in this build by `scripts/fuzz --tests` (CI runs them):
# a sanitized build of every test takes too long there. They carry the label "sanitized".
set(KELVEX_SANITIZED_TESTS
    test_archiver test_deck test_net test_profile test_killed_saves test_wager test_match
    test_e2e test_e2e_match test_road test_hostile_peers test_computer models_only)
