// The game on a store in trouble: a corrupt file, a read-only folder, a full disk. Play goes
// on, the log names the file, and the progress stored before is still there afterwards.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/preferences.h"
#include "session/preference_keys.h"
#include "support/flush_each_frame.h"
#include "support/menu_harness.h"
#include "support/temp_folder.h"

namespace lb::test {
namespace {

namespace fs = std::filesystem;

// Progress a player had before the trouble started.
void storeProgress(const fs::path& file) {
    lb::Preferences prefs;
    ASSERT_TRUE(prefs.open(file));
    prefs.setInt(keys::levelScore(5), 43);
    prefs.setInt(keys::levelLock(6), 0);
    prefs.setInt(keys::kLastLoadedLevel, 6);
    prefs.setInt(keys::kEnableSounds, 0);
    prefs.flush();
}

void expectProgress(const lb::Preferences& prefs) {
    EXPECT_EQ(prefs.getInt(keys::levelScore(5), -1), 43);
    EXPECT_EQ(prefs.getInt(keys::levelLock(6), -1), 0);
    EXPECT_EQ(prefs.getInt(keys::kLastLoadedLevel, -1), 6);
    EXPECT_EQ(prefs.getInt(keys::kEnableSounds, -1), 0);
}

// Lines logged before the harness started (it clears the log) and since.
std::vector<std::string> g_earlierLog;

int logLinesWith(const std::string& part) {
    int n = 0;
    std::vector<std::string> all = g_earlierLog;
    all.insert(all.end(), lb::Log::lines().begin(), lb::Log::lines().end());
    for (const std::string& line : all)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

// Menu play that writes: the music switch twice, the sound switch, then into the level list.
void playAWhile(MenuHarness& game) {
    FlushEachFrame flushing(game.app->engine(), *game.prefs);
    game.boot("start_menu", 3);
    ASSERT_TRUE(game.app->tap("button_settings"));
    game.app->stepFrames(70);
    for (const char* toggle : {"toggle_music", "toggle_sounds", "toggle_music"}) {
        ASSERT_TRUE(game.app->tap(toggle)) << toggle;
        game.app->stepFrames(3);
    }
    game.app->pressBack();
    game.app->stepFrames(70);
    ASSERT_TRUE(game.app->tap("button_play"));
    EXPECT_TRUE(game.runUntilScene("select_level"));
    game.finishList();
    EXPECT_TRUE(game.app->isActive("scroll_view"));
}

// A tmpfs of `kib` KiB at `at`: a disk of our own that can be filled or made read-only. Only
// root may mount; without it the cases that need one are skipped.
class SmallDisk {
public:
    SmallDisk(const fs::path& at, int kib) : m_at(at) {
        fs::create_directories(at);
        const std::string opts = "size=" + std::to_string(kib) + "k";
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, opts.c_str()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    bool setReadOnly(bool on) {
        unsigned long flags = MS_REMOUNT;
        if (on) flags |= MS_RDONLY;
        return ::mount("tmpfs", m_at.c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    fs::path m_at;
    bool m_mounted = false;
};

class StoreFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        lb::Log::clear();
        g_earlierLog.clear();
    }
    std::shared_ptr<lb::Preferences> openStore(const fs::path& file) {
        auto prefs = std::make_shared<lb::Preferences>();
        prefs->open(file);
        g_earlierLog = lb::Log::lines();
        return prefs;
    }
    TempFolder m_dir;
};

TEST_F(StoreFaultsTest, CorruptStoreIsKeptAsideAndPlayStartsOver) {
    const fs::path file = m_dir / "prefs.sqlite";
    const std::string garbage(3000, '\x5a');
    std::ofstream(file, std::ios::binary) << garbage;
    {
        MenuHarness game({}, {}, openStore(file));
        playAWhile(game);
        // The fresh store works: the switches just tapped are stored.
        EXPECT_EQ(game.prefs->getInt(keys::kEnableSounds, 1), 0);
    }
    EXPECT_EQ(logLinesWith(file.string()), 1);
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(m_dir.path()))
        if (entry.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0)
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, garbage);
    lb::Preferences again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt(keys::kEnableSounds, 1), 0);
}

TEST_F(StoreFaultsTest, ReadOnlyFolderPlaysInMemoryAndKeepsTheFile) {
    const fs::path folder = m_dir / "store";
    SmallDisk disk(folder, 1024);
    const bool root = ::geteuid() == 0;
    if (root && !disk.mounted()) GTEST_SKIP() << "root without mount: no read-only place";
    const fs::path file = folder / "prefs.sqlite";
    storeProgress(file);
    // Root ignores permission bits, so root gets a read-only mount instead.
    if (root) {
        ASSERT_TRUE(disk.setReadOnly(true)) << std::strerror(errno);
    } else {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(file, fs::perms::owner_read);
    }
    {
        MenuHarness game({}, {}, openStore(file));
        expectProgress(*game.prefs);
        playAWhile(game);
        // Play went on with the switches as tapped, in memory.
        EXPECT_EQ(game.prefs->getInt(keys::kEnableSounds, 0), 1);
        EXPECT_EQ(game.prefs->getInt(keys::levelScore(5), -1), 43);
    }
    EXPECT_GE(logLinesWith(file.string()), 1);
    EXPECT_LE(logLinesWith(file.string()), 2);
    if (root) {
        ASSERT_TRUE(disk.setReadOnly(false));
    } else {
        fs::permissions(folder, fs::perms::owner_all);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
    lb::Preferences again;
    ASSERT_TRUE(again.open(file));
    expectProgress(again);
}

// A disk with no room left: the small disk filled to the last block where mounting works,
// else no file may grow at all (a file size limit, which root obeys too).
class FullDisk {
public:
    explicit FullDisk(const fs::path& folder) : m_disk(folder, 256), m_filler(folder / "filler") {}
    void fill() {
        if (m_disk.mounted()) {
            std::ofstream out(m_filler, std::ios::binary);
            const std::string block(4096, '\0');
            while (out.write(block.data(), static_cast<std::streamsize>(block.size())) &&
                   out.flush()) {
            }
            return;
        }
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        const rlimit none{0, m_limit.rlim_max};
        m_limited = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    void makeRoom() {
        if (m_disk.mounted()) fs::remove(m_filler);
        if (m_limited) ::setrlimit(RLIMIT_FSIZE, &m_limit);
        if (m_limited) std::signal(SIGXFSZ, m_oldSignal);
        m_limited = false;
    }
    ~FullDisk() { makeRoom(); }

private:
    SmallDisk m_disk;
    fs::path m_filler;
    rlimit m_limit{};
    bool m_limited = false;
    void (*m_oldSignal)(int) = SIG_DFL;
};

TEST_F(StoreFaultsTest, FullDiskPlaysOnAndWritesOnceThereIsRoomAgain) {
    const fs::path folder = m_dir / "store";
    FullDisk disk(folder);
    const fs::path file = folder / "prefs.sqlite";
    storeProgress(file);
    auto prefs = openStore(file);
    disk.fill();
    {
        MenuHarness game({}, {}, prefs);
        expectProgress(*game.prefs);
        playAWhile(game);
        EXPECT_EQ(game.prefs->getInt(keys::kEnableSounds, 0), 1);
        EXPECT_EQ(logLinesWith("cannot write " + file.string()), 1);
        disk.makeRoom();
        game.prefs->flush();
        EXPECT_EQ(logLinesWith("works again"), 1);
    }
    lb::Preferences again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt(keys::levelScore(5), -1), 43);
    EXPECT_EQ(again.getInt(keys::levelLock(6), -1), 0);
    EXPECT_EQ(again.getInt(keys::kEnableSounds, 0), 1);
}

}  // namespace
}  // namespace lb::test
