/*
 * Keeps a running maximum in the preferences: a score equal to or below the stored one writes
 * nothing.
 */
#include "scores/best_score.h"

#include "platform/engine.h"
#include "platform/prefs.h"

namespace best_score {

void keep(int score) {
    platform::Prefs& prefs = platform::engine().prefs();
    if (score > prefs.get_int(kKey)) prefs.set_int(kKey, score);
}

int best() { return platform::engine().prefs().get_int(kKey); }

}  // namespace best_score
