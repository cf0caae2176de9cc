// The simulator's command line: its options and its help.
#include <cmath>
#include <ostream>

#include "app/cli.h"
#include "app/options/command_line.h"
#include "app/sim/sim.h"

namespace app::sim {

namespace {

using cli::parse_number;

// The largest width or height accepted, itself included: 16384 passes and 16385 is refused. The
// --screen message prints this constant, so the text and the test cannot drift apart.
constexpr int kMaxScreenSide = 16384;
// The shortest frame: with the longest wait, a run stays a few million frames at most.
constexpr double kMinFrameSeconds = 0.001;

// The options, read into `o`.
void define(cli::CommandLine& line, Options& o) {
    // Each value handler returns an error text, and an empty one means the value was taken. The
    // handlers hold a reference to `o`, so `o` has to live at least as long as `line` is used for
    // parsing.
    line.option(
        "--prefs", "FILE",
        [&o](const std::string& v) {
            // An empty name has to stop here: the runner only asks whether prefs_file is set, so
            // an empty string would count as a file to open. Both returns are spelled as
            // std::string because a lambda's deduced return type must be the same in every return.
            if (v.empty()) return std::string("--prefs needs a file name");
            o.prefs_file = v;
            return std::string();
        },
        "the preference store: read at start, written where a device writes\n"
        "it (pause, quit, each rest of the board, the game's own flushes);\n"
        "created if missing.\n"
        "Without it the store starts empty and is written only by `restart`,\n"
        "to a temporary file that is removed after the run.");
    line.option(
        "--seed", "N",
        [&o](const std::string& v) {
            // The message is a std::string, so the empty literal on the other branch is converted
            // to one too. The runner adds the number of restarts to this seed, so a run with
            // restarts uses several seeds in a row.
            return parse_number(v, o.seed) ? "" : "--seed needs a whole number >= 0, not '" + v + "'";
        },
        "seed of the random generator (default 1)");
    line.option(
        "--dt", "SECONDS",
        [&o](const std::string& v) {
            // The isfinite test is needed for NaN, which compares false with both limits and would
            // otherwise get through. The limits themselves are allowed: 0.001 and 1 pass, 0.0005
            // does not. At 0.001 a wait of 3600 seconds is 3,600,000 frames.
            if (!parse_number(v, o.dt) || !std::isfinite(o.dt) || o.dt < kMinFrameSeconds || o.dt > 1)
                return "--dt needs a number of seconds from 0.001 to 1, not '" + v + "'";
            return std::string();
        },
        "duration of one frame (default 1/60, from 0.001 to 1)");
    // Only the name is stored here. Whether such a scene exists is found out in Runner::start,
    // which returns a message if it does not.
    line.option("--scene", "NAME", o.scene, "the first scene (default: the splash, Splash)");
    // One value fills two fields, columns first. Runner::start hands both to the content before it
    // loads the scene, so the shape also holds after a restart.
    line.option("--board", "CxR", cli::board_value(o.columns, o.rows),
                "columns and grid tiles per column of the play scene (default 5x8)");
    line.option(
        "--screen", "WxH",
        [&o](const std::string& v) {
            // For "1080x1920" the x is at 4, giving "1080" and "1920". The missing x must be
            // tested first: npos + 1 wraps to 0, so both halves would be the whole text and "500"
            // would be read as 500x500.
            const size_t x = v.find('x');
            if (x == std::string::npos || !parse_number(v.substr(0, x), o.screen_width) ||
                !parse_number(v.substr(x + 1), o.screen_height) || o.screen_width < 1 || o.screen_height < 1 ||
                o.screen_width > kMaxScreenSide || o.screen_height > kMaxScreenSide)
                return "--screen needs WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxScreenSide) +
                       ", not '" + v + "'";
            return std::string();
        },
        "the screen's size in pixels (default 1080x1920)");
    // The runner creates its rule watcher only when this is set, and Runner::step then asks it
    // after each frame.
    line.flag("--rules", o.rules,
              "after every frame, check the game's rules: no grid tile holds more\n"
              "than one toon, the holder at most one, every toon shows its kind's\n"
              "number, no player number is negative, the store reads back equal\n"
              "after a flush (and from its file at quit and restart), the stored\n"
              "board is a board of the last rest, and a board\n"
              "still for 5 s with no dialog on screen takes a shot or shows the\n"
              "game-over dialog. A broken rule stops the run (exit 3).");
    line.flag("--check", o.check,
              "after the run, check the script's expectations (below); each one\n"
              "not met is told with its line, path, the value expected and the one\n"
              "got (exit 4)");
}

constexpr const char* kUsage =
    "[--prefs FILE] [--seed N] [--dt SECONDS] [--scene NAME] [--board CxR]\n"
    "                      [--screen WxH] [--rules] [--check] SCRIPT|-";
constexpr const char* kAbout =
    "Runs the game headless on a fixed clock, driven by a scenario script (\"-\" reads\n"
    "standard input), and prints the state as one line of JSON at every `dump`.";
// This text is kept by hand. A command added to Runner::kActions, or a key added to kNames in
// key_names.cpp, has to be written here as well.
constexpr const char* kFooter =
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
    "  wait SECONDS          run frames for that long (at most 3600)\n"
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
    "  key NAME              a key goes down: back (escape, backspace), left, right, up,\n"
    "                        down, a, d, 1 to 9, tab, shift-tab, enter, space, u (undo),\n"
    "                        m (magic stick), s (store); a gamepad's pad-left, pad-right,\n"
    "                        pad-up, pad-down, pad-a, pad-b, pad-x, pad-y, pad-start\n"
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
    "not met). A run whose last write of the --prefs file failed ends with a message and\n"
    "exit 5: what the game saved last is not on disk.\n";

}  // namespace

// The help comes from the same define() as the parsing, so an option cannot be accepted and yet be
// absent from it. The Options here is a mere target for the handlers; nothing is parsed into it.
void print_help(std::ostream& out) {
    cli::CommandLine line("sim", kUsage, kAbout, kFooter);
    Options o;
    define(line, o);
    out << line.help();
}

// Returns no value and fills `error` when the arguments are refused. With with_script false, bare
// words are not collected and o.script is left as it was, for option lists that carry no script
// name.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error, bool with_script) {
    Options o;
    cli::CommandLine line("sim", kUsage, kAbout, kFooter);
    // `o` is declared before `line`, so it outlives the handlers that refer to it. The options
    // must be defined before parse() can recognise them.
    define(line, o);
    std::vector<std::string> words;
    if (!line.parse(args, error, with_script ? &words : nullptr)) return std::nullopt;
    // Only the first two words are named, even when more were given.
    if (words.size() > 1) {
        error = "one script only (got '" + words[0] + "' and '" + words[1] + "')";
        return std::nullopt;
    }
    // Without with_script `words` is empty by design, so the emptiness counts as an error only
    // when a script was asked for.
    if (with_script && words.empty()) {
        error = "no script given (a file, or - for standard input)";
        return std::nullopt;
    }
    // After the two checks there is exactly one word. A "-" is stored as it stands; reading
    // standard input is left to whoever opens the script.
    if (with_script) o.script = words[0];
    return o;
}

}  // namespace app::sim
