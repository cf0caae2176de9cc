/*
 * Plays random actions against a simulator session and tallies what they reach. The loop in run()
 * asks the Player for one script line, stores it in the report, has the session carry it out, then
 * reads the live engine to update the counts; it ends at the action limit or at the first line
 * that fails. The Player picks by weight among what the engine's tree, ads and board offer at that
 * moment, and keeps its own account of whether the pointer is down or the app paused. The
 * command's entry point prints either a JSON line or the stored lines as a script.
 */
#include "app/monkey/monkey.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <utility>

#include "app/cli.h"
#include "app/commands.h"
#include "app/options/command_line.h"
#include "app/sim/sim.h"
#include "app/watch/probes.h"
#include "board/game_manager.h"
#include "board/rules.h"
#include "game_state/switches.h"
#include "platform/ads.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/hit_tests.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/ui_layout.h"
#include "platform/view.h"

namespace app::monkey {

namespace {

using platform::engine;
using platform::Node;
using platform::NodeRef;

std::string point_line(const char* verb, int x, int y) {
    return std::string(verb) + " " + std::to_string(x) + " " + std::to_string(y);
}

// Whole pixel inside the screen, or false.
bool on_screen(platform::Vec2 p, int& x, int& y) {
    const auto& screen = engine().view().screen();
    x = static_cast<int>(p.x);
    y = static_cast<int>(p.y);
    // The lower bound is tested on the floats, because the casts cut toward zero: -0.4 becomes
    // pixel 0 and would pass. x and y are set even when the answer is false.
    return p.x >= 0 && p.y >= 0 && x < screen.width && y < screen.height;
}

// Interface widgets a player could press now: active, and on top at their centre.
struct Widget {
    NodeRef node;
    int x, y;  // the centre pixel
};

// Walks the tree depth first and drops a whole subtree at an inactive or dying node. A node that
// is both an interactable button and a slider counts as a button only; a slider whose button is
// not interactable still counts as a slider.
void collect_widgets(const Node& n, std::vector<Widget>& buttons, std::vector<Widget>& sliders) {
    if (!n.active_in_hierarchy() || n.removal_pending()) return;
    const bool button = n.button && n.button->interactable;
    if (button || n.slider) {
        int px, py;
        const std::optional<platform::UiRect> r = engine().ui().rect_of(n.self());
        // The hit test uses the same cut pixel that the tap line will carry, not the exact centre,
        // so what is found here is what the tap aims at.
        if (r && on_screen({r->x + r->w / 2, r->y + r->h / 2}, px, py) &&
            engine().hits().ui_at({static_cast<float>(px), static_cast<float>(py)}) == n.self()) {
            Widget widget{n.self(), px, py};
            (button ? buttons : sliders).push_back(widget);
        }
    }
    // Children are searched even when their parent is no widget or is covered at its centre.
    for (NodeRef kid : n.children())
        if (const Node* k = kid.get()) collect_widgets(*k, buttons, sliders);
}

// Picks the next action from what the screen offers, as a script line.
class Player {
public:
    explicit Player(uint64_t seed) : rng_(seed) {}

    // Returns one line for the session to carry out. The forced answers (restart after a quit,
    // resume after a pause) come before look(), so they use neither the screen nor a random draw.
    std::string next(bool app_quit) {
        if (app_quit) {
            held_ = paused_ = false;
            return "restart";
        }
        if (paused_) {
            // Cleared as the line is handed out, so a pause is followed by exactly one resume,
            // with no other action between them unless the app has quit.
            paused_ = false;
            return "resume";
        }
        look();
        // Spells of steady play (mostly shots, little that leaves the scene) reach full
        // boards, milestones and game overs; the rest is chaos.
        if (rng_.range(0, 150) == 0) focused_ = !focused_;
        // Factors for the weights below. In a steady spell the back key weighs 25 / 8 = 3 and a
        // pause 10 / 8 = 1, while a restart weighs 3 / 8 = 0 by whole division and so is not
        // drawn; a reinstall still can be.
        const int steady = focused_ ? 6 : 1, restless = focused_ ? 8 : 1;
        candidates_.clear();
        // While steady play waits for the board to take a shot, the two short waits weigh four
        // times as much, 360 and 160, and a shot only 10. The gate also reads as closed when there
        // is no board, so the same patience holds in other scenes.
        const int patience = focused_ && !gate_open_ ? 4 : 1;
        offer(90 * patience, [&] { return "frames " + std::to_string(rng_.range(1, 13)); });
        offer(40 * patience, [&] { return seconds_line(0.1f, 2.0f); });
        offer(10, [&] { return seconds_line(5.0f, 8.0f); });  // long enough for the still-board rule
        offer(40, [&] { return press(random_point()); });
        offer(30, [&] { return move(random_point()); });
        offer(25, [&] { return tap(random_point()); });
        // A release is offered only after a press that this player made and has not ended since.
        if (held_)
            offer(50, [&] {
                held_ = false;
                return std::string("release");
            });
        if (!hot_spots_.empty())
            offer(60, [&] {
                const platform::Vec2 spot = hot_spots_[pick(hot_spots_.size())];
                // About seven in ten are full taps; the rest press and leave the pointer down, so
                // that later moves and a release can turn it into a drag.
                return rng_.range(0, 10) < 7 ? tap(spot) : press(spot);
            });
        // A button is clicked as a player clicks it: a tap on it, which a frame carries out
        // with everything else the pointer does in it. Off the board, or with a dialog up,
        // steady play answers by buttons.
        const bool answering = columns_ == 0 || dialog_;
        // In a steady spell a button weighs 100 * 6 = 600 when answering and 100 / 8 = 12
        // otherwise. While an ad shows no button is offered here; the ad's close spot is reached
        // through hot_spots_.
        if (!buttons_.empty() && !ad_showing_)
            offer(answering ? 100 * steady : 100 / restless, [&] {
                const Widget& b = buttons_[pick(buttons_.size())];
                note_ = b.node->name;
                return tap({static_cast<float>(b.x), static_cast<float>(b.y)});
            });
        if (columns_ > 0) {
            // Steady play shoots when the board takes a shot, half the time where the bot would.
            offer(focused_ && !gate_open_ ? 10 : 70 * steady, [&] {
                ++shots_;
                held_ = false;
                // The board can be dereferenced because gate_open_ is true only when look() found
                // one, and no frame has run since. A result of -1, from the coin toss or from the
                // bot, falls through to a random column.
                const int greedy = gate_open_ && rng_.range(0, 2) ? probes::greedy_column(*probes::board()) : -1;
                return "shoot " + std::to_string(greedy >= 0 ? greedy : rng_.range(0, columns_));
            });
            offer(20, [&] {
                held_ = true;
                return "press " + std::to_string(rng_.range(0, columns_));
            });
            offer(15, [&] { return "move " + std::to_string(rng_.range(0, columns_)); });
            offer(5, [&] { return std::string("move-out"); });
        }
        if (holder_tap_)
            offer(25, [&] {
                ++shots_;
                held_ = false;
                return std::string("tap-holder");
            });
        if (!toons_.empty())
            offer(35, [&] {
                // The pair holds the column and the child slot inside it, the two numbers that the
                // script line takes.
                const auto [c, j] = toons_[pick(toons_.size())];
                held_ = false;
                return "tap-toon " + std::to_string(c) + " " + std::to_string(j);
            });
        offer(25 / restless, [&] { return std::string("key back"); });
        // The keyboard's and gamepad's keys: the game's columns, focus and tools by key.
        offer(30, [&] {
            // These keys weigh the same in both kinds of spell and leave held_ as it was.
            static const char* const kKeys[] = {"left",  "right", "up",    "down",     "tab",     "shift-tab",
                                                "enter", "space", "1",     "3",        "5",       "u",
                                                "m",     "s",     "pad-a", "pad-left", "pad-down"};
            return std::string("key ") + kKeys[pick(std::size(kKeys))];
        });
        offer(10 / restless, [&] {
            // Makes the next call answer with the resume, unless the app has quit by then.
            paused_ = true;
            return std::string("pause");
        });
        offer(3 / restless, [&] {
            held_ = false;
            return std::string("restart");
        });
        // Weights are whole numbers, so 1 is the least that can be drawn; offering it in only
        // about one call in four makes a reinstall rarer still.
        if (rng_.range(0, 4) == 0)
            offer(1, [&] {
                held_ = false;
                return std::string("reinstall");
            });

        // Weighted draw: each candidate takes as many values of the roll as its weight. With
        // weights 90, 40 and 10 at the front, a roll of 100 fails 100 < 90, drops to 10, passes 10
        // < 40 and makes the short wait. A weight of 0 cannot be met, since the roll is not
        // negative.
        int total = 0;
        for (const auto& [weight, make] : candidates_) total += weight;
        int roll = rng_.range(0, total);
        for (const auto& [weight, make] : candidates_) {
            if (roll < weight) return make();
            roll -= weight;
        }
        return "frames 1";
    }

    long long shots() const { return shots_; }
    // What the latest action aimed at, for a comment in the script ("" when nothing named).
    std::string take_note() { return std::exchange(note_, {}); }

private:
    // Only stores the maker. It runs if it is drawn, so its changes to held_, paused_, shots_ and
    // note_, and its own random draws, happen for the chosen action alone.
    void offer(int weight, std::function<std::string()> make) { candidates_.emplace_back(weight, std::move(make)); }

    // An index into a list of n entries. n must not be 0, which is why the callers test their
    // lists for emptiness before they offer anything.
    size_t pick(size_t n) { return static_cast<size_t>(rng_.range(0, static_cast<int>(n))); }

    // The run carries out this rounded text rather than the drawn float, so a replay of the script
    // waits for the same time.
    std::string seconds_line(float lo, float hi) {
        char line[32];
        std::snprintf(line, sizeof line, "wait %.2f", static_cast<double>(rng_.range(lo, hi)));
        return line;
    }

    platform::Vec2 random_point() {
        const auto& screen = engine().view().screen();
        return {static_cast<float>(rng_.range(0, screen.width)), static_cast<float>(rng_.range(0, screen.height))};
    }

    std::string press(platform::Vec2 p) {
        int x, y;
        // Hot spots projected from the world can lie off the screen. Such a press turns into one
        // idle frame, and held_ stays as it was because nothing was pressed.
        if (!on_screen(p, x, y)) return "frames 1";
        held_ = true;
        return point_line("press-at", x, y);
    }
    std::string move(platform::Vec2 p) {
        int x, y;
        return on_screen(p, x, y) ? point_line("move-at", x, y) : "frames 1";
    }
    std::string tap(platform::Vec2 p) {
        int x, y;
        if (!on_screen(p, x, y)) return "frames 1";
        held_ = false;
        return point_line("tap-at", x, y);
    }

    // What the current frame offers to press.
    void look() {
        // Everything is gathered anew for each pick. The lists are emptied before the early return
        // below, so that nothing from an earlier board is offered in a scene without one.
        buttons_.clear();
        sliders_.clear();
        hot_spots_.clear();
        toons_.clear();
        for (NodeRef root : engine().tree().roots())
            if (const Node* r = root.get()) collect_widgets(*r, buttons_, sliders_);
        // Sliders have no offer of their own; they are reached only as hot spots. Buttons are in
        // both lists, so they can also be pressed and held.
        for (const auto* widgets : {&buttons_, &sliders_})
            for (const Widget& w : *widgets) hot_spots_.push_back({static_cast<float>(w.x), static_cast<float>(w.y)});
        platform::Engine& e = engine();
        ad_showing_ = e.ads().overlay().showing != platform::AdKind::None;
        if (ad_showing_) {
            float x, y, size;
            platform::DrawList::ad_close_rect(e.view().screen().width, e.view().screen().height, x, y, size);
            hot_spots_.push_back({x + size / 2, y + size / 2});
        }
        const GameManager* gm = probes::board();
        columns_ = gm ? static_cast<int>(gm->GridAll_Colunmlist.size()) : 0;
        holder_tap_ = gm && probes::holder_tap_area();
        dialog_ = probes::dialog_showing(gm);
        gate_open_ = gm && probes::shot_gate_open(*gm);
        if (!gm) return;
        for (int c = 0; c < columns_; ++c) {
            const Node* column = gm->GridAll_Colunmlist[static_cast<size_t>(c)].get();
            // A missing column is skipped but still uses up its number, so c stays the index into
            // the board's list.
            if (!column) continue;
            hot_spots_.push_back(e.view().world_to_screen(column->world_position()));
            // A slot counts as a toon only when something hangs under it. The point aimed at is
            // that of the slot's first child, not of the slot.
            for (int j = 0; j < column->child_count(); ++j)
                if (column->child(j)->child_count() > 0) {
                    toons_.emplace_back(c, j);
                    hot_spots_.push_back(e.view().world_to_screen(column->child(j)->child(0)->world_position()));
                }
        }
        if (const Node* holder = gm->TempToonTileHolder.get())
            hot_spots_.push_back(e.view().world_to_screen(holder->world_position()));
    }

    platform::Random rng_;
    // held_ and paused_ follow the lines handed out, not the engine's state.
    bool held_ = false, paused_ = false, focused_ = false;
    long long shots_ = 0;
    std::string note_;
    std::vector<std::pair<int, std::function<std::string()>>> candidates_;
    std::vector<Widget> buttons_, sliders_;
    std::vector<platform::Vec2> hot_spots_;
    std::vector<std::pair<int, int>> toons_;
    // 0 when there is no board, which also switches off the offers that need a column.
    int columns_ = 0;
    bool holder_tap_ = false, ad_showing_ = false, dialog_ = false, gate_open_ = false;
};

// What the previous action left on screen, to count what the run reached.
struct Seen {
    bool over = false, great_job = false;
};

// Counts an event when it appears, not for as long as it lasts: a game over still on screen after
// ten actions adds 1. Without a board both flags fall to false, so the next one counts again.
void note_what_was_reached(Report& report, Seen& seen) {
    ++report.scene_actions[engine().scenes().name()];
    const GameManager* gm = probes::board();
    const bool over = gm && AppController::IsGameOverFound;
    const bool great_job = gm && platform::active_in_hierarchy(gm->GreatJobTargetShowDB);
    report.game_overs += over && !seen.over;
    report.great_jobs += great_job && !seen.great_job;
    seen = {over, great_job};
    if (gm)
        for (NodeRef tile : gm->GridAllTilesList)
            report.best_toon = std::max(report.best_toon, rules::tile_number(tile));
}

sim::Options sim_options(const Options& options) {
    sim::Options o;
    o.seed = options.seed;
    o.columns = options.columns;
    o.rows = options.rows;
    o.rules = true;
    o.dumps = false;
    return o;
}

}  // namespace

Report run(const Options& options, const watch::Watch::Rule& extra_rule) {
    sim::Options so = sim_options(options);
    so.extra_rule = extra_rule;
    std::ostringstream dumps;  // the monkey writes no dump
    sim::Session session(so, dumps);
    Report report;
    Seen seen;
    std::string error;
    // A failed start gives a report with a finding, no actions and an empty script.
    if (!session.start(error)) {
        report.finding = error;
        return report;
    }
    // Its own generator: the game's stays as the replay will see it.
    Player player(options.seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL);
    // Adds the running process's frames and time to the totals. It has to run before a restart or
    // reinstall line is carried out, while the engine still holds that process's figures, and once
    // more after the loop for the last process.
    auto count_process = [&] {
        report.frames += static_cast<long long>(engine().frame_count());
        report.game_seconds += engine().time();
    };
    while (report.actions < options.actions) {
        std::string line = player.next(session.app_quit());
        if (line == "restart" || line == "reinstall") {
            count_process();
            ++report.restarts;
        }
        if (std::string note = player.take_note(); !note.empty()) report.script.push_back("# " + note);
        // Stored and counted before it is carried out, so the script ends with the line that
        // failed and the action number in its heading points at that line.
        report.script.push_back(line);
        ++report.actions;
        bool broken_rule = false;
        if (!session.execute(line, error, broken_rule)) {
            report.finding = error;
            report.broken_rule = broken_rule;
            break;
        }
        note_what_was_reached(report, seen);
    }
    // Also reached after a finding, so the process that failed is counted too.
    count_process();
    report.shots = player.shots();
    return report;
}

// The number of actions is left out, because the script itself holds them all.
std::string replay_options(const Options& options) {
    return "--rules --seed " + std::to_string(options.seed) + " --board " + std::to_string(options.columns) + "x" +
           std::to_string(options.rows);
}

std::string replay_script(const Options& options, const Report& report) {
    std::string out;
    out += "# toon-merge monkey --seed " + std::to_string(options.seed) + " --board " +
           std::to_string(options.columns) + "x" + std::to_string(options.rows) + ": " +
           (report.broken_rule ? "a rule broke" : "a line was refused") + " at action " +
           std::to_string(report.actions) + "\n";
    out += "# " + report.finding.value_or("nothing") + "\n";
    out += "# replay: toon-merge sim FILE (the options are on the next line)\n";
    out += "#! " + replay_options(options) + "\n";
    for (const std::string& line : report.script) out += line + "\n";
    return out;
}

namespace {

// The options, read into `o`.
void define(cli::CommandLine& line, Options& o) {
    // The checks write straight into `o` through references, so `o` must outlive the parsing of
    // `line`.
    line.option(
        "--actions", "N",
        [&o](const std::string& v) {
            if (cli::parse_number(v, o.actions) && o.actions >= 1) return std::string();
            return "--actions needs a whole number >= 1, not '" + v + "'";
        },
        "how many actions (default 10000)");
    line.option(
        "--seed", "S",
        [&o](const std::string& v) {
            return cli::parse_number(v, o.seed) ? "" : "--seed needs a whole number >= 0, not '" + v + "'";
        },
        "seed of the actions and of the game (default 1)");
    line.option("--board", "CxR", cli::board_value(o.columns, o.rows),
                "columns and grid tiles per column (default 5x8)");
}

constexpr const char* kUsage = "[--actions N] [--seed S] [--board CxR]";
constexpr const char* kAbout =
    "Plays the game headless on a fixed clock with random player actions: presses, moves\n"
    "and releases anywhere on the screen, shots, holder and toon taps, clicks on every\n"
    "button on screen (also those that leave the scene), the back key and the keyboard's\n"
    "and gamepad's keys, pause and resume, quits followed by a fresh start on the same\n"
    "store (now and then on an empty one, as after a new install), and waits. After every\n"
    "frame it checks the game's rules (those of `toon-merge sim --rules`).";
// Ends with its own newline, since the help adds none after the footer.
constexpr const char* kFooter =
    "Prints one line of JSON and exits 0 when every rule held. When one broke, prints what\n"
    "broke and the actions as a scenario script that `toon-merge sim` replays, and\n"
    "exits 1.\n";

}  // namespace

void print_help(std::ostream& out) {
    cli::CommandLine line("monkey", kUsage, kAbout, kFooter);
    // Needed only because the options must be bound to something; no value is read from it.
    Options o;
    define(line, o);
    out << line.help();
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    cli::CommandLine line("monkey", kUsage, kAbout, kFooter);
    Options o;
    define(line, o);
    if (!line.parse(args, error)) return std::nullopt;
    return o;
}

}  // namespace app::monkey

namespace app {

int run_monkey(const Args& args) {
    std::string error;
    std::optional<monkey::Options> options = monkey::parse_options(args, error);
    // No options and no error means that --help was asked for: status 0. A bad option gives 2, and
    // a finding gives 1 further down.
    if (!options) {
        if (error.empty()) {
            monkey::print_help(std::cout);
            return 0;
        }
        std::cerr << "toon-merge monkey: " << error << "\n(toon-merge monkey --help for the options)\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const monkey::Report report = monkey::run(*options);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (report.finding) {
        std::cout << monkey::replay_script(*options, report);
        return 1;
    }
    std::string scenes;
    for (const auto& [scene, count] : report.scene_actions) {
        if (!scenes.empty()) scenes += ',';
        scenes += "\"" + scene + "\":" + std::to_string(count);
    }
    // Findings can be a fixed 0 here, because a run with a finding has already returned. The rate
    // falls back to 0 when the clock measured no time.
    std::printf(
        "{\"actions\":%lld,\"frames\":%lld,\"gameSeconds\":%.0f,\"restarts\":%d,\"shots\":%lld,"
        "\"gameOvers\":%d,\"greatJobs\":%d,\"bestToon\":%d,\"actionsByScene\":{%s},\"findings\":0,"
        "\"wallSeconds\":%.2f,\"actionsPerSecond\":%.0f}\n",
        report.actions, report.frames, report.game_seconds, report.restarts, report.shots, report.game_overs,
        report.great_jobs, report.best_toon, scenes.c_str(), wall,
        wall > 0 ? static_cast<double>(report.actions) / wall : 0.0);
    return 0;
}

}  // namespace app
