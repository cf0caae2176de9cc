// The toon-merge program as a shell sees it: its command list, its version, and the icon
// command that packages and web pages draw their icons with.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "cli_fixture.h"
#include "render/png.h"

namespace {

namespace fs = std::filesystem;
using cli_fixture::Cli;
using cli_fixture::Result;

// The command lines of the program's help: "  NAME  summary".
std::map<std::string, std::string> listed_commands(const std::string& help) {
    // Keyed by name, so the commands come out in alphabetical order and not in the order of the
    // help.
    std::map<std::string, std::string> commands;
    // Exactly two blanks, a name in lower-case letters, blanks, then the summary. Lines for
    // options such as --version do not match, because a dash is not among the letters.
    const std::regex line(R"(^  ([a-z]+) +(\S.*)$)");
    std::istringstream in(help);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_match(l, m, line)) commands[m[1]] = m[2];
    return commands;
}

TEST_F(Cli, HelpListsEveryCommandOnOneLineAndEachHasItsOwnHelp) {
    for (const char* flag : {"--help", "-h", "help"}) {
        Result r = toon_merge(flag);
        ASSERT_EQ(r.code, 0) << flag << r.err;
        std::set<std::string> names;
        for (const auto& [name, summary] : listed_commands(r.out)) names.insert(name);
        // The sets must be equal, so a command that is added or removed has to be changed here
        // too.
        EXPECT_EQ(names, (std::set<std::string>{"play", "sim", "bot", "monkey", "icon"})) << r.out;
        EXPECT_NE(r.out.find("--version"), std::string::npos);
    }
    // The list comes from the help itself, so a command named there without a help of its own
    // fails. The map holds copies and outlives the Result it was read from.
    for (const auto& [name, summary] : listed_commands(toon_merge("--help").out)) {
        Result r = toon_merge(name + " --help");
        EXPECT_EQ(r.code, 0) << name << ": " << r.err;
        // rfind with position 0 can match only at the start, so this asks whether the output
        // begins with the usage line.
        EXPECT_EQ(r.out.rfind("usage: toon-merge " + name, 0), 0u) << name << ": " << r.out;
    }
}

// Every command reads its options alike: one message format, a pointer to its help, exit 2.
TEST_F(Cli, EveryCommandRefusesABadOptionTheSameWay) {
    struct Case {
        const char* args;
        const char* message;
    };
    for (const char* command : {"play", "sim", "bot", "monkey", "icon"}) {
        // One option that takes a value for each command: --data-dir for play, --size for icon,
        // --board for the other three.
        const std::string value_option = std::string(command) == "play"   ? "--data-dir"
                                         : std::string(command) == "icon" ? "--size"
                                                                          : "--board";
        for (const Case& c : {Case{"--frobnicate", "unknown option '--frobnicate'"}, Case{"-q", "unknown option '-q'"},
                              Case{"stray", "'stray' is not an option"}}) {
            if (std::string(command) == "sim" && std::string(c.args) == "stray") continue;  // sim's script
            Result r = toon_merge(std::string(command) + " " + c.args);
            EXPECT_EQ(r.code, 2) << command << " " << c.args;
            // Compared whole, so both the wording and the pointer to the command's help are the
            // same for all five.
            EXPECT_EQ(r.err, std::string("toon-merge ") + command + ": " + c.message + "\n(toon-merge " + command +
                                 " --help for the options)\n")
                << command << " " << c.args;
            EXPECT_EQ(r.out, "");
        }
        Result r = toon_merge(std::string(command) + " " + value_option);
        EXPECT_EQ(r.code, 2) << command;
        EXPECT_EQ(
            r.err.rfind(std::string("toon-merge ") + command + ": option " + value_option + " needs a value\n", 0), 0u)
            << r.err;
        // --help wins over a bad option after it, and the last value given wins.
        r = toon_merge(std::string(command) + " --help --frobnicate");
        EXPECT_EQ(r.code, 0) << command << r.err;
        EXPECT_EQ(r.out.rfind(std::string("usage: toon-merge ") + command, 0), 0u) << r.out;
    }
    // Two sizes in one command: the picture must be 16 wide, from the second.
    ASSERT_EQ(toon_merge("icon --size 8 --size 16 --out '" + (dir / "last.png").string() + "'").code, 0);
    render::Image last;
    ASSERT_TRUE(render::read_png((dir / "last.png").string(), last));
    EXPECT_EQ(last.w, 16);
}

TEST_F(Cli, AnUnknownCommandFailsWithTheList) {
    Result r = toon_merge("fly");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("unknown command 'fly'"), std::string::npos) << r.err;
    // With the blanks around it, `monkey` is matched as a line of the command list, which here
    // goes to the error output.
    EXPECT_NE(r.err.find("  monkey "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(Cli, VersionIsTheProjectsAndTheChangelogsNewestRelease) {
    Result r = toon_merge("--version");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, std::string("toon-merge ") + TOON_VERSION + "\n");
    // The changelog's first release heading names the same version and release date.
    std::ifstream changelog(fs::path(TOON_SOURCE_DIR) / "CHANGELOG.md");
    // Stays empty when the changelog cannot be read or has no release heading, and the comparison
    // below then fails.
    std::string newest;
    for (std::string l; newest.empty() && std::getline(changelog, l);)
        if (l.rfind("## [", 0) == 0 && l.rfind("## [Unreleased]", 0) != 0) newest = l;
    // The heading has to be written exactly as "## [VERSION] - DATE".
    EXPECT_EQ(newest, std::string("## [") + TOON_VERSION + "] - " + TOON_RELEASE_DATE);
}

// The first line of `file` that matches `pattern`, by its first group ("" when none does).
std::string first_match(const fs::path& file, const std::string& pattern) {
    // A file that cannot be opened gives no lines and so "", which no caller expects. The pattern
    // needs at least one group, and it may match anywhere in the line unless it starts with ^.
    std::ifstream in(file);
    const std::regex re(pattern);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_search(l, m, re)) return m[1];
    return "";
}

TEST_F(Cli, MetainfoManualPageAndDebianChangelogNameTheSameRelease) {
    const fs::path source(TOON_SOURCE_DIR);
    // The metainfo's newest release comes first in its list.
    EXPECT_EQ(first_match(source / "packaging/io.github.toonmerge.ToonMerge.metainfo.xml.in",
                          R"re(<release (version="[^"]*" date="[^"]*"))re"),
              std::string("version=\"") + TOON_VERSION + "\" date=\"" + TOON_RELEASE_DATE + "\"");
    // The manual page as the build made it, beside the program.
    const fs::path manual = fs::path(TOON_BINARY).parent_path() / "packaging/toon-merge.6";
    // The patterns contain `)"`, which would end a plain raw string too early; the `re` in the
    // delimiters prevents that.
    EXPECT_EQ(first_match(manual, R"re(^\.TH TOON-MERGE 6 "([^"]*)")re"), TOON_RELEASE_DATE);
    EXPECT_EQ(first_match(manual, R"re(^\.TH [^"]*"[^"]*" "toon-merge ([^"]*)")re"), TOON_VERSION);
    // The Debian package's newest entry: upstream version, then the package's revision.
    EXPECT_EQ(first_match(source / "debian/changelog", R"re(^toon-merge \(([^-)]*)-[0-9]+\))re"), TOON_VERSION);
}

TEST_F(Cli, IconCommandWritesAPngOfTheSize) {
    const fs::path plain = dir / "icon.png", maskable = dir / "maskable.png";
    ASSERT_EQ(toon_merge("icon --size 48 --out '" + plain.string() + "'").code, 0);
    ASSERT_EQ(toon_merge("icon --maskable --size 48 --out '" + maskable.string() + "'").code, 0);
    render::Image a, b;
    ASSERT_TRUE(render::read_png(plain.string(), a));
    ASSERT_TRUE(render::read_png(maskable.string(), b));
    EXPECT_EQ(a.w, 48);
    EXPECT_EQ(a.h, 48);
    // The two kinds of icon differ at the corner pixel: alpha 0 is fully clear, 255 fully opaque.
    EXPECT_EQ(a.at(0, 0).a, 0) << "the plain icon's corner is clear";
    EXPECT_EQ(b.at(0, 0).a, 255) << "the maskable icon fills its square";
    // An existing PNG is replaced; any other file is not.
    EXPECT_EQ(toon_merge("icon --size 16 --out '" + plain.string() + "'").code, 0);
    // Reading the file again proves the replacement, as its width has gone from 48 to 16.
    ASSERT_TRUE(render::read_png(plain.string(), a));
    EXPECT_EQ(a.w, 16);
    write("notes.txt", "keep me\n");
    Result r = toon_merge("icon --size 16 --out '" + (dir / "notes.txt").string() + "'");
    // The options are in order and only the writing is refused, hence 1 and not the 2 of a bad
    // option.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("will not replace"), std::string::npos) << r.err;
    EXPECT_EQ(read(dir / "notes.txt"), "keep me\n");
}

// One refused `icon` command. It has no exit code of its own, because every row is an option error
// and exits 2.
struct BadIcon {
    const char* name;
    const char* args;
    const char* message;
};

// Built like Rejects: the Cli fixture with a parameter added, but running `icon` through
// toon_merge().
class IconRejects : public Cli, public ::testing::WithParamInterface<BadIcon> {};

TEST_P(IconRejects, WithAMessage) {
    Result r = toon_merge(std::string("icon ") + GetParam().args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// x.png is a relative name outside the test's folder, which does no harm as long as each row is
// refused before anything is written. `--round` comes without --size and --out and is still
// reported as unknown, so the options are read before the missing ones are looked for. 5000 is
// over the limit of 4096.
INSTANTIATE_TEST_SUITE_P(Cases, IconRejects,
                         ::testing::Values(BadIcon{"NoSize", "--out x.png", "--size and --out are both needed"},
                                           BadIcon{"NoOut", "--size 16", "--size and --out are both needed"},
                                           BadIcon{"SizeZero", "--size 0 --out x.png",
                                                   "--size needs a whole number from 1 to 4096"},
                                           BadIcon{"SizeTooLarge", "--size 5000 --out x.png", "not '5000'"},
                                           BadIcon{"SizeWithoutValue", "--out x.png --size", "--size needs a value"},
                                           BadIcon{"UnknownOption", "--round", "unknown option '--round'"}),
                         [](const ::testing::TestParamInfo<BadIcon>& c) { return std::string(c.param.name); });

}  // namespace
