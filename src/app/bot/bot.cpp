/*
 * Plays one whole game per call on the process-wide engine and switches, so a process can play a
 * single game at a time. play_game resets that state, loads the play scene and loops until an
 * ending or the time limit. A pass deals with the first condition that holds, in order: broken
 * board, game over, award, other dialog, forgotten magic stick, shot; if none does, it lets a
 * frame pass and asks StuckWatch. Frames steps the engine and records charges used and the largest
 * toon in the result.
 */
#include "app/bot/bot.h"

#include <algorithm>
#include <vector>

#include "app/watch/probes.h"
#include "app/watch/watch.h"
#include "board/game_manager.h"
#include "board/rules.h"
#include "content/scenes.h"
#include "game_state/player_numbers.h"
#include "game_state/store_keys.h"
#include "game_state/switches.h"
#include "platform/backends/headless/headless.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "shell/scene_flow.h"

namespace app::bot {

namespace {

using platform::engine;
using platform::Node;
using platform::NodeRef;
namespace pn = player_numbers;

bool dialog_open(const GameManager& gm) {
    return UI_Controller::IsDialogeActive || platform::active_in_hierarchy(gm.GreatJobTargetShowDB) ||
           platform::active_in_hierarchy(gm.RedeemStoreDB);
}

// The frames of one game, with what the bot keeps an eye on: the undo and magic-stick
// charges after every frame and click (only a use takes one), and the largest toon.
class Frames {
public:
    Frames(GameResult& result, NodeRef board) : result_(result), board_(board) {
        run_.keep_sounds(false);  // nobody listens
        // Sets the baseline: the last counts start at 0, so a stored 3 is taken over without
        // counting as a use.
        count_uses();
    }

    void step() {
        run_.step();
        count_uses();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void seconds(double s) {
        const double end = engine().time() + s - platform::Clock::kEpsilon;
        while (engine().time() < end) step();
    }
    // A press and a release at this pixel, a frame each.
    void tap(platform::Vec2 pixel) {
        run_.pointer_to(pixel);
        run_.pointer_down();
        step();
        run_.pointer_up();
        step();
    }
    void key(int code) { run_.key(code); }

    // Numbers only grow on the board until a shot, an undo, a magic-stick strike or the
    // game-over clearing, so a look before each of those sees the largest toon there was.
    void look_at_board() {
        const Node* board = board_.get();
        if (const GameManager* gm = board ? board->get_script<GameManager>() : nullptr)
            for (NodeRef tile : gm->GridAllTilesList)
                result_.largest_toon = std::max(result_.largest_toon, rules::tile_number(tile));
    }
    // Counts the charges taken since the last look, also after a click, which acts at once.
    void count_uses() {
        count_uses(kUndo, store_keys::kUndoCharges, undo_charges_);
        count_uses(kMagicStick, store_keys::kMagicCharges, magic_charges_);
    }

private:
    void count_uses(Tool tool, const char* key, int& last) {
        // Only a drop counts: from 5 to 3 adds 2 uses, while a purchase from 3 to 6 just raises
        // the baseline.
        const int now = pn::stored(key);
        if (now < last) result_.tools[tool] += last - now;
        last = now;
    }

    platform::Headless run_;
    GameResult& result_;
    NodeRef board_;
    int undo_charges_ = 0, magic_charges_ = 0;
};

void shoot(Frames& frames, const GameManager& gm, int column) {
    const Node* col = gm.GridAll_Colunmlist[static_cast<size_t>(column)].get();
    frames.look_at_board();
    frames.tap(engine().view().world_to_screen(col->world_position()));
}

bool click(const char* name) {
    NodeRef b = engine().find(name);
    if (!b) return false;
    engine().input().click_button(b);
    return true;
}

int cash() { return pn::stored(store_keys::kCash); }

// One move of a player who uses everything the play screen offers, at random moments,
// also while a shot is still flying or a chain is running.
void random_tool_move(Frames& frames, const GameManager& gm, platform::Random& rng, GameResult& result) {
    frames.frames(rng.range(0, 40));
    frames.look_at_board();
    // range leaves out its upper bound, as the index into toons below relies on, so this draws 0
    // to 5, and a 5 makes no move beyond the waits.
    switch (rng.range(0, 6)) {
        case 0:
            click("UndoButton");
            frames.count_uses();
            break;
        case 1: {
            click("MagicStickBtn");
            frames.frames(rng.range(0, 20));
            std::vector<NodeRef> toons;
            for (NodeRef tile : gm.GridAllTilesList)
                if (tile->child_count() > 0) toons.push_back(tile->child(0));
            if (!toons.empty())
                frames.tap(engine().view().world_to_screen(
                    toons[static_cast<size_t>(rng.range(0, static_cast<int>(toons.size())))]->world_position()));
            if (rng.range(0, 4) == 0) click("MagicStickBtn");  // changes its mind
            break;
        }
        case 2: {
            click("StoreButton");
            frames.frames(rng.range(1, 10));
            int before = cash();
            click("RedeemButton");
            if (cash() > before) ++result.tools[kRedeem];
            // Read again because the redeem may have raised it: going from 100 to 150 and then
            // paying 30 leaves 120, which against the first 100 would not look like a purchase.
            before = cash();
            const bool undo = rng.range(0, 2);
            click(undo ? "BuyUndoButton" : "BuyMagicButton");
            if (cash() < before) ++result.tools[undo ? kBuyUndo : kBuyMagic];
            frames.count_uses();  // the charges bought are no use
            click("RedeemCloseButton");
            break;
        }
        case 3:
            ++result.tools[kBackKey];
            frames.key(platform::kBackKey);
            frames.frames(rng.range(1, 30));
            if (!click("ResumeButton")) frames.key(platform::kBackKey);
            break;
        case 4:
            ++result.tools[kPause];
            engine().pause(true);
            frames.step();
            engine().pause(false);
            break;
        default: break;
    }
    frames.step();
}

}  // namespace

// Tile order is kept and the holder comes last, so a toon that changes tiles makes the list differ
// even when the set of numbers is the same.
std::vector<int> StuckWatch::toons(const GameManager& gm) {
    std::vector<int> numbers;
    numbers.reserve(gm.GridAllTilesList.size() + 1);
    for (NodeRef tile : gm.GridAllTilesList) numbers.push_back(rules::tile_number(tile));
    numbers.push_back(rules::tile_number(gm.TempToonTileHolder));
    return numbers;
}

void StuckWatch::moved(const GameManager& gm, double now) {
    since_ = now;
    seen_ = toons(gm);
}

// Compares boards only when the time is up, not each frame. After a move at 100 s and a merge at
// 110 s, the look just past 130 s finds a difference and restarts the count, so a board still from
// then on is called stuck just past 160 s.
bool StuckWatch::stuck(const GameManager& gm, double now) {
    if (now - since_ <= kStuckSeconds) return false;
    std::vector<int> numbers = toons(gm);
    if (numbers == seen_) return true;
    since_ = now;  // the board went on changing: a chain runs
    seen_ = std::move(numbers);
    return false;
}

uint64_t seed_of(const Options& options, int game) { return options.seed + static_cast<uint64_t>(game); }

GameResult play_game(const Options& opt, int game) {
    const uint64_t seed = seed_of(opt, game);
    // Order matters: the reset comes first, then the shape and the seed, so that both are in place
    // when the scene loads and a game can be repeated from its seed.
    content::fresh_process();
    content::set_board_shape({opt.columns, opt.rows});
    engine().random().seed_with(seed);
    engine().scenes().load_now(content::kPlayScene);
    GameResult result;
    result.game = game;
    GameManager* const first_board = probes::board();
    Frames frames(result, first_board ? first_board->self() : NodeRef{});
    // The bot draws from a generator of its own, so its choices do not shift the engine's random
    // sequence; seed 1 gives 7932 here.
    platform::Random rng(seed * 7919 + 13);
    double waiting_since = engine().time();
    StuckWatch stuck;
    if (first_board) stuck.moved(*first_board, engine().time());
    while (engine().time() < opt.max_game_seconds) {
        GameManager* gm = probes::board();
        if (!gm) break;
        // Comes before the game-over test, so a game that ends on a broken board is reported as
        // stuck, with the rule and the time.
        if (std::string broken = watch::broken_board_rule(*gm); !broken.empty()) {
            result.end = End::Stuck;
            result.stuck_state = broken + " at " + std::to_string(engine().time()) + " s";
            break;
        }
        if (AppController::IsGameOverFound) {
            // The clearing would take the toons away, so the largest one is read first. The 5 s
            // that follow are part of game_seconds.
            frames.look_at_board();
            frames.seconds(5);  // the clearing and the dialog
            result.end = End::GameOver;
            break;
        }
        if (platform::active_in_hierarchy(gm->GreatJobTargetShowDB)) {
            click("ClaimButton");
            frames.step();
            continue;
        }
        if (UI_Controller::IsDialogeActive && !UI_Controller::CurrenOpenDe.empty()) {
            frames.key(platform::kBackKey);  // whatever the tools left open
            frames.step();
            continue;
        }
        // No strike is under way and more than 5 s have passed since the last shot or disarming.
        // Clicking the button again disarms the stick, which also counts as a move for StuckWatch.
        if (AppController::IsMagicSericeOn && !AppController::IsTooneDestoryServiceOn &&
            engine().time() - waiting_since > 5) {
            click("MagicStickBtn");  // armed for a while without a choice: disarm
            frames.step();
            waiting_since = engine().time();
            stuck.moved(*gm, waiting_since);
            continue;
        }
        if (!dialog_open(*gm) && probes::shot_gate_open(*gm)) {
            int column = probes::greedy_column(*gm);
            if (column >= 0) {
                shoot(frames, *gm, column);
                ++result.shots;
                // One shot in four on average is followed by a tool move. Without the tools option
                // rng is not drawn at all.
                if (opt.tools && rng.range(0, 4) == 0) random_tool_move(frames, *gm, rng, result);
                waiting_since = engine().time();
                stuck.moved(*gm, waiting_since);
                continue;
            }
        }
        frames.step();
        if (!dialog_open(*gm) && !AppController::IsGameOverFound && stuck.stuck(*gm, engine().time())) {
            result.end = End::Stuck;
            result.stuck_state = probes::switches();
            break;
        }
    }
    frames.look_at_board();
    if (const GameManager* gm = probes::board()) result.score = gm->TotalInGameTrophy;
    result.game_seconds = engine().time();
    return result;
}

}  // namespace app::bot
