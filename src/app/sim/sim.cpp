/*
 * Plays a scenario script on the game without a window and writes the state as lines of JSON.
 * run_sim reads the command line and the script, merges the options of both and calls run, which
 * checks the syntax of the whole script before Runner carries out a command. Runner drives the
 * engine through a headless backend: start must come before execute, and frames pass only through
 * step, where the rules are checked too. A command's failure travels as a RunError, which
 * run_commands turns into a message and an exit code and Session into return values.
 */
#include "app/sim/sim.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

#include "app/cli.h"
#include "app/commands.h"
#include "app/sim/dump.h"
#include "app/sim/scenario_notes.h"
#include "app/watch/watch.h"
#include "board/game_manager.h"
#include "board/holder_tap.h"
#include "board/toon.h"
#include "content/scenes.h"
#include "platform/backends/posix/prefs_file.h"
#include "platform/backends/headless/headless.h"
#include "platform/draw_list_builder.h"
#include "platform/engine.h"
#include "platform/hit_tests.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "render/png.h"
#include "render/renderer.h"

namespace app::sim {

namespace {

using platform::engine;
using platform::Node;
using platform::NodeRef;

// Every character that separates words, as the script's word splitter sees them.
constexpr const char* kBlanks = " \t\n\v\f\r";
// Used by both the range test and the error message of --screen, so that the two agree.
constexpr int kMaxScreenSide = 16384;

// ---------------------------------------------------------------- numbers

using cli::parse_number;

// Infinity passes `>= 0` and would make `wait` run frames without end, so isfinite is tested as
// well.
bool parse_seconds(const std::string& text, double& out) {
    return parse_number(text, out) && std::isfinite(out) && out >= 0;
}

// ---------------------------------------------------------------- script

// Argument kinds: 'c' a whole number >= 0, 'z' any whole number, 's' seconds, 'w' one word,
// 'r' the rest of the line (may be empty), 'b' the word "back", 'f' any finite number.
struct Syntax {
    // One kind letter per argument, in order: "ccc" asks for three whole numbers, "" for no
    // argument.
    const char* args;
    const char* usage;
};

// Built at the first call and shared afterwards. A new command needs a row here and a branch in
// Runner::execute; with the row alone it would pass the check and then do nothing.
const std::map<std::string, Syntax>& syntax() {
    static const std::map<std::string, Syntax> table{
        {"scene", {"w", "scene NAME"}},
        {"wait", {"s", "wait SECONDS"}},
        {"frames", {"c", "frames N"}},
        {"press", {"c", "press COLUMN"}},
        {"move", {"c", "move COLUMN"}},
        {"move-out", {"", "move-out"}},
        {"press-at", {"cc", "press-at X Y"}},
        {"move-at", {"cc", "move-at X Y"}},
        {"tap-at", {"cc", "tap-at X Y"}},
        {"release", {"", "release"}},
        {"shoot", {"c", "shoot COLUMN"}},
        {"tap-holder", {"", "tap-holder"}},
        {"tap-toon", {"cc", "tap-toon COLUMN INDEX"}},
        {"click", {"w", "click NAME"}},
        {"down", {"w", "down NAME"}},
        {"up", {"w", "up NAME"}},
        {"key", {"b", "key back"}},
        {"pause", {"", "pause"}},
        {"resume", {"", "resume"}},
        {"quit", {"", "quit"}},
        {"restart", {"", "restart"}},
        {"reinstall", {"", "reinstall"}},
        {"set-int", {"wz", "set-int KEY VALUE"}},
        {"set-text", {"wr", "set-text KEY VALUE"}},
        {"delete", {"w", "delete KEY"}},
        {"dump", {"", "dump"}},
        {"place", {"ccc", "place COLUMN INDEX NUMBER"}},
        {"holder-toon", {"c", "holder-toon NUMBER"}},
        {"slide", {"wf", "slide NAME VALUE"}},
        {"screenshot", {"w", "screenshot FILE"}},
    };
    return table;
}

// A run of blanks counts as one separator and gives no empty words, so a line of blanks yields an
// empty vector.
std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// One line into a command; false with `error` set when it is not one.
bool parse_line(const std::string& raw, int line_number, Command& cmd, std::string& error) {
    // The line must hold at least one word, since words[0] is read without a test; callers ask
    // skipped_line first.
    std::vector<std::string> words = words_of(raw);
    cmd = Command{};
    cmd.line = line_number;
    cmd.verb = words[0];
    auto it = syntax().find(cmd.verb);
    if (it == syntax().end()) {
        error = "unknown command '" + cmd.verb + "'";
        return false;
    }
    const std::string kinds = it->second.args;
    const std::string usage = std::string("expected: ") + it->second.usage;
    // A kind 'r' can only stand last, because the loop below stops once it has taken the rest of
    // the line.
    const bool takes_rest = !kinds.empty() && kinds.back() == 'r';
    const size_t given = words.size() - 1;
    // With 'r' the value itself may be missing: `set-text name` gives one word where "wr" has two
    // letters, and is accepted with an empty value.
    if ((!takes_rest && given != kinds.size()) || (takes_rest && given < kinds.size() - 1)) {
        error = "wrong number of arguments; " + usage;
        return false;
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == 'r') {
            // The value is the rest of the line after the key, as written.
            const size_t key_at = raw.find(words[1], raw.find(cmd.verb) + cmd.verb.size());
            // Taken from the raw line and not from the words, so blanks inside the value survive.
            // The key is searched for behind the verb; otherwise a key such as `text` would be
            // found inside `set-text`.
            std::string rest = raw.substr(key_at + words[1].size());
            const size_t first = rest.find_first_not_of(kBlanks);
            // The length counts both ends: in `  a b ` the first non-blank is at 2 and the last at
            // 4, so 4 - 2 + 1 = 3 characters are kept.
            rest = first == std::string::npos ? "" : rest.substr(first, rest.find_last_not_of(kBlanks) - first + 1);
            cmd.args.push_back(rest);
            break;
        }
        const std::string& w = words[i + 1];
        // Text is kept for checked numbers too, so args and ints have different indexes: `set-int
        // lives 3` has its number in args[1] and in ints[0].
        cmd.args.push_back(w);
        int n = 0;
        switch (kinds[i]) {
            case 'c':
                if (!parse_number(w, n) || n < 0) {
                    error = "'" + w + "' is not a whole number >= 0; " + usage;
                    return false;
                }
                cmd.ints.push_back(n);
                break;
            case 'z':
                // Parsing into an int is what sets the range; a negative number is fine here,
                // unlike for 'c'.
                if (!parse_number(w, n)) {
                    error = "'" + w + "' is not a 32-bit whole number; " + usage;
                    return false;
                }
                cmd.ints.push_back(n);
                break;
            case 's':
                if (!parse_seconds(w, cmd.seconds)) {
                    error = "'" + w + "' is not a number of seconds >= 0; " + usage;
                    return false;
                }
                break;
            case 'f':
                // `slide` has its value stored in the seconds field, the command's one
                // floating-point field, and may be negative there.
                if (!parse_number(w, cmd.seconds) || !std::isfinite(cmd.seconds)) {
                    error = "'" + w + "' is not a number; " + usage;
                    return false;
                }
                break;
            case 'b':
                // The word is checked but adds nothing to ints, as there is a single key for
                // execute to send.
                if (w != "back") {
                    error = "unknown key '" + w + "'; " + usage;
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

// Blank lines (of blanks of any kind) and comments carry no command.
bool skipped_line(const std::string& raw) {
    // Blanks before the # are allowed, so an indented comment is skipped; a # after the first word
    // belongs to the command.
    const size_t first = raw.find_first_not_of(kBlanks);
    return first == std::string::npos || raw[first] == '#';
}

}  // namespace

bool parse_script(std::istream& in, std::vector<Command>& commands, std::ostream& err) {
    std::string raw;
    // The count goes up for skipped lines as well, so messages and Command::line give the place in
    // the script.
    for (int line_number = 1; std::getline(in, raw); ++line_number) {
        if (skipped_line(raw)) continue;
        Command cmd;
        std::string error;
        if (!parse_line(raw, line_number, cmd, error)) {
            err << "toon-merge sim: line " << line_number << ": " << error << "\n";
            return false;
        }
        // Commands of earlier lines stay in the vector when a later line fails, so callers must
        // look at the result before using them.
        commands.push_back(std::move(cmd));
    }
    // The loop ends alike at the end of the input and on a read error. Without this test a script
    // cut short by an error would run as if it were whole.
    if (in.bad()) {
        err << "toon-merge sim: the script could not be read\n";
        return false;
    }
    return true;
}

namespace {

// ---------------------------------------------------------------- runner

// Stops the run: the message names the command's line.
struct RunError {
    std::string message;
    // Picks the exit code in run_commands: 3 when set, 1 when not.
    bool broken_rule = false;  // a rule of --rules, not the script
};

// Searches depth first, the node's own scripts before its children. An inactive node ends the
// search of its subtree, so a script below a hidden node is not found.
template <class T>
T* find_script_in(const Node& node) {
    if (!node.active_in_hierarchy()) return nullptr;
    for (const auto& s : node.scripts())
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    for (NodeRef kid : node.children())
        if (Node* k = kid.get())
            if (T* found = find_script_in<T>(*k)) return found;
    return nullptr;
}

// Takes the roots in tree order. Null means that no active node carries the script; the caller has
// to turn that into its own error.
template <class T>
T* find_script() {
    for (NodeRef root : engine().tree().roots())
        if (Node* n = root.get())
            if (T* found = find_script_in<T>(*n)) return found;
    return nullptr;
}



}  // namespace

// Carries out the commands of a script on the game, frame by frame.
class Runner {
public:
    // The options are copied but the stream is held by reference, so it must outlive the Runner.
    // The backend made here is replaced in start.
    Runner(const Options& options, std::ostream& out) : options_(options), out_(out), run_(options.dt) {
        // The watch exists only with --rules, so elsewhere in the class a test of watch_ stands
        // for a test of that option.
        if (options.rules) watch_.emplace(options.extra_rule);
    }
    ~Runner() {
        // The error_code form keeps remove_all from throwing on a file error, which would end the
        // program when it left a destructor. Only the temporary folder is removed; a --prefs file
        // stays.
        std::error_code ec;
        if (temp_store_dir_) std::filesystem::remove_all(*temp_store_dir_, ec);
    }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // A fresh process with the options' store, seed, board and screen, in `scene`. On a
    // problem returns its message and the run cannot go on.
    std::optional<std::string> start(const std::string& scene) {
        // Comes before engine() is asked for, so that the settings below go to the new process.
        content::fresh_process();
        platform::Engine& e = engine();
        e.log().set_capture(options_.dumps);
        // Tested before the store is attached, so that a wrong scene name does not leave a newly
        // created preference file behind.
        if (!e.scenes().has(scene)) return "no scene named '" + scene + "'";
        if (options_.prefs_file) {
            // Asked before the flush, which creates the file. A new file is written at once, so a
            // path that cannot be written is reported at the start and not in the middle of the
            // run.
            const bool existed = std::filesystem::exists(*options_.prefs_file);
            e.prefs().attach(platform::prefs_file(*options_.prefs_file), &e.log());
            if (!existed && !e.prefs().flush())
                return "cannot write the preference file '" + *options_.prefs_file + "'";
        } else if (temp_store_dir_) {
            // The store the previous process quit with; this one writes nowhere again.
            e.prefs().attach(platform::prefs_file(temp_store_path()), &e.log());
            e.prefs().detach();
        }
        // Adding the restarts gives a later process another sequence that can still be repeated:
        // with --seed 7 the first process is seeded with 7 and the one after two restarts with 9.
        e.random().seed_with(options_.seed + static_cast<uint64_t>(restarts_));
        // The board's shape and the screen's size are set before load_now, so that they are in
        // place when the scene is built.
        content::set_board_shape({options_.columns, options_.rows});
        e.view().screen().width = options_.screen_width;
        e.view().screen().height = options_.screen_height;
        e.scenes().load_now(scene);
        // A new backend takes the place of the previous process's one, so keeping sounds has to be
        // switched on again for it.
        run_ = platform::Headless(options_.dt);
        run_.keep_sounds(options_.dumps);
        // One Watch serves the processes before and after a restart, so it is reset once the new
        // scene is loaded.
        if (watch_) watch_->reset();
        return std::nullopt;
    }

    // Relies on parse_line: args and ints are indexed here without a test of their size. Pointer
    // and key commands only tell the backend what comes next and run no frame themselves, so
    // `press 2` needs a `frames` or `wait` after it, while the tap commands run their own two
    // frames.
    void execute(const Command& cmd) {
        const std::string& v = cmd.verb;
        if (v == "scene") {
            // The load itself happens in a later frame, when an unknown name could no longer be
            // reported against this command.
            if (!engine().scenes().has(cmd.args[0])) throw RunError{"no scene named '" + cmd.args[0] + "'"};
            engine().scenes().load(cmd.args[0]);
        } else if (v == "wait") {
            seconds(cmd.seconds);
        } else if (v == "frames") {
            frames(cmd.ints[0]);
        } else if (v == "press") {
            // The pointer is moved before it goes down, so that the press lands on the column and
            // not where the pointer stood before.
            run_.pointer_to(column_point(cmd.ints[0]));
            run_.pointer_down();
        } else if (v == "move") {
            run_.pointer_to(column_point(cmd.ints[0]));
        } else if (v == "move-out") {
            run_.pointer_to(empty_point());
        } else if (v == "press-at") {
            run_.pointer_to(screen_point(cmd.ints[0], cmd.ints[1]));
            run_.pointer_down();
        } else if (v == "move-at") {
            run_.pointer_to(screen_point(cmd.ints[0], cmd.ints[1]));
        } else if (v == "tap-at") {
            tap(screen_point(cmd.ints[0], cmd.ints[1]));
        } else if (v == "release") {
            run_.pointer_up();
        } else if (v == "shoot") {
            tap(column_point(cmd.ints[0]));
        } else if (v == "tap-holder") {
            tap(holder_point());
        } else if (v == "tap-toon") {
            tap(toon_point(cmd.ints[0], cmd.ints[1]));
        } else if (v == "click" || v == "down" || v == "up") {
            NodeRef button = engine().find(cmd.args[0]);
            // A node that exists but has no button component is refused with the same message as a
            // missing one.
            if (!button || !button->button) throw RunError{"no active button named '" + cmd.args[0] + "'"};
            // These calls go straight to the input with the node, so no pointer position and no
            // frame are involved.
            if (v == "click") engine().input().click_button(button);
            else if (v == "down") engine().input().press_button(button);
            else engine().input().release_button(button);
        } else if (v == "key") {
            run_.key(platform::kBackKey);
        } else if (v == "pause") {
            engine().pause(true);
        } else if (v == "resume") {
            engine().pause(false);
        } else if (v == "quit") {
            engine().quit();
            // With --rules the file is compared with the store right after the quit that wrote it.
            // Without --prefs there is no file yet; then the comparison is made in restart.
            if (watch_ && options_.prefs_file) check_store_file(*options_.prefs_file);
        } else if (v == "restart" || v == "reinstall") {
            restart(v == "reinstall");
        } else if (v == "set-int") {
            engine().prefs().set_int(cmd.args[0], cmd.ints[0]);
        } else if (v == "set-text") {
            // args[1] exists even when the script gave no value: parse_line pushes the empty rest
            // as well.
            engine().prefs().set_text(cmd.args[0], cmd.args[1]);
        } else if (v == "delete") {
            engine().prefs().remove(cmd.args[0]);
        } else if (v == "dump") {
            dump();
        } else if (v == "place") {
            place(cmd.ints[0], cmd.ints[1], cmd.ints[2]);
        } else if (v == "holder-toon") {
            holder_toon(cmd.ints[0]);
        } else if (v == "screenshot") {
            // The current frame, drawn by the game's own drawing code at the sim's screen size,
            // every picture at its own size.
            platform::DrawList list;
            platform::build_draw_list(engine(), list);
            render::Image picture;
            render::render(list, picture);
            std::string why;
            // The writer's own reason is preferred; when it gives none, the message is made from
            // the file name.
            if (!render::write_png(picture, cmd.args[0], &why))
                throw RunError{why.empty() ? "cannot write " + cmd.args[0] : why};
        } else if (v == "slide") {
            NodeRef slider = engine().find(cmd.args[0]);
            if (!slider || !slider->slider) throw RunError{"no active slider named '" + cmd.args[0] + "'"};
            // For this command the seconds field holds the slider's value.
            engine().input().set_slider(slider, static_cast<float>(cmd.seconds));
        }
    }

private:
    // One frame; with --rules, the game's rules after it. No frame runs once the app quit.
    void step() {
        // With this test a tap whose first frame makes the app quit simply runs no second frame.
        if (engine().quit_requested()) return;
        run_.step();
        if (!watch_) return;
        // An empty string from the watch means that no rule is broken.
        if (std::string broken = watch_->after_frame(); !broken.empty()) {
            char when[64];
            std::snprintf(when, sizeof when, "after frame %llu (%.3f s): ",
                          static_cast<unsigned long long>(engine().frame_count()), engine().time());
            // The `true` marks a broken rule, so the run ends with exit code 3 and not as a fault
            // of the script's line.
            throw RunError{when + broken, true};
        }
    }

    // The quit is tested before each frame: if the third frame of `frames 100` makes the app quit,
    // three frames run and the command still ends normally.
    void frames(int n) {
        for (int i = 0; i < n && !engine().quit_requested(); ++i) step();
    }

    // Whole frames until that much time has passed, as the headless backend counts them.
    void seconds(double s) {
        // The end is moved back a little because frame times added up in a double can fall just
        // short: ten times 0.1 gives 0.9999999999999999, which would cost `wait 1` an eleventh
        // frame. A time that is no multiple of the frame is rounded up, so 0.25 s at 0.1 s a frame
        // takes three frames.
        const double end = engine().time() + s - platform::Clock::kEpsilon;
        while (engine().time() < end && !engine().quit_requested()) step();
    }

    // temp_store_dir_ must be set, as it is read without a test: start calls this only in the
    // branch that has checked it, and restart makes the folder first.
    std::string temp_store_path() const { return (std::filesystem::path(*temp_store_dir_) / "store.prefs").string(); }

    // The app quits (unless it has already quit), its store is written to its file, and a
    // fresh process starts at the first scene with the store read back from that file; for a
    // fresh install, with the file emptied first.
    void restart(bool fresh_install) {
        // `e` is the engine of the process that ends here, so it is used only before the call of
        // start.
        platform::Engine& e = engine();
        std::string path;
        if (options_.prefs_file) {
            path = *options_.prefs_file;
        } else {
            // The folder is made at the first restart and used again by later ones, so there is a
            // single one for the destructor to remove.
            if (!temp_store_dir_) {
                std::string pattern = (std::filesystem::temp_directory_path() / "toon-merge-store-XXXXXX").string();
                // mkdtemp replaces the six X's in the string itself, which is why it gets a
                // writable buffer; afterwards `pattern` is the real path.
                if (!mkdtemp(pattern.data())) throw RunError{"cannot make a folder for the store to restart with"};
                temp_store_dir_ = pattern;
            }
            path = temp_store_path();
            // Without --prefs the store has no file to go to, so it is given the temporary one
            // before the quit or flush below writes it.
            e.prefs().bind(platform::prefs_file(path), &e.log());
        }
        if (e.quit_requested()) e.prefs().flush();  // quit already wrote it, or had no file to
        else e.quit();
        // Has to come before the clearing and before start, since it compares the file with the
        // old process's store in memory, which both of them change.
        check_store_file(path);
        if (fresh_install) {
            // clear empties the store in memory; the flush carries that to the file, which start
            // then reads for the new process.
            e.prefs().clear();
            if (!e.prefs().flush()) throw RunError{"cannot empty the store file '" + path + "'"};
        }
        // Log lines and sounds not yet dumped would be lost with the old process, so they are put
        // aside for the next dump.
        for (std::string& line : e.log().take_captured()) carried_log_.push_back(std::move(line));
        for (const platform::PlayedSound& sound : run_.take_sounds()) carried_sounds_.push_back(sound.clip);
        // Raised before start, which adds it to the seed.
        ++restarts_;
        if (std::optional<std::string> problem = start(content::kSplashScene)) throw RunError{*problem};
    }

    // The store file holds what the app quit with.
    void check_store_file(const std::string& path) const {
        // The file is read from disk again, as a new process would find it, and not taken from the
        // store in memory.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto read_back = platform::Prefs::parse(text.str());
        // A file that could not be opened gives an empty text, so is_open is tested too and the
        // result does not hang on what parse makes of that. The `true` counts this as a broken
        // rule, so a restart can end with exit code 3 even without --rules.
        if (!in.is_open() || !read_back) throw RunError{"the store file '" + path + "' written at the quit does not read back", true};
        if (*read_back != engine().prefs().to_write())
            throw RunError{"the store file '" + path + "' written at the quit holds another store than the app's", true};
    }

    // Pixels count from 0: on a 1080x1920 screen 1079 1919 is the last point accepted. Negative
    // values need no test, because the argument kind 'c' has already refused them.
    platform::Vec2 screen_point(int x, int y) const {
        const auto& screen = engine().view().screen();
        if (x >= screen.width || y >= screen.height)
            throw RunError{"the point " + std::to_string(x) + " " + std::to_string(y) + " is off the screen (" +
                           std::to_string(screen.width) + "x" + std::to_string(screen.height) + ")"};
        return {static_cast<float>(x), static_cast<float>(y)};
    }

    // Looked up again at each call, since a scene change or a restart brings another board. Throws
    // when the scene has none, so callers can use the result directly.
    GameManager& board() const {
        Node* n = engine().find("GameManager").get();
        GameManager* gm = n ? n->get_script<GameManager>() : nullptr;
        if (!gm) throw RunError{"the scene '" + engine().scenes().name() + "' has no board"};
        return *gm;
    }

    // Columns count from 0, so a board of 5 accepts 0 to 4; the argument kind 'c' keeps negative
    // numbers out.
    Node& column(int c) const {
        GameManager& gm = board();
        const int count = static_cast<int>(gm.GridAll_Colunmlist.size());
        if (c >= count) throw RunError{"no column " + std::to_string(c) + " (the board has " + std::to_string(count) + ")"};
        return *gm.GridAll_Colunmlist[static_cast<size_t>(c)].get();
    }

    // Tiles are the children of the column's node, so the index is the child's position. column
    // has already thrown if there is no such column.
    NodeRef tile(int c, int j) const {
        Node& col = column(c);
        if (j >= col.child_count())
            throw RunError{"no tile " + std::to_string(j) + " in column " + std::to_string(c) + " (it has " +
                           std::to_string(col.child_count()) + ")"};
        return col.child(j);
    }

    // Takes the centre of the column's node through the camera to a pixel, so the press goes the
    // way of a real pointer.
    platform::Vec2 column_point(int c) const { return engine().view().world_to_screen(column(c).world_position()); }

    platform::Vec2 holder_point() const {
        // find_script passes over inactive nodes, so a hidden tap area is reported as missing.
        TooneHolderClick* area = find_script<TooneHolderClick>();
        if (!area) throw RunError{"the scene '" + engine().scenes().name() + "' has no holder tap area"};
        return engine().view().world_to_screen(area->node().world_position());
    }

    platform::Vec2 toon_point(int c, int j) const {
        NodeRef t = tile(c, j);
        // A toon is a child of its tile, so a tile without children is empty; the first child is
        // the one that is tapped.
        if (t->child_count() == 0)
            throw RunError{"no toon in column " + std::to_string(c) + " tile " + std::to_string(j)};
        return engine().view().world_to_screen(t->child(0)->world_position());
    }

    // A screen point over which no collider lies.
    platform::Vec2 empty_point() const {
        // Tries 21 by 41 points spread evenly from edge to edge, row by row, and returns the first
        // free one. On a 1080x1920 screen they lie 54 pixels apart across and 48 down, so a
        // smaller gap between colliders can be missed.
        const auto& screen = engine().view().screen();
        for (int gy = 0; gy <= 40; ++gy)
            for (int gx = 0; gx <= 20; ++gx) {
                platform::Vec2 p{static_cast<float>(screen.width) * static_cast<float>(gx) / 20.0f,
                                 static_cast<float>(screen.height) * static_cast<float>(gy) / 40.0f};
                if (engine().hits().colliders_at(engine().view().screen_to_world(p).xy()).empty()) return p;
            }
        throw RunError{"no point of the screen is free of colliders"};
    }

    // Press and release get a frame each, because pointer commands take effect in the next frame
    // that runs; with a single frame for both the game would have none with the pointer held down.
    void tap(platform::Vec2 p) {
        run_.pointer_to(p);
        run_.pointer_down();
        step();
        run_.pointer_up();
        step();
    }

    // Goes from a toon's number to its index in the catalogue by comparing the number's decimal
    // text with the node names, so 4 finds the node named "4" wherever it stands. Empty entries
    // are passed over, and of two equal names the first counts.
    int toon_id(const GameManager& gm, int number) const {
        for (size_t i = 0; i < gm.ToonCharterTileslist.size(); ++i)
            if (Node* t = gm.ToonCharterTileslist[i].get(); t && t->name == std::to_string(number))
                return static_cast<int>(i);
        throw RunError{"no toon numbered " + std::to_string(number) + " in the catalogue"};
    }

    // Replaces a parent's toon (children) with a toon of that number, at once.
    NodeRef put_toon(NodeRef parent, int number) {
        GameManager& gm = board();
        // Looked up before the old toon goes, so an unknown number throws with the board still
        // unchanged.
        const int id = toon_id(gm, number);
        while (parent->child_count() > 0) {
            NodeRef old = parent->child(0);
            // The loop ends by child_count, which detaching lowers at once; a removed node can
            // stay pending for a while, and its parent would still count it.
            old->detach();
            engine().remove(old);
        }
        NodeRef toon = create_toon(gm, id, parent);
        if (!toon) throw RunError{"the toon numbered " + std::to_string(number) + " could not be made"};
        return toon;
    }

    void place(int c, int j, int number) {
        NodeRef toon = put_toon(tile(c, j), number);
        // A toon set on the grid gets its collider switched on, so that the pointer can hit it;
        // holder_toon leaves this as create_toon made it.
        if (toon->collider) toon->collider->enabled = true;
        // The watch is told that the board was changed by the script and not by play.
        if (watch_) watch_->board_set_up();
    }

    void holder_toon(int number) {
        GameManager& gm = board();
        // Tested before put_toon, which uses the parent without a test.
        if (!gm.TempToonTileHolder) throw RunError{"the board has no holder"};
        put_toon(gm.TempToonTileHolder, number);
    }

    void dump() {
        SinceLastDump since;
        // exchange empties the carried lists while taking them, so a line or sound appears in one
        // dump only. They go in first, being older than what the running process has logged.
        since.log = std::exchange(carried_log_, {});
        since.sounds = std::exchange(carried_sounds_, {});
        for (std::string& line : engine().log().take_captured()) since.log.push_back(std::move(line));
        for (const platform::PlayedSound& s : run_.take_sounds()) since.sounds.push_back(s.clip);
        out_ << dump_line(since) << "\n";
        // Flushed line by line, so that a program reading the output gets the state as soon as the
        // command has run.
        out_.flush();
    }

    const Options options_;
    std::ostream& out_;
    platform::Headless run_;
    std::optional<watch::Watch> watch_;
    int restarts_ = 0;
    std::optional<std::string> temp_store_dir_;  // the store between restarts without --prefs
    std::vector<std::string> carried_log_, carried_sounds_;  // of processes before a restart
};

// ---------------------------------------------------------------- options

void print_help(std::ostream& out) {
    // Repeats the commands of the syntax table, the options and defaults, and the exit codes of
    // run_commands, run and run_sim; a change to those has to be made here as well.
    out << "usage: toon-merge sim [--prefs FILE] [--seed N] [--dt SECONDS] [--scene NAME] [--board CxR]\n"
           "                      [--screen WxH] [--rules] [--check] SCRIPT|-\n"
           "\n"
           "Runs the game headless on a fixed clock, driven by a scenario script (\"-\" reads\n"
           "standard input), and prints the state as one line of JSON at every `dump`.\n"
           "\n"
           "options:\n"
           "  --prefs FILE   the preference store: read at start, written where a device writes\n"
           "                 it (pause, quit, each rest of the board, the game's own flushes);\n"
           "                 created if missing.\n"
           "                 Without it the store starts empty and is written only by `restart`,\n"
           "                 to a temporary file that is removed after the run.\n"
           "  --seed N       seed of the random generator (default 1)\n"
           "  --dt SECONDS   duration of one frame (default 1/60)\n"
           "  --scene NAME   the first scene (default: the splash, Splash)\n"
           "  --board CxR    columns and grid tiles per column of the play scene (default 5x8)\n"
           "  --screen WxH   the screen's size in pixels (default 1080x1920)\n"
           "  --rules        after every frame, check the game's rules: no grid tile holds more\n"
           "                 than one toon, the holder at most one, every toon shows its kind's\n"
           "                 number, no player number is negative, the store reads back equal\n"
           "                 after a flush (and from its file at quit and restart), the stored\n"
           "                 board is a board of the last rest, and a board\n"
           "                 still for 5 s with no dialog on screen takes a shot or shows the\n"
           "                 game-over dialog. A broken rule stops the run (exit 3).\n"
           "  --check        after the run, check the script's expectations (below); each one\n"
           "                 not met is told with its line, path, the value expected and the one\n"
           "                 got (exit 4)\n"
           "\n"
           "The script's own notes, in comment lines, make one file a whole bug report:\n"
           "  #! OPTIONS            options for the run; those of the command line win over them\n"
           "  #> PATH VALUE         the latest dump above holds the JSON VALUE at PATH, a dotted\n"
           "                        path of members and indexes (board.2, switches.IsClickSeriveOn)\n"
           "  #? PATH               the latest dump above has a value at PATH\n"
           "  #- PATH               the latest dump above has no value at PATH\n"
           "\n"
           "script: one command a line; blank lines and lines starting with # are skipped.\n"
           "Pointer and key commands take effect in the next frame that runs.\n"
           "  scene NAME            load scene NAME at the end of the next frame\n"
           "  wait SECONDS          run frames for that long\n"
           "  frames N              run N frames\n"
           "  press C               the pointer goes down over column C (0 = left)\n"
           "  move C | move-out     the pointer moves over column C | over empty background\n"
           "  press-at X Y          the pointer goes down at pixel X Y (from the top left)\n"
           "  move-at X Y           the pointer moves to pixel X Y\n"
           "  tap-at X Y            press and release at pixel X Y (two frames)\n"
           "  release               the pointer is released where it is\n"
           "  shoot C               press C, one frame, release, one frame\n"
           "  tap-holder            press and release on the holder's tap area (two frames)\n"
           "  tap-toon C J          press and release on the toon of column C, tile J (two frames)\n"
           "  click NAME            click the active button node NAME, between frames (a player's\n"
           "                        click comes with the pointer, in a frame: tap-at its centre)\n"
           "  down NAME | up NAME   press | release the active button node NAME\n"
           "  key back              the back key goes down\n"
           "  pause | resume | quit the app is paused | resumed | quits; once the app has quit (also\n"
           "                        by the back key on the main menu) the run ends, unless a\n"
           "                        restart or a reinstall follows\n"
           "  restart               the app quits (if it has not), its store is written to its file\n"
           "                        (--prefs, or a temporary one) and a fresh process starts at the\n"
           "                        splash with the store read back from it; the random generator\n"
           "                        is seeded with N + the number of restarts so far\n"
           "  reinstall             a restart on an empty store (the store file is emptied)\n"
           "  set-int K V | set-text K V | delete K    edit the preference store\n"
           "  place C J N           put a toon numbered N on column C, tile J (set-up)\n"
           "  holder-toon N         replace the holder's toon by one numbered N (set-up)\n"
           "  slide NAME VALUE      move the active slider node NAME to VALUE (kept within its range)\n"
           "  dump                  print the state as one line of JSON\n"
           "  screenshot FILE       draw the current frame into the PNG file FILE (an existing\n"
           "                        FILE is replaced only when it is a PNG image)\n"
           "\n"
           "A bad line or option stops the run with a message and a non-zero exit (2 for an\n"
           "option, 1 for a line, 3 for a broken rule of --rules, 4 for an expectation of --check\n"
           "not met).\n";
}

// Reads the arguments from left to right, so a repeated option keeps its last value. A nullopt
// with an empty error means that the help was asked for; otherwise the error says what is wrong.
// With with_script false a plain word is refused and no script has to be named.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error, bool with_script) {
    Options o;
    bool have_script = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read it as an option. The next word is
        // taken whatever it looks like: `--prefs --rules` names a file called `--rules`.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // The empty error is the sign for help, so a message left in the caller's string must
            // go.
            error.clear();
            return std::nullopt;
        } else if (a == "--rules") {
            o.rules = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--prefs") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--prefs needs a file name";
                return std::nullopt;
            }
            o.prefs_file = v;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parse_number(v, o.seed)) {
                error = "--seed needs a whole number >= 0, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            // NaN makes both comparisons false and would slip through without isfinite. A frame of
            // 0 s is refused because time would stand still and `wait` would not end.
            if (!parse_number(v, o.dt) || !std::isfinite(o.dt) || o.dt <= 0 || o.dt > 1) {
                error = "--dt needs a number of seconds above 0 and at most 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            // The name is not checked here; Runner::start does that against the engine's scenes.
            o.scene = v;
        } else if (a == "--board") {
            if (!value(v)) return std::nullopt;
            if (!cli::parse_board(v, o.columns, o.rows)) {
                error = "--board needs COLUMNSxROWS, each from 1 to " + std::to_string(cli::kMaxBoardSide) + ", not '" +
                        v + "'";
                return std::nullopt;
            }
        } else if (a == "--screen") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            // The order of the tests matters: the two substr calls rely on x having been found.
            // `1080x1920` is split into 1080 and 1920.
            if (x == std::string::npos || !parse_number(v.substr(0, x), o.screen_width) ||
                !parse_number(v.substr(x + 1), o.screen_height) || o.screen_width < 1 || o.screen_height < 1 ||
                o.screen_width > kMaxScreenSide || o.screen_height > kMaxScreenSide) {
                error = "--screen needs WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxScreenSide) +
                        ", not '" + v + "'";
                return std::nullopt;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone `-` does not come here, as the test asks for more than one character; it goes
            // on as the script name for standard input.
            error = "unknown option " + a;
            return std::nullopt;
        } else if (!with_script) {
            error = "'" + a + "' is not an option";
            return std::nullopt;
        } else if (have_script) {
            error = "one script only (got '" + o.script + "' and '" + a + "')";
            return std::nullopt;
        } else {
            o.script = a;
            have_script = true;
        }
    }
    if (!have_script && with_script) {
        error = "no script given (a file, or - for standard input)";
        return std::nullopt;
    }
    return o;
}

namespace {

// Carries out the commands on a fresh game: 0, or the exit code of what stopped the run.
int run_commands(const Options& options, const std::vector<Command>& commands, std::ostream& out, std::ostream& err) {
    // A local object, so its temporary store is removed on every return below.
    Runner runner(options, out);
    if (std::optional<std::string> problem = runner.start(options.scene)) {
        err << "toon-merge sim: " << *problem << "\n";
        // The same code as for a bad option, since the scene and the preference file come from the
        // options.
        return 2;
    }
    // After a quit the next command decides: a restart or reinstall goes on, while another command
    // ends the run with 0, even if a restart stands further down.
    for (const Command& cmd : commands) {
        // Once the app has quit, only a restart goes on.
        if (engine().quit_requested() && cmd.verb != "restart" && cmd.verb != "reinstall") break;
        try {
            runner.execute(cmd);
        } catch (const RunError& error) {
            err << "toon-merge sim: line " << cmd.line << ": " << cmd.verb << ": " << error.message << "\n";
            return error.broken_rule ? 3 : 1;
        }
    }
    return 0;
}

// A newline at the very end gives no extra empty line, so n dumps give n entries, and an
// expectation's dump number can serve as the index.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

int run(const Options& options, std::istream& script, std::ostream& out, std::ostream& err) {
    // Read whole because --check goes through the text twice, once for the commands and once for
    // the notes, and standard input cannot be read again.
    const std::string text{std::istreambuf_iterator<char>(script), std::istreambuf_iterator<char>()};
    if (script.bad()) {
        err << "toon-merge sim: the script could not be read\n";
        return 1;
    }
    std::vector<Command> commands;
    std::istringstream lines(text);
    if (!parse_script(lines, commands, err)) return 1;
    if (!options.check) return run_commands(options, commands, out, err);

    ScenarioNotes notes;
    std::string problem;
    if (!read_notes(text, notes, problem)) {
        err << "toon-merge sim: " << problem << "\n";
        return 2;
    }
    // With nothing to compare, the check would pass without having shown anything, so it is
    // refused.
    if (notes.expectations.empty()) {
        err << "toon-merge sim: --check: the script has no expectations (#>, #? or #- lines)\n";
        return 2;
    }
    // The dumps are collected for the comparison and written out after the run. That happens
    // before the exit code is looked at, so the dumps made before a failure are still printed.
    std::ostringstream dumps;
    const int code = run_commands(options, commands, dumps, err);
    out << dumps.str();
    out.flush();
    // A run that stopped early keeps its own code; its later dumps may be lacking, so the
    // expectations are not judged.
    if (code != 0) return code;
    const std::vector<std::string> unmet = unmet_expectations(notes, lines_of(dumps.str()));
    for (const std::string& message : unmet) err << "toon-merge sim: " << message << "\n";
    const size_t all = notes.expectations.size();
    if (unmet.empty()) {
        err << "toon-merge sim: " << (all == 1 ? "the expectation is" : "all " + std::to_string(all) + " expectations are")
            << " met\n";
        return 0;
    }
    err << "toon-merge sim: " << unmet.size() << " of " << all << " expectations not met\n";
    return 4;
}

Session::Session(const Options& options, std::ostream& out)
    : options_(options), runner_(std::make_unique<Runner>(options, out)) {}

// Defaulted here, where Runner is a complete type, which unique_ptr needs in order to delete it.
Session::~Session() = default;

bool Session::start(std::string& error) {
    std::optional<std::string> problem = runner_->start(options_.scene);
    if (problem) error = *problem;
    return !problem;
}

bool Session::execute(const std::string& line, std::string& error, bool& broken_rule) {
    ++line_;
    // Reset at each call, so that a rule broken by an earlier line is not reported again.
    broken_rule = false;
    if (skipped_line(line)) return true;
    Command cmd;
    if (!parse_line(line, line_, cmd, error)) return false;
    // Unlike run_commands, which ends quietly after a quit, this tells the caller why the line was
    // refused; the next line may still be a restart.
    if (app_quit() && cmd.verb != "restart" && cmd.verb != "reinstall") {
        error = cmd.verb + ": the app has quit; only a restart or a reinstall goes on";
        return false;
    }
    try {
        runner_->execute(cmd);
    } catch (const RunError& e) {
        error = cmd.verb + ": " + e.message;
        broken_rule = e.broken_rule;
        return false;
    }
    return true;
}

bool Session::app_quit() const { return engine().quit_requested(); }

}  // namespace app::sim

namespace app {

int run_sim(const Args& args) {
    std::string error;
    // Parsed first without the script's options, since the script's path is among the arguments
    // and help or a bad option should be told before a file is read.
    const std::optional<sim::Options> given = sim::parse_options(args, error);
    if (!given) {
        if (error.empty()) {
            sim::print_help(std::cout);
            return 0;
        }
        std::cerr << "toon-merge sim: " << error << "\n(toon-merge sim --help for the options)\n";
        return 2;
    }
    const std::string& path = given->script;
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::error_code ec;
        std::ifstream file;
        // Opening a folder as a file can succeed and fail only when read, so folders are ruled out
        // first. With `ec` a missing path gives false instead of an exception, and the test of the
        // open file then catches it.
        if (!std::filesystem::is_directory(path, ec)) file.open(path, std::ios::binary);
        if (!file.is_open() || !file) {
            std::cerr << "toon-merge sim: cannot read the script '" << path << "'\n";
            return 2;
        }
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The script's own #! options, then the command line's.
    sim::ScenarioNotes notes;
    std::string unread;  // told by --check, which needs the expectations
    // The result is not used: the options are complete even when an expectation cannot be read,
    // and with --check run reads the notes again and reports the problem.
    sim::read_notes(text, notes, unread);
    // The arguments are parsed again behind the script's own options, so `#! --board 4x5` with
    // `--board 6x6` on the command line gives 6x6.
    const std::optional<sim::Options> options = sim::options_for(notes, args, error);
    if (!options) {
        std::cerr << "toon-merge sim: " << error << "\n";
        return 2;
    }
    // The input has been used up, so run gets the kept text as a new stream.
    std::istringstream script(text);
    return sim::run(*options, script, std::cout, std::cerr);
}

}  // namespace app
