/*
 * Checks the log against its four outlets: the capture, an appended file, a run file and the
 * terminal. Each test builds its own Log, sends lines in through write and warn, then reads the
 * outlet back, either from a file in the test's folder or from a temporary stream given as the
 * terminal. The helpers in the unnamed namespace turn those outlets into text and strip the time
 * stamps, whose values change from run to run.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

using platform::Log;

using LogTest = TempDirTest;

TEST_F(LogTest, CaptureReturnsLinesSinceTheLastTake) {
    Log log;
    log.write("before capture");
    log.set_capture(true);
    log.write("one");
    log.write("two");
    EXPECT_EQ(log.take_captured(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(log.take_captured().empty());
}

TEST_F(LogTest, FileGetsEachLineAtOnceAndIsAppended) {
    const std::string path = file("log.txt");
    write_text(path, "old\n");
    Log log;
    ASSERT_TRUE(log.open_file(path));
    log.write("first");
    EXPECT_EQ(read_text(path), "old\nfirst\n");  // readable while the file is still open
    log.write("second");
    log.close_file();
    log.write("not written");
    EXPECT_EQ(read_text(path), "old\nfirst\nsecond\n");

    EXPECT_FALSE(log.open_file(file("missing-folder/log.txt")));
    log.write("no file, no crash");
}

namespace {

// What a stream got, read back from the temporary file behind it.
std::string stream_text(std::FILE* stream) {
    // The stream was last written to, so C requires a flush or a reposition before it may be read.
    // The rewind then makes the read start at the first byte.
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[256];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
    return text;
}

// The lines of a file without their time stamps; a line without a stamp stays whole, so
// that a comparison shows it.
std::vector<std::string> unstamped_lines(const std::string& text) {
    // The stamp takes 24 characters with its closing space, and only at the start of a line.
    // Static, so the pattern is built once and not at each call.
    static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} )");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(std::regex_replace(line, stamp, ""));
    return lines;
}

}  // namespace

TEST_F(LogTest, TheTerminalShowsWarningsOnlyOrEverythingAsAsked) {
    struct Case {
        Log::Terminal shows;
        std::string expected;
    };
    for (const Case& c : {Case{Log::Terminal::Nothing, ""}, Case{Log::Terminal::Warnings, "no sound\n"},
                          Case{Log::Terminal::Everything, "GAME OVER DB>ENABLE \nno sound\n"}}) {
        // A new stream for each case, so that what an earlier case printed cannot count in a later
        // one.
        std::FILE* terminal = std::tmpfile();
        ASSERT_NE(terminal, nullptr);
        Log log;
        log.set_terminal(c.shows, terminal);
        log.set_capture(true);
        log.write("GAME OVER DB>ENABLE ");
        log.warn("no sound");
        EXPECT_EQ(stream_text(terminal), c.expected);
        // The capture has every line as written, warnings without a mark.
        EXPECT_EQ(log.take_captured(), (std::vector<std::string>{"GAME OVER DB>ENABLE ", "no sound"}));
        std::fclose(terminal);
    }
}

TEST_F(LogTest, ARunFileIsStampedStartsWithItsLineAndKeepsTheRunBefore) {
    const std::string path = file("toon-merge.log");
    // Two older runs are on disk, so the test also covers a backup name that is already taken: the
    // run before must replace the text in it.
    write_text(path + ".1", "the run before the one before\n");
    write_text(path, "the run before\n");
    Log log;
    ASSERT_TRUE(log.start_run_file(path, "toon-merge play started"));
    log.write("GAME OVER DB>ENABLE ");
    log.warn("audio: no sound");
    const std::string text = read_text(path);  // readable while open
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} toon-merge)")))
        << text;
    // In a run file a warning carries the mark "warning: ", which the terminal and the capture
    // leave out.
    EXPECT_EQ(unstamped_lines(text), (std::vector<std::string>{"toon-merge play started", "GAME OVER DB>ENABLE ",
                                                               "warning: audio: no sound"}));
    EXPECT_EQ(read_text(path + ".1"), "the run before\n");
    log.close_file();

    // The next run keeps this one.
    ASSERT_TRUE(log.start_run_file(path, "next"));
    log.close_file();
    // Compared with the text read before closing: neither the close nor the move to the backup
    // name changes a byte.
    EXPECT_EQ(read_text(path + ".1"), text);
    EXPECT_EQ(unstamped_lines(read_text(path)), (std::vector<std::string>{"next"}));
    EXPECT_FALSE(log.start_run_file(file("missing-folder/toon-merge.log"), "never"));
}

TEST_F(LogTest, ARunFileTakesNoMoreLinesOnceFullButSaysSo) {
    const std::string path = file("toon-merge.log");
    Log log;
    constexpr size_t kMost = 2048;
    ASSERT_TRUE(log.start_run_file(path, "started", kMost));
    for (int i = 0; i < 200; ++i) log.write("line " + std::to_string(i));
    log.warn("a warning once the file is full");
    const std::string text = read_text(path);
    // The slack also has to hold the notice that the file is full.
    EXPECT_LE(text.size(), kMost + 200);  // the last line may pass the mark
    const std::vector<std::string> lines = unstamped_lines(text);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "started");
    EXPECT_EQ(lines[1], "line 0");
    EXPECT_NE(lines.back().find("log: this file is full (2 KiB)"), std::string::npos) << lines.back();
    // A full file makes no exception for warnings.
    EXPECT_EQ(text.find("a warning once"), std::string::npos);
}

TEST_F(LogTest, CapturedLinesHandedOnKeepWhetherTheyAreWarnings) {
    Log held, log;
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    log.set_terminal(Log::Terminal::Warnings, terminal);
    log.set_capture(true);
    held.set_capture(true);
    held.write("window: video driver x11");
    held.warn("window: cannot open a window");
    held.write("window: first frame");
    // The terminal shows warnings only. If the handover passed lines on as plain writes, it would
    // stay empty, while the capture of the receiving log would still count three lines.
    held.hand_captured_to(log);
    EXPECT_TRUE(held.take_captured().empty());
    EXPECT_EQ(stream_text(terminal), "window: cannot open a window\n");
    EXPECT_EQ(log.take_captured().size(), 3u);
    std::fclose(terminal);
}
