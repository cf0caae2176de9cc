/*
 * Turns script text into checked commands. parse_script reads the stream line by line, drops what
 * skipped_line recognises and hands the rest to parse_line, which splits the words, looks the verb
 * up in the syntax table and checks the arguments by the kind letter at their position. The first
 * bad line ends the reading with a message that names it. parse_line reads the first word without
 * a test, so its callers must rule out blank lines with skipped_line first.
 */
#include "app/sim/script_reader.h"

#include <cmath>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

#include "app/cli.h"
#include "app/sim/key_names.h"

namespace app::sim {

namespace {

// Every character that separates words, as the script's word splitter sees them.
constexpr const char* kBlanks = " \t\n\v\f\r";

// ---------------------------------------------------------------- numbers

using cli::parse_number;

// Infinity would pass `>= 0`, so isfinite is tested as well.
bool parse_seconds(const std::string& text, double& out) {
    return parse_number(text, out) && std::isfinite(out) && out >= 0;
}

// Argument kinds: 'c' a whole number >= 0, 'z' any whole number, 's' seconds, 'w' one word,
// 'r' the rest of the line (may be empty), 'k' a key's name (key_names.h), 'f' any finite number.
struct Syntax {
    // One letter per argument, so the length is also the argument count: "wz" is a word, then an
    // integer.
    const char* args;
    const char* usage;
};

// An 'r' has to be the last letter of its row: parse_line looks for it at the back and stops
// reading there.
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
        {"key", {"k", "key NAME"}},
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

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

bool parse_line(const std::string& raw, int line_number, Command& cmd, std::string& error) {
    std::vector<std::string> words = words_of(raw);
    // Clears what an earlier parse left in the same object.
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
    const bool takes_rest = !kinds.empty() && kinds.back() == 'r';
    const size_t given = words.size() - 1;
    // The rest may be empty, so "wr" accepts `set-text name` and longer lines too, while "wz"
    // takes exactly two words.
    if ((!takes_rest && given != kinds.size()) || (takes_rest && given < kinds.size() - 1)) {
        error = "wrong number of arguments; " + usage;
        return false;
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == 'r') {
            // The value is the rest of the line after the key, as written.
            const size_t key_at = raw.find(words[1], raw.find(cmd.verb) + cmd.verb.size());
            // The search for the key starts behind the verb, so a key that also occurs inside the
            // verb is not found there: in `set-text text  a b ` the key is found at offset 9 and
            // the value becomes `a b`.
            std::string rest = raw.substr(key_at + words[1].size());
            const size_t first = rest.find_first_not_of(kBlanks);
            rest = first == std::string::npos ? "" : rest.substr(first, rest.find_last_not_of(kBlanks) - first + 1);
            cmd.args.push_back(rest);
            break;
        }
        const std::string& w = words[i + 1];
        // The word is kept as text whatever its kind, so args goes by argument position and ints
        // by integer arguments alone: `set-int lives 3` gives args {lives, 3} and ints {3}.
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
                // The limit itself passes: 3600 is accepted, 3600.5 is not.
                if (cmd.seconds > kMaxWaitSeconds) {
                    error = "'" + w + "' is more than the longest wait, " + std::to_string(int(kMaxWaitSeconds)) +
                            " seconds; " + usage;
                    return false;
                }
                break;
            // The value shares the field of the seconds, so for `slide` that field is a slider
            // position and may be negative.
            case 'f':
                if (!parse_number(w, cmd.seconds) || !std::isfinite(cmd.seconds)) {
                    error = "'" + w + "' is not a number; " + usage;
                    return false;
                }
                break;
            case 'k':
                if (!key_code(w)) {
                    error = "unknown key '" + w + "'; " + usage + " (" + key_names() + ")";
                    return false;
                }
                // The key is resolved while reading, so an unknown name fails before the run and
                // ints[0] holds its code.
                cmd.ints.push_back(*key_code(w));
                break;
            default: break;
        }
    }
    return true;
}

bool skipped_line(const std::string& raw) {
    // An indented # starts a comment too; one further along does not, so `click a#b` stays a
    // command.
    const size_t first = raw.find_first_not_of(kBlanks);
    return first == std::string::npos || raw[first] == '#';
}

bool parse_script(std::istream& in, std::vector<Command>& commands, std::ostream& err) {
    std::string raw;
    // Skipped lines are counted as well, so the number matches the line in the script.
    for (int line_number = 1; std::getline(in, raw); ++line_number) {
        if (skipped_line(raw)) continue;
        Command cmd;
        std::string error;
        if (!parse_line(raw, line_number, cmd, error)) {
            err << "toon-merge sim: line " << line_number << ": " << error << "\n";
            return false;
        }
        commands.push_back(std::move(cmd));
    }
    // getline stops alike at the end and on a read error; bad() tells them apart, so a script cut
    // short is not taken for a whole one.
    if (in.bad()) {
        err << "toon-merge sim: the script could not be read\n";
        return false;
    }
    return true;
}

}  // namespace app::sim
