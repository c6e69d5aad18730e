// Which links may be opened, what the recorder keeps, and that the system opener passes the
// URL as one argument without a shell.
#include "platform/system/url_opener.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "support/temp_folder.h"

namespace lb {
namespace {

using namespace std::string_literals;

// The tests first settle which URLs isOpenableUrl accepts, then check that both openers apply that
// rule before acting. RecordingUrlOpener keeps accepted links in a list, while SystemUrlOpener
// starts a program, here a small script that leaves its arguments in a file. That file is the
// evidence: its content shows how the URL was passed, and its absence shows that nothing was
// started. A std::string holds each URL so that an embedded NUL is part of the case.
struct UrlCase {
    std::string url;
    bool accepted;
};

class UrlCheck : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlCheck, AcceptsOnlyWebLinks) {
    EXPECT_EQ(isOpenableUrl(GetParam().url), GetParam().accepted) << GetParam().url;
}

// The scheme may be in either case but must be http or https, followed by a host. A port must be
// digits, and user names before "@", backslashes, raw spaces, control characters and non-ASCII
// hosts are refused, while "%20" is fine. The last case is 20 + 2100 = 2120 characters long and
// fails on length alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlCheck,
    ::testing::Values(
        UrlCase{"https://example.com", true}, UrlCase{"http://example.com/", true},
        UrlCase{"HTTPS://Example.COM/apps?id=lookabout&hl=de#top", true},
        UrlCase{"https://example.com:8443/a;b/c'd(e)", true},
        UrlCase{"https://[2001:db8::1]:443/", true}, UrlCase{"https://example.com/%20space", true},
        UrlCase{"https://", false}, UrlCase{"http://", false}, UrlCase{"https:///path", false},
        UrlCase{"https://?q=1", false}, UrlCase{"http://a b", false},
        UrlCase{"https://example.com/a b", false}, UrlCase{"https://example.com/\nrm -rf", false},
        UrlCase{"https://example.com/\t", false}, UrlCase{"https://example.com/\x7f", false},
        UrlCase{"https://example.com/\0x"s, false},
        UrlCase{"https://example.com\\@evil.example", false},
        UrlCase{"https://store.example@evil.example/", false},
        UrlCase{"https://example.com:/", false}, UrlCase{"https://example.com:80a/", false},
        UrlCase{"https://exa_mple.com/", false}, UrlCase{"https://-example.com/", false},
        UrlCase{"https://例え.jp/", false}, UrlCase{"javascript:alert(1)", false},
        UrlCase{"javascript://example.com/%0Aalert(1)", false},
        UrlCase{"file:///etc/passwd", false}, UrlCase{"ftp://example.com/", false},
        UrlCase{"mailto:a@example.com", false}, UrlCase{"//example.com", false},
        UrlCase{"example.com", false}, UrlCase{" https://example.com", false}, UrlCase{"", false},
        UrlCase{"https://example.com/" + std::string(2100, 'a'), false}));

TEST(RecordingUrlOpener, RecordsOnlyAcceptedLinks) {
    Log::setEcho(false);
    Log::clear();
    RecordingUrlOpener opener;
    EXPECT_TRUE(opener.open("https://example.com/a"));
    EXPECT_FALSE(opener.open("javascript:alert(1)"));
    EXPECT_FALSE(opener.open("https://example.com/\nx"));
    EXPECT_TRUE(opener.open("http://example.org"));
    // Accepted links stay in the order they were opened, with the two refused ones between them
    // leaving no trace.
    EXPECT_EQ(opener.urls(),
              (std::vector<std::string>{"https://example.com/a", "http://example.org"}));

    int refusals = 0;
    for (const std::string& line : Log::lines()) {
        if (line.find("refused") != std::string::npos) {
            ++refusals;
            EXPECT_EQ(line.find('\n'), std::string::npos);  // escaped, still one line
        }
    }
    // One line for each refused link, so the line break inside the second must not split its
    // message in two.
    EXPECT_EQ(refusals, 2);
    opener.clear();
    EXPECT_TRUE(opener.urls().empty());
}

// A stand-in for xdg-open that writes its arguments to a file, one per line.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        m_dir = m_folder.path();
        m_script = m_dir / "opener";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete before it is run; Linux will not execute a file still open for writing. printf
        // '%s\n' prints each argument unchanged, and the redirection creates the file even when
        // there are no arguments.
        std::ofstream(m_script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                                << (m_dir / "args").string() << "\"\n";
        ::chmod(m_script.c_str(), 0755);
    }

    // Gives an empty string when the script has not run.
    std::string args() const {
        std::ifstream in(m_dir / "args");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    test::TempFolder m_folder{LB_BINARY_DIR};
    std::filesystem::path m_dir;
    std::filesystem::path m_script;
};

TEST_F(FakeOpener, PassesTheUrlAsOneArgumentWithoutAShell) {
    SystemUrlOpener opener(m_script.string());
    // A shell would end the command at ";", expand $IFS and run touch. Passed directly, the text
    // arrives unchanged as a single line.
    const std::string url = "https://example.com/a;touch$IFS'x'&b=(c)";
    ASSERT_TRUE(opener.open(url));
    // The script must have finished before its output is read.
    opener.waitForChildren();
    EXPECT_EQ(args(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x"));
}

TEST_F(FakeOpener, RefusedLinksStartNothing) {
    SystemUrlOpener opener(m_script.string());
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    // Waiting first makes the check below meaningful, as a script started by mistake would have
    // written its file by then.
    opener.waitForChildren();
    EXPECT_FALSE(std::filesystem::exists(m_dir / "args"));
}

TEST(SystemUrlOpener, MissingProgramIsLoggedNotFatal) {
    Log::setEcho(false);
    Log::clear();
    SystemUrlOpener opener("lookabout-no-such-opener");
    EXPECT_FALSE(opener.open("https://example.com/"));
    // back() on an empty list is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(Log::lines().empty());
    EXPECT_NE(Log::lines().back().find("lookabout-no-such-opener"), std::string::npos);
}

}  // namespace
}  // namespace lb
