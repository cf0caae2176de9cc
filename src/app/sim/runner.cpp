/*
 * Carries out scenario commands on the one global engine: execute() finds the verb in a table and
 * calls the matching method. Pointer and key commands only hand input to run_, and step() then
 * runs the frame that uses it; other commands act on the engine, the store or the board at once.
 * Commands that name a column, tile or toon go through board(), column() and tile() to reach a
 * node or a screen point. Failures are thrown as RunError, whose second value marks a broken rule.
 * start() has to succeed before any command runs, and a restart calls it again, with the log
 * lines, sounds and restart count carried over.
 */
#include "app/sim/runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <utility>

#include "app/sim/dump.h"
#include "board/game_manager.h"
#include "board/holder_tap.h"
#include "board/toon.h"
#include "content/scenes.h"
#include "platform/backends/posix/prefs_file.h"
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

// Searches depth first, a node's own scripts before its children, and returns the first match or
// null. The node keeps ownership of the script, so the pointer is good only while the node lives.
template <class T>
T* find_script_in(const Node& node) {
    // An inactive node ends the search for its whole subtree, so a hidden area is never found.
    if (!node.active_in_hierarchy()) return nullptr;
    for (const auto& s : node.scripts())
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    for (NodeRef kid : node.children())
        if (Node* k = kid.get())
            if (T* found = find_script_in<T>(*k)) return found;
    return nullptr;
}

// Tries the roots in tree order; the first one with a match wins.
template <class T>
T* find_script() {
    for (NodeRef root : engine().tree().roots())
        if (Node* n = root.get())
            if (T* found = find_script_in<T>(*n)) return found;
    return nullptr;
}

// The --prefs file, with what went wrong at its latest write kept for the end of the run.
class KeptOutcome : public platform::PrefsStorage {
public:
    // The problem text is shared with the runner, because the wrapper belongs to the engine's
    // store while failed_last_write() reads the text from the runner's side.
    KeptOutcome(std::unique_ptr<platform::PrefsStorage> file, std::shared_ptr<std::string> problem)
        : file_(std::move(file)), problem_(std::move(problem)) {}
    Found load(std::string& bytes, platform::Log* log) override { return file_->load(bytes, log); }
    void set_aside(const char* problem, platform::Log* log) override { file_->set_aside(problem, log); }
    // Assigned at every write, not only at a failure: a later write that succeeds returns an empty
    // text and so clears an earlier problem.
    std::string persist(const std::string& bytes) override { return *problem_ = file_->persist(bytes); }

private:
    std::unique_ptr<platform::PrefsStorage> file_;
    std::shared_ptr<std::string> problem_;
};

}  // namespace

// What each command of the script does: one row a command (its syntax is in the reader).
const Runner::Row Runner::kActions[] = {
    {"scene", &Runner::scene},       {"wait", &Runner::wait},
    {"frames", &Runner::frames},     {"press", &Runner::press},
    {"move", &Runner::move},         {"move-out", &Runner::move_out},
    {"press-at", &Runner::press_at}, {"move-at", &Runner::move_at},
    {"tap-at", &Runner::tap_at},     {"release", &Runner::release},
    {"shoot", &Runner::shoot},       {"tap-holder", &Runner::tap_holder},
    {"tap-toon", &Runner::tap_toon}, {"click", &Runner::button},
    {"down", &Runner::button},       {"up", &Runner::button},
    {"key", &Runner::key},           {"pause", &Runner::pause},
    {"resume", &Runner::resume},     {"quit", &Runner::quit},
    {"restart", &Runner::restart},   {"reinstall", &Runner::restart},
    {"set-int", &Runner::set_int},   {"set-text", &Runner::set_text},
    {"delete", &Runner::remove_key}, {"dump", &Runner::dump},
    {"place", &Runner::place},       {"holder-toon", &Runner::holder_toon},
    {"slide", &Runner::slide},       {"screenshot", &Runner::screenshot},
};

Runner::Runner(const Options& options, std::ostream& out) : options_(options), out_(out), run_(options.dt) {
    // watch_ stays empty without --rules, which is why its users test it first.
    if (options.rules) watch_.emplace(options.extra_rule);
}

Runner::~Runner() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor. The
    // folder exists only if a restart without --prefs made one.
    if (temp_store_dir_) std::filesystem::remove_all(*temp_store_dir_, ec);
}

// Sets up a process from nothing and returns a message, or none on success. The store, the random
// seed, the board shape and the screen size are all in place before load_now(), so the scene loads
// with them.
std::optional<std::string> Runner::start(const std::string& scene) {
    content::fresh_process();
    platform::Engine& e = engine();
    e.log().set_capture(options_.dumps);
    // Tested before the store is attached, so a mistyped scene name does not touch the preference
    // file.
    if (!e.scenes().has(scene)) return "no scene named '" + scene + "'";
    if (options_.prefs_file) {
        // Has to be asked before the flush below, which creates the file.
        const bool existed = std::filesystem::exists(*options_.prefs_file);
        e.prefs().attach(std::make_unique<KeptOutcome>(platform::prefs_file(*options_.prefs_file), last_write_),
                         &e.log());
        // A missing file is created at once, so a path that cannot be written stops the run here
        // and not after the scenario has played.
        if (!existed && !e.prefs().flush()) return "cannot write the preference file '" + *options_.prefs_file + "'";
    } else if (temp_store_dir_) {
        // The store the previous process quit with; this one writes nowhere again.
        e.prefs().attach(platform::prefs_file(temp_store_path()), &e.log());
        e.prefs().detach();
    }
    // The first start uses the seed itself, as restarts_ is 0; with seed 1, the process after the
    // second restart gets 3.
    e.random().seed_with(options_.seed + static_cast<uint64_t>(restarts_));
    content::set_board_shape({options_.columns, options_.rows});
    e.view().screen().width = options_.screen_width;
    e.view().screen().height = options_.screen_height;
    e.scenes().load_now(scene);
    // A new Headless drops the input and sounds of the process before, so keep_sounds() has to be
    // repeated on it. restart_process() collects the old sounds before it gets here.
    run_ = platform::Headless(options_.dt);
    run_.keep_sounds(options_.dumps);
    if (watch_) watch_->reset();
    return std::nullopt;
}

std::optional<std::string> Runner::failed_last_write() const {
    // An empty text means that the latest write went well or that none was made.
    if (last_write_->empty()) return std::nullopt;
    return "the last write of the preference file '" + options_.prefs_file.value_or("") +
           "' failed, so what the game saved last is not on disk: " + *last_write_;
}

void Runner::execute(const Command& cmd) {
    // A verb without a row has no effect here, so a new command needs its row in kActions as well
    // as its syntax in the reader.
    for (const Row& row : kActions)
        if (cmd.verb == row.verb) return (this->*row.action)(cmd);
}

// ---------------------------------------------------------------- the commands

void Runner::scene(const Command& cmd) {
    if (!engine().scenes().has(cmd.args[0])) throw RunError{"no scene named '" + cmd.args[0] + "'"};
    // The load is only requested: a `dump` straight after this command still shows the old scene.
    engine().scenes().load(cmd.args[0]);
}

void Runner::wait(const Command& cmd) { run_seconds(cmd.seconds); }

void Runner::frames(const Command& cmd) { run_frames(cmd.ints[0]); }

void Runner::press(const Command& cmd) {
    // The column's place is worked out now, not when the frame runs, so the pointer does not
    // follow a column that moves in between.
    run_.pointer_to(column_point(cmd.ints[0]));
    run_.pointer_down();
}

void Runner::move(const Command& cmd) { run_.pointer_to(column_point(cmd.ints[0])); }

void Runner::move_out(const Command&) { run_.pointer_to(empty_point()); }

void Runner::press_at(const Command& cmd) {
    run_.pointer_to(screen_point(cmd.ints[0], cmd.ints[1]));
    run_.pointer_down();
}

void Runner::move_at(const Command& cmd) { run_.pointer_to(screen_point(cmd.ints[0], cmd.ints[1])); }

void Runner::tap_at(const Command& cmd) { tap(screen_point(cmd.ints[0], cmd.ints[1])); }

void Runner::release(const Command&) { run_.pointer_up(); }

void Runner::shoot(const Command& cmd) { tap(column_point(cmd.ints[0])); }

void Runner::tap_holder(const Command&) { tap(holder_point()); }

void Runner::tap_toon(const Command& cmd) { tap(toon_point(cmd.ints[0], cmd.ints[1])); }

void Runner::button(const Command& cmd) {
    NodeRef button = engine().find(cmd.args[0]);
    // A node can be found by name and still carry no button, so both are tested before the verb
    // picks click, press or release.
    if (!button || !button->button) throw RunError{"no active button named '" + cmd.args[0] + "'"};
    if (cmd.verb == "click") engine().input().click_button(button);
    else if (cmd.verb == "down") engine().input().press_button(button);
    else engine().input().release_button(button);
}

void Runner::key(const Command& cmd) { run_.key(cmd.ints[0]); }

void Runner::pause(const Command&) { engine().pause(true); }

void Runner::resume(const Command&) { engine().pause(false); }

void Runner::quit(const Command&) {
    engine().quit();
    // This check belongs to --rules and needs a lasting file; restart_process() makes the same
    // check whether or not the rules are on.
    if (watch_ && options_.prefs_file) check_store_file(*options_.prefs_file);
}

void Runner::restart(const Command& cmd) { restart_process(cmd.verb == "reinstall"); }

void Runner::set_int(const Command& cmd) { engine().prefs().set_int(cmd.args[0], cmd.ints[0]); }

void Runner::set_text(const Command& cmd) { engine().prefs().set_text(cmd.args[0], cmd.args[1]); }

void Runner::remove_key(const Command& cmd) { engine().prefs().remove(cmd.args[0]); }

void Runner::dump(const Command&) {
    SinceLastDump since;
    // Lines and sounds saved from before a restart go first, which keeps them in order of time.
    // The exchange empties the saved lists, so nothing is told in two dumps.
    since.log = std::exchange(carried_log_, {});
    since.sounds = std::exchange(carried_sounds_, {});
    for (std::string& line : engine().log().take_captured()) since.log.push_back(std::move(line));
    for (const platform::PlayedSound& s : run_.take_sounds()) since.sounds.push_back(s.clip);
    out_ << dump_line(since) << "\n";
    // Flushed at each dump, so the line is already out if a later command ends the run.
    out_.flush();
}

void Runner::place(const Command& cmd) {
    NodeRef toon = put_toon(tile(cmd.ints[0], cmd.ints[1]), cmd.ints[2]);
    // A toon on a tile gets its collider switched on; holder_toon() leaves it as create_toon()
    // made it.
    if (toon->collider) toon->collider->enabled = true;
    // Tells the rule watcher that the board was changed by set-up and not by play.
    if (watch_) watch_->board_set_up();
}

void Runner::holder_toon(const Command& cmd) {
    GameManager& gm = board();
    // put_toon() uses its parent without a test, so a missing holder must be caught here.
    if (!gm.TempToonTileHolder) throw RunError{"the board has no holder"};
    put_toon(gm.TempToonTileHolder, cmd.ints[0]);
}

void Runner::slide(const Command& cmd) {
    NodeRef slider = engine().find(cmd.args[0]);
    if (!slider || !slider->slider) throw RunError{"no active slider named '" + cmd.args[0] + "'"};
    // The slider's value travels in the command's `seconds` field: `slide NAME 0.5` arrives as
    // seconds 0.5.
    engine().input().set_slider(slider, static_cast<float>(cmd.seconds));
}

void Runner::screenshot(const Command& cmd) {
    // The current frame, drawn by the game's own drawing code at the sim's screen size,
    // every picture at its own size.
    platform::DrawList list;
    platform::build_draw_list(engine(), list);
    render::Image picture;
    render::render(list, picture);
    std::string why;
    if (!render::write_png(picture, cmd.args[0], &why))
        throw RunError{why.empty() ? "cannot write " + cmd.args[0] : why};
}

// ---------------------------------------------------------------- frames

void Runner::step() {
    // Once a quit is requested no frame runs, which also covers the two direct calls in tap().
    if (engine().quit_requested()) return;
    run_.step();
    if (!watch_) return;
    // An empty text means that all rules held. Otherwise the frame and time are put in front, such
    // as "after frame 120 (2.000 s): ", and the true marks a broken rule, not a bad script line.
    if (std::string broken = watch_->after_frame(); !broken.empty()) {
        char when[64];
        std::snprintf(when, sizeof when,
                      "after frame %llu (%.3f s): ", static_cast<unsigned long long>(engine().frame_count()),
                      engine().time());
        throw RunError{when + broken, true};
    }
}

void Runner::run_frames(int n) {
    for (int i = 0; i < n && !engine().quit_requested(); ++i) step();
}

void Runner::run_seconds(double s) {
    // The epsilon keeps rounding in the summed frame times from costing an extra frame. With
    // frames of 0.25 s, a wait of 1 runs 4 frames, and a wait of 0.3 runs 2, as the last frame is
    // not cut short.
    const double end = engine().time() + s - platform::Clock::kEpsilon;
    while (engine().time() < end && !engine().quit_requested()) step();
}

// Press and release each get a frame of their own. The point is fixed beforehand, so the release
// lands where the press did even if the target has moved.
void Runner::tap(platform::Vec2 p) {
    run_.pointer_to(p);
    run_.pointer_down();
    step();
    run_.pointer_up();
    step();
}

// ---------------------------------------------------------------- the store across restarts

std::string Runner::temp_store_path() const {
    // Needs temp_store_dir_ to be set; restart_process() sets it before the first call.
    return (std::filesystem::path(*temp_store_dir_) / "store.prefs").string();
}

// The order matters: give the store a file, quit so that it is written, check it, empty it for a
// reinstall, save what the next dump needs, then start again.
void Runner::restart_process(bool fresh_install) {
    platform::Engine& e = engine();
    std::string path;
    if (options_.prefs_file) {
        path = *options_.prefs_file;
    } else {
        // The folder is made at the first restart without --prefs and used again by later ones.
        // mkdtemp() replaces the X's in `pattern` itself, which then holds the real name.
        if (!temp_store_dir_) {
            std::string pattern = (std::filesystem::temp_directory_path() / "toon-merge-store-XXXXXX").string();
            if (!mkdtemp(pattern.data())) throw RunError{"cannot make a folder for the store to restart with"};
            temp_store_dir_ = pattern;
        }
        path = temp_store_path();
        // Bound before the quit, so that the quit's write has a file to go to.
        e.prefs().bind(platform::prefs_file(path), &e.log());
    }
    if (e.quit_requested()) e.prefs().flush();  // quit already wrote it, or had no file to
    else e.quit();
    // Must come before the clear() below, as it compares the file with the store still in memory.
    check_store_file(path);
    if (fresh_install) {
        e.prefs().clear();
        if (!e.prefs().flush()) throw RunError{"cannot empty the store file '" + path + "'"};
    }
    // Taken before start(), which replaces run_ and sets up a fresh process.
    for (std::string& line : e.log().take_captured()) carried_log_.push_back(std::move(line));
    for (const platform::PlayedSound& sound : run_.take_sounds()) carried_sounds_.push_back(sound.clip);
    // Raised before start(), which adds it to the seed. A restart goes to the splash, whatever
    // --scene named.
    ++restarts_;
    if (std::optional<std::string> problem = start(content::kSplashScene)) throw RunError{*problem};
}

void Runner::check_store_file(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The file is compared as a parsed store, not byte by byte. A file that could not be opened
    // gives empty text, so is_open() is tested as well as the parse.
    const auto read_back = platform::Prefs::parse(text.str());
    if (!in.is_open() || !read_back)
        throw RunError{"the store file '" + path + "' written at the quit does not read back", true};
    if (*read_back != engine().prefs().to_write())
        throw RunError{"the store file '" + path + "' written at the quit holds another store than the app's", true};
}

// ---------------------------------------------------------------- where things are

platform::Vec2 Runner::screen_point(int x, int y) const {
    const auto& screen = engine().view().screen();
    // Pixels count from 0, so on a screen 1080 wide the last column allowed is 1079.
    if (x >= screen.width || y >= screen.height)
        throw RunError{"the point " + std::to_string(x) + " " + std::to_string(y) + " is off the screen (" +
                       std::to_string(screen.width) + "x" + std::to_string(screen.height) + ")"};
    return {static_cast<float>(x), static_cast<float>(y)};
}

GameManager& Runner::board() const {
    // Looked up afresh at each call, because a scene change or restart replaces the object; the
    // reference should not be kept across frames.
    Node* n = engine().find("GameManager").get();
    GameManager* gm = n ? n->get_script<GameManager>() : nullptr;
    if (!gm) throw RunError{"the scene '" + engine().scenes().name() + "' has no board"};
    return *gm;
}

Node& Runner::column(int c) const {
    GameManager& gm = board();
    const int count = static_cast<int>(gm.GridAll_Colunmlist.size());
    // Columns count from 0: a board of 5 has columns 0 to 4.
    if (c >= count) throw RunError{"no column " + std::to_string(c) + " (the board has " + std::to_string(count) + ")"};
    return *gm.GridAll_Colunmlist[static_cast<size_t>(c)].get();
}

NodeRef Runner::tile(int c, int j) const {
    Node& col = column(c);
    // A tile is a child of its column's node, so j is a child index and the limit is that column's
    // own count.
    if (j >= col.child_count())
        throw RunError{"no tile " + std::to_string(j) + " in column " + std::to_string(c) + " (it has " +
                       std::to_string(col.child_count()) + ")"};
    return col.child(j);
}

platform::Vec2 Runner::column_point(int c) const { return engine().view().world_to_screen(column(c).world_position()); }

platform::Vec2 Runner::holder_point() const {
    TooneHolderClick* area = find_script<TooneHolderClick>();
    if (!area) throw RunError{"the scene '" + engine().scenes().name() + "' has no holder tap area"};
    return engine().view().world_to_screen(area->node().world_position());
}

platform::Vec2 Runner::toon_point(int c, int j) const {
    NodeRef t = tile(c, j);
    // The toon is the first child of its tile; an empty tile has to be refused before child(0) is
    // used.
    if (t->child_count() == 0) throw RunError{"no toon in column " + std::to_string(c) + " tile " + std::to_string(j)};
    return engine().view().world_to_screen(t->child(0)->world_position());
}

platform::Vec2 Runner::empty_point() const {
    const auto& screen = engine().view().screen();
    // Tries a grid of 21 by 41 points row by row from the top left and returns the first with no
    // collider under it. At 1080x1920 the points are 54 pixels apart across and 48 down, so a
    // smaller gap can be missed.
    for (int gy = 0; gy <= 40; ++gy)
        for (int gx = 0; gx <= 20; ++gx) {
            platform::Vec2 p{static_cast<float>(screen.width) * static_cast<float>(gx) / 20.0f,
                             static_cast<float>(screen.height) * static_cast<float>(gy) / 40.0f};
            if (engine().hits().colliders_at(engine().view().screen_to_world(p).xy()).empty()) return p;
        }
    throw RunError{"no point of the screen is free of colliders"};
}

// ---------------------------------------------------------------- toons

int Runner::toon_id(const GameManager& gm, int number) const {
    // A toon's id is its index in the catalogue, while its number is the name of the entry: number
    // 8 is the entry named "8", wherever it stands. Null entries are skipped.
    for (size_t i = 0; i < gm.ToonCharterTileslist.size(); ++i)
        if (Node* t = gm.ToonCharterTileslist[i].get(); t && t->name == std::to_string(number))
            return static_cast<int>(i);
    throw RunError{"no toon numbered " + std::to_string(number) + " in the catalogue"};
}

NodeRef Runner::put_toon(NodeRef parent, int number) {
    GameManager& gm = board();
    // Looked up before the old toon is removed, so an unknown number leaves the board as it was.
    const int id = toon_id(gm, number);
    while (parent->child_count() > 0) {
        NodeRef old = parent->child(0);
        // Detaching lowers the child count, so the loop ends whether or not remove() deletes the
        // node at once.
        old->detach();
        engine().remove(old);
    }
    NodeRef toon = create_toon(gm, id, parent);
    if (!toon) throw RunError{"the toon numbered " + std::to_string(number) + " could not be made"};
    return toon;
}

}  // namespace app::sim
