#include "app/watch/announcer.h"

#include <algorithm>
#include <functional>

#include "app/watch/named_targets.h"
#include "app/watch/probes.h"
#include "board/game_manager.h"
#include "board/rules.h"
#include "content/art.h"
#include "content/scenes.h"
#include "game_state/switches.h"
#include "platform/engine.h"
#include "platform/scenes.h"
#include "shell/key_play.h"

namespace app::watch {

namespace {

using platform::engine;
using platform::Node;
using platform::NodeRef;

constexpr const char* kDimPicture = "ui/dim";      // every dialog's first part dims the screen
constexpr const char* kToastPicture = "ui/toast";  // a short message over the score bar

std::string scene_words(const std::string& scene) {
    if (scene == content::kSplashScene) return "Toon Merge";
    if (scene == content::kMainMenuScene) return "Main menu";
    if (scene == content::kPlayScene) return "Game board";
    return scene;
}

std::vector<std::vector<int>> read_board(const GameManager& gm) {
    std::vector<std::vector<int>> out;
    for (NodeRef column : gm.GridAll_Colunmlist) {
        out.emplace_back();
        if (const Node* c = column.get())
            for (NodeRef tile : c->children()) out.back().push_back(rules::tile_number(tile));
    }
    return out;
}

// How many toons of each number lie on the board.
std::map<int, int> counts(const std::vector<std::vector<int>>& board) {
    std::map<int, int> out;
    for (const auto& column : board)
        for (int n : column)
            if (n > 0) ++out[n];
    return out;
}

// The highest number on `now` that neither `before` nor the shot's toon accounts for: what
// the shot's merges made. 0 when nothing merged.
int made_by_merges(const std::vector<std::vector<int>>& before, int shot, const std::vector<std::vector<int>>& now) {
    std::map<int, int> had = counts(before);
    if (shot > 0) ++had[shot];
    int most = 0;
    for (const auto& [number, count] : counts(now))
        if (count > had[number]) most = std::max(most, number);
    return most;
}

// The column's top toon (the one nearest the holder) in words, "empty" for none.
std::string top_words(const std::vector<int>& column) {
    for (int n : column)
        if (n > 0) return "top toon " + content::toon_label(n);
    return "empty";
}

// A dialog, or a toast: read once it has opened.
bool is_dialog(const Node& n) {
    if (n.image && n.image->picture == kToastPicture) return true;
    for (NodeRef kid : n.children())
        if (kid->image && kid->image->picture == kDimPicture) return true;
    return false;
}

// Every dialog open now, by node name, in walk order.
std::vector<const Node*> open_dialogs() {
    std::vector<const Node*> out;
    std::function<void(const Node&)> walk = [&](const Node& n) {
        if (!n.active_in_hierarchy() || n.removal_pending()) return;
        if (is_dialog(n)) out.push_back(&n);
        for (NodeRef kid : n.children())
            if (const Node* k = kid.get()) walk(*k);
    };
    for (NodeRef root : engine().tree().roots())
        if (const Node* r = root.get()) walk(*r);
    return out;
}

// A dialog in words: its texts in order (the title first), then its buttons.
std::string dialog_words(const Node& dialog) {
    std::vector<std::string> texts, buttons;
    std::function<void(const Node&)> walk = [&](const Node& n) {
        if (!n.active_in_hierarchy() || n.removal_pending()) return;
        if (n.button && n.button->interactable) {
            if (std::string label = button_label(n.name); !label.empty()) buttons.push_back(label);
            return;
        }
        if (n.text && !n.text->value.empty()) texts.push_back(n.text->value);
        for (NodeRef kid : n.children())
            if (const Node* k = kid.get()) walk(*k);
    };
    walk(dialog);
    std::string out;
    for (const std::string& t : texts) {
        out += out.empty() ? "" : " ";
        out += t;
        if (!t.empty() && std::string(".!?:").find(t.back()) == std::string::npos) out += ".";
    }
    if (!buttons.empty()) {
        out += out.empty() ? "Buttons: " : " Buttons: ";
        for (size_t i = 0; i < buttons.size(); ++i) out += (i ? ", " : "") + buttons[i];
        out += ".";
    }
    return out;
}

}  // namespace

Heard Announcer::after_frame() {
    Heard out;
    const std::string scene = engine().scenes().name();
    if (scene != scene_) {
        reset();
        scene_ = scene;
        out.said.push_back(scene_words(scene));
    }
    watch_board(out);
    watch_dialogs(out);
    watch_keys(out);
    if (AppController::Soundvalue1 <= 0) out.buzzes.clear();
    return out;
}

void Announcer::watch_board(Heard& out) {
    const GameManager* gm = probes::board();
    if (!gm) return;
    const std::vector<std::vector<int>> now = read_board(*gm);
    const bool gate = probes::shot_gate_open(*gm);
    const int next = probes::holder_ready(*gm) ? rules::toon_number(gm->TempToonTileHolder->child(0)) : 0;
    if (board_.size() != now.size()) board_ = now;

    // A shot starts when the gate closes on a waiting toon (an undo or the magic stick close
    // it too: they are told as changes without a landing).
    if (gate_open_ && !gate && !in_shot_) {
        in_shot_ = true;
        shot_number_ = next_;
        shot_column_ = -1;
        merged_into_ = 0;
        before_shot_ = board_;
    }
    if (in_shot_) {
        for (size_t c = 0; c < now.size() && shot_column_ < 0; ++c)
            if (now[c] != board_[c]) shot_column_ = static_cast<int>(c);
        const int made = made_by_merges(before_shot_, shot_number_, now);
        if (made > merged_into_) {
            if (merged_into_ == 0) out.buzzes.push_back(Buzz::Merge);
            merged_into_ = made;
        }
        // Settled: the board takes the next shot, or a dialog (or the armed stick) waits.
        if (gate || probes::dialog_showing(gm)) {
            in_shot_ = false;
            said_next_ = 0;  // the next toon is said after every shot, the same number or not
            const std::map<int, int> had = counts(before_shot_), has = counts(now);
            int added = 0;
            for (const auto& [n, k] : has) added += k;
            for (const auto& [n, k] : had) added -= k;
            if (shot_column_ >= 0 && (added == 1 || merged_into_ > 0)) {
                std::string line =
                    content::toon_label(shot_number_) + " into column " + std::to_string(shot_column_ + 1);
                if (merged_into_ > 0) line += ", merged into " + content::toon_label(merged_into_);
                out.said.push_back(line + ".");
            } else if (now != before_shot_) {
                for (size_t c = 0; c < now.size(); ++c)
                    if (now[c] != before_shot_[c])
                        out.said.push_back("Column " + std::to_string(c + 1) + ": " + top_words(now[c]) + ".");
            }
        }
    }
    if (!in_shot_) {
        const Node* score = gm->newScoringText.get();
        const std::string value = score && score->text ? score->text->value : "";
        if (!score_.empty() && value != score_) out.said.push_back("Score " + value + ".");
        score_ = value;
        if (gate && next > 0 && next != said_next_) {
            out.said.push_back("Next: " + content::toon_label(next));
            said_next_ = next;
        }
    }
    board_ = now;
    gate_open_ = gate;
    next_ = next;
}

void Announcer::watch_dialogs(Heard& out) {
    std::map<std::string, int> still_open;
    for (const Node* dialog : open_dialogs()) {
        auto was = open_frames_.find(dialog->name);
        int frames = was == open_frames_.end() ? 0 : was->second;
        if (frames == 0 && dialog->name == GameManager::NodeName(&GameManager::GameOverDialog))
            out.buzzes.push_back(Buzz::GameOver);
        if (frames >= 0 && ++frames >= kDialogSettleFrames) {
            out.said.push_back(dialog_words(*dialog));
            frames = -1;
        }
        still_open[dialog->name] = frames;
    }
    open_frames_ = std::move(still_open);
}

// What the keys point at, said as they move: the focused button or slider, the toon under the
// magic stick's highlight, the selected column (said again only when another is selected).
void Announcer::watch_keys(Heard& out) {
    const KeyPlay& keys = KeyPlay::instance();
    const GameManager* gm = probes::board();
    std::string at;
    const std::string focus = keys.shown() ? keys.focus_name() : "";
    const Node* toon = keys.shown() ? keys.highlighted_toon().get() : nullptr;
    const bool column =
        keys.shown() && gm && keys.column() >= 0 && keys.column() < static_cast<int>(gm->GridAll_Colunmlist.size());
    if (!focus.empty()) at = "focus " + focus;
    else if (toon && gm) at = "toon " + (toon->parent() ? toon->parent()->name : toon->name);
    else if (column) at = "column " + std::to_string(keys.column());
    if (!at.empty() && at != pointed_at_) {
        std::string words;
        if (!focus.empty()) {
            for (const NamedTarget& t : named_targets())
                if (t.target.name == focus) words = t.label;
            if (words.empty()) words = button_label(focus);
            if (words.empty()) words = focus;
        } else if (toon) {
            words = toon_label(*gm, *toon);
        } else {
            words = column_label(*gm, keys.column());
        }
        out.said.push_back(words);
    }
    pointed_at_ = at;
}

}  // namespace app::watch
