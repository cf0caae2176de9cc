# The monkey: random player actions with the game's rules checked after every frame (a tile
# holds one toon at most, numbers never negative, the store reads back, a still board with
# no dialog takes a shot). A few thousand actions over a few seeds and board shapes, on the
# fixed clock, so the same actions run every time.
add_test(NAME monkey_seed_1 COMMAND toon-merge monkey --actions 3000 --seed 1)
add_test(NAME monkey_seed_2 COMMAND toon-merge monkey --actions 3000 --seed 2)
add_test(NAME monkey_seed_3_board_3x4 COMMAND toon-merge monkey --actions 3000 --seed 3 --board 3x4)
add_test(NAME monkey_seed_4_board_6x9 COMMAND toon-merge monkey --actions 3000 --seed 4 --board 6x9)
set_tests_properties(monkey_seed_1 monkey_seed_2 monkey_seed_3_board_3x4 monkey_seed_4_board_6x9
  PROPERTIES LABELS monkey TIMEOUT 300)

# The soak under the sanitizers: longer runs over more board shapes, one test each so that
# ctest spreads them over the cores (a few minutes in all on two). The monkey's rules include
# "the stored board is a board of the last rest".
if(TOON_SANITIZE)
  set(soak_tests "")
  foreach(shape 5x8 3x4 6x9 1x1 2x2 1x8 8x1 4x12)
    foreach(seed 31 32)
      add_test(NAME monkey_soak_${shape}_seed_${seed}
        COMMAND toon-merge monkey --actions 30000 --seed ${seed} --board ${shape})
      list(APPEND soak_tests monkey_soak_${shape}_seed_${seed})
    endforeach()
  endforeach()
  set_tests_properties(${soak_tests} PROPERTIES LABELS "monkey;soak" TIMEOUT 600)
endif()
