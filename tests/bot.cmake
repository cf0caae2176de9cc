# Whole games played by the bot: none may get stuck (a still board, no dialog open, no shot
# accepted, not over). Deterministic: fixed seeds on the fixed clock.
add_test(NAME bot_plays_whole_games COMMAND toon-merge bot --games 8 --quiet)
add_test(NAME bot_plays_with_tools COMMAND toon-merge bot --games 8 --seed 100 --tools --quiet)
set_tests_properties(bot_plays_whole_games bot_plays_with_tools PROPERTIES LABELS bot TIMEOUT 300)
