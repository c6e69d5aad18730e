// The preferences store: ints, floats and strings by key, kept in memory and in an SQLite file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lb {

// SQLite's handles, each let go by its own function.
struct SqliteClose {
    void operator()(sqlite3* db) const;
};
struct SqliteFinalize {
    void operator()(sqlite3_stmt* statement) const;
};
using SqliteDatabase = std::unique_ptr<sqlite3, SqliteClose>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

// Reads always come from memory. Writes change memory at once and reach the file at the next
// flush, which the main loop calls once at the end of every frame: all writes of a frame go in
// one transaction, so a crash or a kill at any moment leaves every key with its value from
// before or from after that frame, never a torn one. The file is in WAL mode with full syncs:
// a committed frame survives a power cut as well.
//
// Trouble never stops play. A file that is not a readable store of ours is moved aside to
// "<name>.corrupt-<UTC time>" (never deleted) and a new, empty one is started in its place; one
// that reads but can never be written (a header asking for a newer SQLite, a table without its
// key) goes aside the same way, and what it holds is carried into the new one. A file that
// cannot be opened or written (missing folder, read-only place, full disk) leaves the store
// working in memory, starting from what the file holds when it can still be read: the failure is
// logged once, every later flush tries again, and the first one that gets through writes
// everything and logs that it did.
// The kinds of statement that opening and using a store run, run one step at a time on a
// scratch store. Where each function is compiled at its first call (the browser's wasm), the
// first open of a store compiled hundreds of SQLite's in one go; steps run one per task first
// leave it little to compile. The scratch files are removed at the last step, or when it goes.
class StoreWarmth {
public:
    explicit StoreWarmth(std::filesystem::path scratch) : m_scratch(std::move(scratch)) {}
    ~StoreWarmth();
    StoreWarmth(const StoreWarmth&) = delete;
    StoreWarmth& operator=(const StoreWarmth&) = delete;
    // Runs the next step; false once every step has run (or the scratch store could not open).
    bool step();

private:
    void finish();
    std::filesystem::path m_scratch;
    struct sqlite3* m_db = nullptr;
    size_t m_next = 0;
};

class Preferences {
public:
    enum class Type { Int, Float, String };
    using Value = std::variant<int32_t, float, std::string>;  // index matches Type

    struct Entry {
        std::string key;
        Type type;
        Value value;
        // The value as plain text: decimal int, float with nine significant digits, the string.
        std::string valueText() const;
    };

    // A store in memory only, until open() succeeds.
    Preferences() = default;
    // Flushes what is still pending.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Loads the store from file, replacing whatever was in memory. False when the file could
    // not be opened: the store then works in memory and keeps trying the file at each flush.
    // An unreadable file is moved aside and replaced, which counts as success.
    bool open(const std::filesystem::path& file);
    const std::filesystem::path& path() const { return m_path; }
    // Flushes and lets the file go (it may then be replaced): the store works in memory, and
    // writes nothing, until the next open().
    void close();
    // Whether a file is open right now (false while the store lives in memory only).
    bool isPersistent() const { return m_db != nullptr; }

    // A key missing, or holding another type, reads as the default.
    int getInt(std::string_view key, int def) const;
    float getFloat(std::string_view key, float def) const;
    std::string getString(std::string_view key, std::string_view def) const;
    bool hasKey(std::string_view key) const;
    // One key with its type and value; nothing when the key is missing.
    std::optional<Entry> find(std::string_view key) const;
    // Every key with its type and value, sorted by key.
    std::vector<Entry> entries() const;

    // Writing the value a key already holds changes nothing and costs no disk write. A NaN
    // float is kept in memory but SQLite has no NaN: the next run reads the default.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    // For values that only ever get better (a best time, 0 for a level reached): writes value
    // under key unless the store already holds a lower int there, and answers what the key holds
    // afterwards. The comparison is made against the file, inside the transaction that writes
    // the key, never against this copy's memory: of two copies of the game (two windows, or two
    // browser tabs over one store) writing the same key, the lower value stays whatever the
    // order, and a copy that read the store before the other's write never undoes it. The write
    // itself goes with the frame's flush like every other one; if that fails it is decided
    // again, against the file as it is then, at every later flush. The answer already counts a
    // lower value the file holds right now.
    int keepLowerInt(std::string_view key, int value);
    // Deletes every key, in memory now and in the file at the next flush.
    void deleteAll();

    // Commits every change since the last flush in one transaction; nothing to do when there
    // is no change.
    void flush();
    // Reads the file again after it was replaced on purpose (the browser takes in a newer copy
    // another tab wrote): memory becomes what the file holds, with this run's changes that are
    // not written yet laid on top (keepLowerInt ones decided against the file's values), and
    // those are written at once. Without such changes nothing is written. False when the file
    // cannot be opened: memory is left as it was and the next flush tries again.
    bool reload();
    // Transactions committed to the file so far: the browser copies the file to lasting
    // storage after each frame that made one.
    uint64_t commits() const { return m_commits; }

private:
    using Values = std::map<std::string, Value, std::less<>>;

    void set(std::string_view key, Value value);
    // Opens m_path and reads it into loaded, in steps: the folder, the file, recovery (an
    // unreadable file is moved aside; one that reads but can never be written goes aside too,
    // its keys carried into the new store, and carried is then set: they are not in the new file
    // yet), the file's settings, the write statements. On failure returns false with the reason
    // in error and leaves no connection.
    bool connect(Values& loaded, std::string& error, bool* carried = nullptr);
    void disconnect();
    // Reads the file without writing anything next to it; false when that fails too.
    bool readOnly(Values& loaded) const;
    bool isStillAtPath() const;
    bool writePending(std::string& error);
    // The int the open file holds under key, read now; false when there is none (or no file).
    bool storedInt(std::string_view key, int32_t& out) const;
    // Memory after reading the file again: the file's keys, with this run's unwritten changes
    // on top. keepUnknown keeps, and marks for writing, keys only memory has (the file was lost
    // under us); otherwise memory takes the file's word for every key this run did not change.
    void mergeFile(Values loaded, bool keepUnknown);
    void noteWriteFailure(const std::string& error);

    std::filesystem::path m_path;
    // Declared before the statements: they are finalized before the file is closed.
    SqliteDatabase m_db;
    SqliteStatement m_upsert;
    SqliteStatement m_erase;
    // Identity of the open file, to notice it being deleted or replaced behind our back.
    uint64_t m_fileDevice = 0;
    uint64_t m_fileInode = 0;

    Values m_values;
    std::set<std::string, std::less<>> m_dirty;  // keys changed or deleted since the last flush
    // keepLowerInt values not written yet: each is compared with the file when it is written.
    std::map<std::string, int32_t, std::less<>> m_lowerPending;
    bool m_clearPending = false;  // deleteAll since the last flush
    bool m_writeFailing = false;  // reported once; cleared by the next success
    uint64_t m_commits = 0;
};

}  // namespace lb
