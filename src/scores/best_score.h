// The best game score: the highest game score ever reached, kept under a key of its own
// ("BestGameScore") as soon as a game passes it, with the credit that passed it.
#pragma once

namespace best_score {

constexpr const char* kKey = "BestGameScore";

// Keeps `score` when it beats the best (the caller flushes the store with the credit).
void keep(int score);
int best();

}  // namespace best_score
