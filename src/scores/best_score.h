// The best game score: the highest game score ever reached, kept under a key of its own
// (store_keys::kBestGameScore) as soon as a game passes it, with the credit that passed it.
#pragma once

#include "game_state/store_keys.h"

namespace best_score {

inline constexpr const char* kKey = store_keys::kBestGameScore;

// Keeps `score` when it beats the best (the caller flushes the store with the credit).
void keep(int score);
int best();

}  // namespace best_score
