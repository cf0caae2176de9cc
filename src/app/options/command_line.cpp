/*
 * Wraps a CLI11 parser and keeps a separate table of rows from which the help is laid out. Each
 * option is registered twice, with CLI11 for reading and in the table for the help. While parsing,
 * a value's check reports its complaint by throwing, and parse() turns that and CLI11's own
 * exceptions into a false result and a message. Options must be added before parse() or help() is
 * called, and the variables they are bound to must outlive the parsing.
 */
#include "app/options/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/cli.h"

namespace app::cli {

namespace {

// Labels longer than this stand on a line of their own, their help below.
constexpr size_t kLongestLabelInLine = 26;

// Thrown by a value's check: the message is the whole complaint.
struct BadValue {
    std::string message;
};

// The help's lines after the first one start at `column`.
std::string indented(const std::string& help, size_t column) {
    std::string out;
    for (char c : help) {
        out += c;
        if (c == '\n') out.append(column, ' ');
    }
    return out;
}

}  // namespace

// app_ is declared last and so is built last: it can read command_, whereas the parameter
// `command` has been moved from by then.
CommandLine::CommandLine(std::string command, std::string usage, std::string about, std::string footer)
    : command_(std::move(command)),
      usage_(std::move(usage)),
      about_(std::move(about)),
      footer_(std::move(footer)),
      app_("", "toon-merge " + command_) {
    app_.set_help_flag();  // --help is ours, so that it wins over whatever follows it
    app_.allow_extras();   // words that are no option are told apart below
    // Runs as soon as the word is read. `--help --seed x` therefore shows the help, while `--seed
    // x --help` complains about the seed first.
    app_.add_flag_callback("-h,--help", [] { throw CLI::CallForHelp(); })->group("")->trigger_on_parse();
}

void CommandLine::add_row(const std::string& group, const std::string& label, const std::string& help) {
    rows_.push_back({group, label, help});
}

void CommandLine::flag(const std::string& name, bool& into, const std::string& help, const std::string& group) {
    // Only ever sets true, so the caller's initial value stands when the switch is absent.
    app_.add_flag_callback(name, [&into] { into = true; })->group(group);
    add_row(group, name, help);
}

void CommandLine::option(const std::string& name, const std::string& value_name, Take take, const std::string& help,
                         const std::string& group) {
    app_.add_option_function<std::string>(name,
                                          [take = std::move(take)](const std::string& value) {
                                              // BadValue is not a CLI11 exception, so it passes
                                              // through the library untouched and reaches the
                                              // handler in parse() with its wording intact.
                                              if (std::string problem = take(value); !problem.empty())
                                                  throw BadValue{problem};
                                          })
        ->group(group)
        ->type_name(value_name)
        ->trigger_on_parse();  // each value is checked in the order given
    add_row(group, name + " " + value_name, help);
}

void CommandLine::option(const std::string& name, const std::string& value_name, std::string& into,
                         const std::string& help, const std::string& group) {
    // Goes through the checked form with a check that accepts everything, an empty value included.
    option(
        name, value_name,
        [&into](const std::string& value) {
            into = value;
            return std::string();
        },
        help, group);
}

bool CommandLine::parse(const Args& args, std::string& error, std::vector<std::string>* words) {
    error.clear();
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 reads from the back
    // The order of the handlers matters: CallForHelp and ArgumentMismatch derive from ParseError,
    // so the general handler must come last or --help would end as an error.
    try {
        app_.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The error is still empty here, and that is how help_or_refuse() tells a call for help
        // from a bad option.
        return false;
    } catch (const BadValue& bad) {
        error = bad.message;
        return false;
    } catch (const CLI::ArgumentMismatch& e) {
        // An option with no word after it, the last word, lacks its value.
        const std::string& last = args.back();
        // With `--seed` as the last word the message is "option --seed needs a value". A last word
        // that holds '=' or has no leading dash keeps CLI11's message.
        error = last.rfind('-', 0) == 0 && last.find('=') == std::string::npos ? "option " + last + " needs a value"
                                                                               : e.what();
        return false;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    for (const std::string& word : app_.remaining()) {
        // A lone "-" is taken as a word, not as an unknown option.
        if (word.size() > 1 && word[0] == '-') {
            error = "unknown option '" + word + "'";
            return false;
        }
        if (!words) {
            error = "'" + word + "' is not an option";
            return false;
        }
        // Words are added as they are met, so after a false result `words` may already hold those
        // that came before the bad one.
        words->push_back(word);
    }
    return true;
}

std::string CommandLine::help() const {
    size_t width = 0;
    for (const Row& row : rows_)
        if (row.label.size() <= kLongestLabelInLine) width = std::max(width, row.label.size());
    // Two spaces of indent, the widest label that fits, three spaces of gap. For the monkey
    // command the widest is "--actions N" with 11 characters, so the help starts at column 16.
    const size_t column = 2 + width + 3;
    std::string out = "usage: toon-merge " + command_ + " " + usage_ + "\n";
    if (!about_.empty()) out += "\n" + about_ + "\n";
    // Groups appear in the order in which their first option was added.
    std::vector<std::string> groups;
    for (const Row& row : rows_)
        if (std::find(groups.begin(), groups.end(), row.group) == groups.end()) groups.push_back(row.group);
    for (const std::string& group : groups) {
        out += "\n" + group + ":\n";
        for (const Row& row : rows_) {
            if (row.group != group) continue;
            // A label kept in line leaves at least three columns free, so the subtraction below
            // cannot wrap around. A longer one is not counted in the width and takes the line
            // break instead.
            std::string line = "  " + row.label;
            if (row.label.size() > kLongestLabelInLine) line += "\n" + std::string(column, ' ');
            else line.append(column - line.size(), ' ');
            out += line + indented(row.help, column) + "\n";
        }
    }
    if (!footer_.empty()) out += "\n" + footer_;
    return out;
}

int CommandLine::refuse(const std::string& error) const {
    std::fprintf(stderr, "toon-merge %s: %s\n(toon-merge %s --help for the options)\n", command_.c_str(), error.c_str(),
                 command_.c_str());
    return 2;
}

int CommandLine::help_or_refuse(const std::string& error) const {
    if (!error.empty()) return refuse(error);
    std::fputs(help().c_str(), stdout);
    return 0;
}

// The returned check keeps references to both numbers, so they must live until the parsing is
// done.
CommandLine::Take board_value(int& columns, int& rows) {
    return [&columns, &rows](const std::string& v) {
        if (parse_board(v, columns, rows)) return std::string();
        return "--board needs COLUMNSxROWS, each from 1 to " + std::to_string(kMaxBoardSide) + ", not '" + v + "'";
    };
}

}  // namespace app::cli
