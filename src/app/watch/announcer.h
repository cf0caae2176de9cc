// What a sighted player sees change, put into words for a screen reader, and the moments a
// phone buzzes. Looks at the game after every frame: the scene, the next toon ("Next: 8"),
// where a shot landed and what it merged into, the score after a chain, a dialog with its
// texts and buttons once it has opened (game over with its score among them), a toast's message.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace app::watch {

enum class Buzz { Merge, GameOver };

struct Heard {
    std::vector<std::string> said;  // in the order they happened
    std::vector<Buzz> buzzes;       // none while the sound effects are silent
};

class Announcer {
public:
    // Frames a dialog stays open before it is read: its texts are filled in by then.
    static constexpr int kDialogSettleFrames = 6;

    // What changed since the previous call.
    Heard after_frame();
    // A fresh process starts: nothing seen yet.
    void reset() { *this = Announcer{}; }

private:
    void watch_board(Heard& out);
    void watch_dialogs(Heard& out);
    void watch_keys(Heard& out);

    std::string scene_;
    std::vector<std::vector<int>> board_;  // after the previous frame, per column, child 0 first
    std::vector<std::vector<int>> before_shot_;
    int next_ = 0;       // the holder's toon after the previous frame, 0 when none
    int said_next_ = 0;  // the last "Next:" said
    bool gate_open_ = false;
    bool in_shot_ = false;
    int shot_number_ = 0;
    int shot_column_ = -1;  // the first column that changed during the shot
    int merged_into_ = 0;   // the highest toon a merge of this shot made
    std::string score_;
    std::string pointed_at_;                  // what the keys point at after the previous frame ("" for nothing)
    std::map<std::string, int> open_frames_;  // dialog name -> frames it has been open, -1 once read
};

}  // namespace app::watch
