#include "platform/log.h"

#include <gtest/gtest.h>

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
