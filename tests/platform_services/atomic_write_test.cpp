// Whole-file writes through a temporary file and a rename: a new file, the replacement of a
// file of the same kind, and the refusals of everything else (links, folders, devices, files
// of another kind, something at the temporary name).
#include "platform/backends/posix/atomic_write.h"

#include <sys/stat.h>

#include <filesystem>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::check_replaceable;
using platform::FileKind;
using platform::write_file_atomically;

// The first text names the kind in refusals ("not a note"); the second is what a file must begin
// with to be replaced.
constexpr FileKind kNote{"note", "NOTE\n"};

using AtomicWrite = TempDirTest;

TEST_F(AtomicWrite, WritesANewFileAndReplacesAFileOfItsKind) {
    const std::string path = file("a.note");
    // An empty string means no objection, and a path where nothing exists yet gets one.
    EXPECT_EQ(check_replaceable(path, kNote), "");
    ASSERT_EQ(write_file_atomically(path, "NOTE\nfirst\n", kNote), "");
    EXPECT_EQ(read_text(path), "NOTE\nfirst\n");

    ASSERT_EQ(write_file_atomically(path, "NOTE\nsecond\n", kNote), "");
    EXPECT_EQ(read_text(path), "NOTE\nsecond\n");
    EXPECT_FALSE(exists(path + ".tmp"));
    // symlink_status looks at the path itself, so a link to a regular file would not pass.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
}

TEST_F(AtomicWrite, RefusesEverythingThatIsNotARegularFileOfItsKind) {
    const std::string outside = file("outside.txt");
    // The text begins with the signature, so a check that followed the link would accept it. Only
    // noticing the link itself leads to the refusal.
    write_text(outside, "NOTE\nsomeone else's file, reached through a link\n");
    struct Case {
        const char* name;
        void (*make)(const std::string& path, const std::string& outside);
        const char* reason;
    };
    // Each row puts one obstacle at the path and gives words the refusal must contain. The
    // dangling link looks like a missing file to a check that follows links. The pipe has to be
    // recognised before it is opened, since opening it for reading waits for a writer. "NOT" is
    // three of the signature's five bytes, so a partial match is not enough.
    const Case cases[] = {
        {"link to a file outside", [](const std::string& p, const std::string& o) { fs::create_symlink(o, p); },
         "symbolic link"},
        {"dangling link", [](const std::string& p, const std::string&) { fs::create_symlink(p + ".gone", p); },
         "symbolic link"},
        {"folder", [](const std::string& p, const std::string&) { fs::create_directory(p); }, "folder"},
        {"pipe", [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"text file", [](const std::string& p, const std::string&) { write_text(p, "shopping list\n"); }, "not a note"},
        {"empty file", [](const std::string& p, const std::string&) { write_text(p, ""); }, "not a note"},
        {"file starting with part of the signature",
         [](const std::string& p, const std::string&) { write_text(p, "NOT"); }, "not a note"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case, so that what one leaves behind cannot affect the next.
        const std::string path = file("target" + std::to_string(n++));
        c.make(path, outside);
        const auto type_before = fs::symlink_status(path).type();
        // Only a regular file is read: a pipe would block, and a link would give the text of the
        // file outside.
        const std::string content_before = fs::is_regular_file(fs::symlink_status(path)) ? read_text(path) : "";

        EXPECT_NE(check_replaceable(path, kNote).find(c.reason), std::string::npos) << check_replaceable(path, kNote);
        // The write is tried although the check has refused, because it must refuse by itself, for
        // the same reason and with the path in its message.
        const std::string problem = write_file_atomically(path, "NOTE\nnew\n", kNote);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_NE(problem.find(path), std::string::npos) << problem;

        EXPECT_EQ(fs::symlink_status(path).type(), type_before);
        if (type_before == fs::file_type::regular) {
            EXPECT_EQ(read_text(path), content_before);
        }
        EXPECT_FALSE(exists(path + ".tmp"));
    }
    EXPECT_EQ(read_text(outside), "NOTE\nsomeone else's file, reached through a link\n");
    // A write that resolved the link first would have put its temporary file here, beside the
    // target.
    EXPECT_FALSE(exists(outside + ".tmp"));
}

TEST_F(AtomicWrite, SomethingAtTheTemporaryNameIsNeitherFollowedNorRemoved) {
    const std::string outside = file("outside.txt");
    write_text(outside, "keep me");
    const std::string path = file("a.note");
    write_text(path, "NOTE\nold\n");

    // Opening the temporary name through this link would overwrite outside.txt. The write must
    // fail instead, leaving the link, its target and the old note as they were.
    fs::create_symlink(outside, path + ".tmp");
    std::string problem = write_file_atomically(path, "NOTE\nnew\n", kNote);
    EXPECT_NE(problem.find(path + ".tmp"), std::string::npos) << problem;
    EXPECT_NE(problem.find("left as it was"), std::string::npos) << problem;
    EXPECT_EQ(read_text(outside), "keep me");
    EXPECT_TRUE(fs::is_symlink(path + ".tmp"));
    EXPECT_EQ(read_text(path), "NOTE\nold\n");

    // This removes the link, not the file it points to.
    fs::remove(path + ".tmp");
    write_text(path + ".tmp", "half a write");
    // A plain file at the temporary name stops the write too. It is not taken for a leftover to be
    // cleared, so writes to this path fail until somebody removes it.
    EXPECT_NE(write_file_atomically(path, "NOTE\nnew\n", kNote), "");
    EXPECT_EQ(read_text(path + ".tmp"), "half a write");
    EXPECT_EQ(read_text(path), "NOTE\nold\n");
}

TEST_F(AtomicWrite, AMissingFolderOrAnEmptyNameIsAMessage) {
    const std::string path = file("no/such/folder/a.note");
    const std::string problem = write_file_atomically(path, "NOTE\n", kNote);
    // The message names the temporary file, because creating it is the step that fails. Missing
    // folders are not created.
    EXPECT_NE(problem.find(path + ".tmp"), std::string::npos) << problem;
    EXPECT_FALSE(exists(path));
    EXPECT_NE(write_file_atomically("", "NOTE\n", kNote), "");
    // The trailing slash alone makes this a folder name; nothing called "sub" exists here.
    EXPECT_NE(write_file_atomically(file("sub") + "/", "NOTE\n", kNote).find("folder"), std::string::npos);
}

}  // namespace
