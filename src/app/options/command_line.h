// One command's options, read by CLI11, so that every command of the program has the same
// help layout, the same messages for a bad option and the same exit status (2) for one.
#pragma once

#include <CLI/App.hpp>
#include <functional>
#include <string>
#include <vector>

namespace app::cli {

using Args = std::vector<std::string>;

class CommandLine {
public:
    // `usage` follows "usage: toon-merge COMMAND "; `about` and `footer` are paragraphs shown
    // before and after the options (either may be empty).
    CommandLine(std::string command, std::string usage, std::string about = "", std::string footer = "");
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Checks and keeps an option's value: "" when it is good, else what is wrong with it
    // ("--seed needs a whole number >= 0, not 'x'").
    using Take = std::function<std::string(const std::string& value)>;

    // A switch that takes no value. The help may span lines ("\n").
    void flag(const std::string& name, bool& into, const std::string& help, const std::string& group = kOptions);
    // An option with one value, checked as it is read (the last one given wins).
    void option(const std::string& name, const std::string& value_name, Take take, const std::string& help,
                const std::string& group = kOptions);
    // Any option's value kept as given.
    void option(const std::string& name, const std::string& value_name, std::string& into, const std::string& help,
                const std::string& group = kOptions);

    // Reads the words after the command. False on --help (with `error` empty) or a bad
    // option (with `error` set). Words that are no option nor an option's value go into
    // `words`; without it, each is refused.
    bool parse(const Args& args, std::string& error, std::vector<std::string>* words = nullptr);

    // The whole help: usage, about, the options by group, footer.
    std::string help() const;
    // "toon-merge COMMAND: ERROR" and where the help is, on stderr; the exit status of a
    // bad option.
    int refuse(const std::string& error) const;
    // What a command returns when `parse` is false: the help on stdout and 0, or refuse().
    int help_or_refuse(const std::string& error) const;

    static constexpr const char* kOptions = "options";

private:
    struct Row {  // one option in the help
        std::string group, label, help;
    };
    void add_row(const std::string& group, const std::string& label, const std::string& help);

    std::string command_, usage_, about_, footer_;
    std::vector<Row> rows_;
    CLI::App app_;
};

// The check of `--board CxR`, the same for every command that plays a board: COLUMNSxROWS,
// each from 1 to kMaxBoardSide, into `columns` and `rows`.
CommandLine::Take board_value(int& columns, int& rows);

}  // namespace app::cli
