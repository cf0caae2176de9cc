/*
 * Chooses a command from a table by the first argument, hands it the remaining ones and returns
 * its exit code. Help and version are answered before the lookup, and an unknown name ends with
 * the usage on stderr and code 2.
 */
#include <cstdio>
#include <string>

#include "app/commands.h"

namespace {

struct Command {
    const char* name;
    const char* summary;  // one line of the program's help
    int (*run)(const app::Args& args);
};

// Every command of the program; the first is the one run when none is named.
constexpr Command kCommands[] = {
    {"play", "the game in a window (the default)", app::run_play},
    {"sim", "run a scenario script headless and print its dumps", app::run_sim},
    {"bot", "play whole games headless and report statistics", app::run_bot},
    {"monkey", "random player actions headless, checking the game's rules", app::run_monkey},
    {"icon", "draw the game's icon into a PNG file (packaging)", app::run_icon},
};

void usage(std::FILE* to) {
    std::fprintf(to, "usage: toon-merge [COMMAND] [options]\n\ncommands:\n");
    for (const Command& c : kCommands) std::fprintf(to, "  %-8s %s\n", c.name, c.summary);
    std::fprintf(to,
                 "\n"
                 "  toon-merge COMMAND --help   the options of a command\n"
                 "  toon-merge --version        the version of the game\n");
}

}  // namespace

int main(int argc, char** argv) {
    app::Args args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        usage(stdout);
        return 0;
    }
    if (!args.empty() && args[0] == "--version") {
        std::printf("toon-merge %s\n", TOON_VERSION);
        return 0;
    }
    std::string name = kCommands[0].name;
    // Without arguments, or when the first one starts with a dash, the default command runs and
    // gets them all: `--fullscreen` reaches play untouched. A named command is taken off first, so
    // `icon --size 64` passes on only `--size 64`.
    if (!args.empty() && args[0].rfind('-', 0) != 0) {
        name = args[0];
        args.erase(args.begin());
    }
    for (const Command& c : kCommands)
        if (name == c.name) return c.run(args);
    std::fprintf(stderr, "toon-merge: unknown command '%s'\n", name.c_str());
    usage(stderr);
    return 2;
}
