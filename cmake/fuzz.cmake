# The fuzz build: every object with the address and undefined-behaviour sanitizers and
# the fuzzer's coverage hooks; only the targets in fuzz/ link libFuzzer itself.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KELVEX_FUZZ needs clang; the fuzz preset picks clang++-14")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# A subset of the tests that need no widgets, run in this build by `scripts/fuzz --tests` (CI runs
# it): a sanitized build of every test takes too long there. The table core, the link and its bounds, the table,
# the wager, the deck, the profile and the archiver; whole matches (test_e2e_match, test_road),
# the killed saves and the computer are left to `scripts/check`. They carry the label "sanitized".
set(KELVEX_SANITIZED_TESTS
    test_rules test_net test_e2e test_hostile_peers test_match test_wager test_deck test_profile test_archiver models_only)
