#include <cstdio>
#include <string>

#include "app/commands.h"

namespace {
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: toon-merge [play|sim|bot|monkey] [options]\n"
                 "  play            the game in a window (the default)\n"
                 "  sim SCRIPT|-    run a scenario script headless and print its dumps\n"
                 "  bot             play whole games headless and report statistics\n"
                 "  monkey          random player actions headless, checking the game's rules\n"
                 "  <command> --help for the options of a command\n");
}
}  // namespace

int main(int argc, char** argv) {
    app::Args args(argv + 1, argv + argc);
    std::string command = "play";
    if (!args.empty() && args[0].rfind("-", 0) != 0) {
        command = args[0];
        args.erase(args.begin());
    }
    if (command == "play") return app::run_play(args);
    if (command == "sim") return app::run_sim(args);
    if (command == "bot") return app::run_bot(args);
    if (command == "monkey") return app::run_monkey(args);
    if (command == "help" || command == "--help" || command == "-h") {
        usage(stdout);
        return 0;
    }
    std::fprintf(stderr, "toon-merge: unknown command '%s'\n", command.c_str());
    usage(stderr);
    return 2;
}
