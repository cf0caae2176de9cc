#include "platform/services.h"
#include "platform/backends/posix/open_address.h"

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "temp_dir.h"

using platform::is_openable_address;
using platform::Log;
using platform::open_address_outside;

namespace {
// The scheme is matched without regard to case, and a host of one letter is enough.
const char* const kGood[] = {
    "http://example.com",
    "https://example.com/path?q=1&r=2#frag",
    "HTTPS://EXAMPLE.COM",
    "Market://details?id=com.example.game",
    "market://details?id=com.example.game",
    "http://x",
    "https://example.com/%20encoded",
};

const std::string kBad[] = {
    "",
    "http://",
    "https://",
    "market://",
    "http:/example.com",
    "httpx://example.com",
    " http://example.com",
    "http://example.com ",
    "http://x;rm -rf",
    "https://a b",
    "market://details?id=a b",
    "file:///etc/passwd",
    "javascript:alert(1)",
    "javascript://x",
    "mailto:a@b.c",
    "intent://x",
    "ftp://example.com",
    "http://a\tb",
    "http://a\nb",
    "http://a\rb",
    "http://a\x7f",
    "http://caf\xc3\xa9.fr",
    std::string("http://a\0b", 10),
};
}  // namespace

TEST(Services, OpensOnlyWebAndStoreAddresses) {
    for (const char* address : kGood) EXPECT_TRUE(is_openable_address(address)) << address;
    for (const std::string& address : kBad) EXPECT_FALSE(is_openable_address(address)) << address;
}

TEST(Services, ABrowserOpensOnlyWebAddresses) {
    for (const char* address : kGood) {
        const bool store = std::string(address).find("arket://") != std::string::npos;
        EXPECT_EQ(platform::is_web_address(address), !store) << address;
    }
    for (const std::string& address : kBad) EXPECT_FALSE(platform::is_web_address(address)) << address;
}

TEST(Services, RefusedAddressesAreNotOpenedAndAreLogged) {
    Log log;
    log.set_capture(true);
    for (const std::string& address : kBad) {
        EXPECT_FALSE(open_address_outside(address, &log)) << address;
        const auto lines = log.take_captured();
        ASSERT_EQ(lines.size(), 1u) << address;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(lines[0].rfind("refused to open address: ", 0), 0u) << lines[0];
        // Line breaks, control bytes and bytes beyond ASCII may not reach the log as they are, so
        // one refused address stays one readable line. The test holds whether char is signed or
        // not: a byte such as 0xc3 fails one of the two bounds.
        for (char c : lines[0]) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "raw byte in log line";
    }
    EXPECT_FALSE(open_address_outside("file:///etc/passwd", nullptr));
}

using ServicesSpawn = TempDirTest;

TEST_F(ServicesSpawn, AddressReachesTheOpenerAsOneUntouchedArgument) {
    // A stand-in xdg-open that records its arguments; a shell in between would split or expand.
    const std::string record = file("args.txt");
    const std::string opener = file("xdg-open");
    write_text(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    // Copied at once, since the pointer from getenv may no longer be valid after setenv.
    const std::string saved_path = old_path ? old_path : "";
    setenv("PATH", dir_.c_str(), 1);

    const std::string marker = file("pwned");
    // Full of characters a shell would act on, but without a space, because an address with a
    // space is refused before any opener is started.
    const std::string address = "https://example.com/?a=1&b=$(touch${IFS}" + marker + ")|x;y`z`";
    Log log;
    log.set_capture(true);
    const bool opened = open_address_outside(address, &log);
    int status = 0;
    // Waiting for the child makes sure that the record is complete before it is read.
    const pid_t child = waitpid(-1, &status, 0);  // the only child of this test program
    setenv("PATH", saved_path.c_str(), 1);

    ASSERT_TRUE(opened);
    ASSERT_GT(child, 0);
    EXPECT_EQ(read_text(record), "1\n" + address + "\n");
    // The marker would exist if something had run the command inside the address.
    EXPECT_FALSE(exists(marker));
}

TEST_F(ServicesSpawn, MissingOpenerFailsWithALogLine) {
    const char* old_path = std::getenv("PATH");
    const std::string saved_path = old_path ? old_path : "";
    setenv("PATH", dir_.c_str(), 1);  // an empty folder: no xdg-open to be found
    Log log;
    log.set_capture(true);
    const bool opened = open_address_outside("https://example.com", &log);
    setenv("PATH", saved_path.c_str(), 1);

    // The failed start is reported to the caller as false, not only in the log.
    EXPECT_FALSE(opened);
    const auto lines = log.take_captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("xdg-open"), std::string::npos);
}

// A page is a single file name directly under the site. A subfolder, a leading dot, a query or
// another host gives no page, so the name can be joined to a folder without leading out of it.
TEST(Services, APageOfTheGamesSiteIsAPlainFileName) {
    const std::string site = "https://toonmerge.example.com/";
    struct Case {
        std::string address, page;
    };
    for (const Case& c : {Case{site + "privacy.html", "privacy.html"}, Case{site, ""}, Case{site + "a/b.html", ""},
                          Case{site + "../etc/passwd", ""}, Case{site + ".hidden", ""}, Case{site + "x?y=1", ""},
                          Case{"https://other.example.com/privacy.html", ""}, Case{"market://details?id=x", ""}})
        EXPECT_EQ(platform::page_of_site(c.address, site), c.page) << c.address;
    EXPECT_EQ(platform::page_of_site(site + "privacy.html", ""), "");
}

// A desktop has no app store: "Rate us" goes to the game's web page; the privacy policy
// opens from the copy installed with the game, when there is one.
TEST_F(ServicesSpawn, TheDesktopOpensTheStoreAsTheWebPageAndShippedPagesFromTheirFile) {
    write_text(file("privacy.html"), "<!doctype html>");
    const platform::DesktopAddresses where{"https://toonmerge.example.com/", "https://toonmerge.example.com/",
                                           dir_.string()};
    struct Case {
        std::string asked, opened;
    };
    // The page missing from the folder keeps its web address: the local copy is used only if the
    // file exists. An address outside the site passes through unchanged.
    for (const Case& c :
         {Case{"market://details?id=com.toonmerge.game", "https://toonmerge.example.com/"},
          Case{"https://toonmerge.example.com/privacy.html", "file://" + file("privacy.html")},
          Case{"https://toonmerge.example.com/missing.html", "https://toonmerge.example.com/missing.html"},
          Case{"https://example.com/a", "https://example.com/a"}})
        EXPECT_EQ(platform::desktop_address(c.asked, where), c.opened) << c.asked;
    // Without any desktop addresses there is nothing to swap in, and the store address stays as
    // asked.
    EXPECT_EQ(platform::desktop_address("market://details?id=x", {}), "market://details?id=x");

    // Through xdg-open: the log says what the game asked for, and what was opened.
    const std::string record = file("args.txt");
    const std::string opener = file("xdg-open");
    write_text(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + record + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    const std::string saved_path = old_path ? old_path : "";
    setenv("PATH", dir_.c_str(), 1);
    Log log;
    log.set_capture(true);
    const bool opened = open_address_outside("market://details?id=com.toonmerge.game", &log, where);
    int status = 0;
    waitpid(-1, &status, 0);
    setenv("PATH", saved_path.c_str(), 1);
    ASSERT_TRUE(opened);
    EXPECT_EQ(read_text(record), "https://toonmerge.example.com/\n");
    // A single line holds both addresses, so a log reader can match the request to the page that
    // appeared.
    EXPECT_EQ(log.take_captured(), (std::vector<std::string>{"services: opened market://details?id=com.toonmerge.game "
                                                             "with xdg-open as https://toonmerge.example.com/"}));
}
