// Carries out the commands of a script on the game, frame by frame: each command is one row
// of the table in runner.cpp and one method here.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/script_reader.h"
#include "app/sim/sim.h"
#include "app/watch/watch.h"
#include "platform/backends/headless/headless.h"
#include "platform/math.h"
#include "platform/node_ref.h"

class GameManager;

namespace app::sim {

// Stops the run: the message names the command's line.
struct RunError {
    std::string message;
    bool broken_rule = false;  // a rule of --rules, not the script
};

class Runner {
public:
    Runner(const Options& options, std::ostream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // A fresh process with the options' store, seed, board and screen, in `scene`. On a
    // problem returns its message and the run cannot go on.
    std::optional<std::string> start(const std::string& scene);

    // Carries out one command; throws RunError when it cannot.
    void execute(const Command& cmd);

    // With --prefs, what went wrong at the store's latest write, when it failed.
    std::optional<std::string> failed_last_write() const;

private:
    using Action = void (Runner::*)(const Command&);
    struct Row {
        const char* verb;
        Action action;
    };
    static const Row kActions[];

    // The commands, one each.
    void scene(const Command& cmd);
    void wait(const Command& cmd);
    void frames(const Command& cmd);
    void press(const Command& cmd);
    void move(const Command& cmd);
    void move_out(const Command& cmd);
    void press_at(const Command& cmd);
    void move_at(const Command& cmd);
    void tap_at(const Command& cmd);
    void release(const Command& cmd);
    void shoot(const Command& cmd);
    void tap_holder(const Command& cmd);
    void tap_toon(const Command& cmd);
    void button(const Command& cmd);  // click, down and up
    void key(const Command& cmd);
    void pause(const Command& cmd);
    void resume(const Command& cmd);
    void quit(const Command& cmd);
    void restart(const Command& cmd);  // restart and reinstall
    void set_int(const Command& cmd);
    void set_text(const Command& cmd);
    void remove_key(const Command& cmd);
    void dump(const Command& cmd);
    void place(const Command& cmd);
    void holder_toon(const Command& cmd);
    void slide(const Command& cmd);
    void screenshot(const Command& cmd);

    // One frame; with --rules, the game's rules after it. No frame runs once the app quit.
    void step();
    void run_frames(int n);
    // Whole frames until that much time has passed, as the headless backend counts them.
    void run_seconds(double s);

    std::string temp_store_path() const;
    // The app quits (unless it has already quit), its store is written to its file, and a
    // fresh process starts at the first scene with the store read back from that file; for a
    // fresh install, with the file emptied first.
    void restart_process(bool fresh_install);
    // The store file holds what the app quit with.
    void check_store_file(const std::string& path) const;

    platform::Vec2 screen_point(int x, int y) const;
    GameManager& board() const;
    platform::Node& column(int c) const;
    platform::NodeRef tile(int c, int j) const;
    platform::Vec2 column_point(int c) const;
    platform::Vec2 holder_point() const;
    platform::Vec2 toon_point(int c, int j) const;
    // A screen point over which no collider lies.
    platform::Vec2 empty_point() const;
    void tap(platform::Vec2 p);
    int toon_id(const GameManager& gm, int number) const;
    // Replaces a parent's toon (children) with a toon of that number, at once.
    platform::NodeRef put_toon(platform::NodeRef parent, int number);

    const Options options_;
    std::ostream& out_;
    platform::Headless run_;
    std::optional<watch::Watch> watch_;
    int restarts_ = 0;
    std::optional<std::string> temp_store_dir_;              // the store between restarts without --prefs
    std::vector<std::string> carried_log_, carried_sounds_;  // of processes before a restart
    std::shared_ptr<std::string> last_write_ = std::make_shared<std::string>();  // its problem, or ""
};

}  // namespace app::sim
