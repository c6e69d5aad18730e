// The preferences store's memory map, its SQLite file, and how trouble with the file is met.
#include "platform/storage/preferences.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/core/log.h"

namespace lb {

namespace fs = std::filesystem;

namespace {

// Stamped into the file header so a store is told apart from any other SQLite file.
constexpr int kApplicationId = 0x4C4B5046;  // "LKPF"
constexpr int kSchemaVersion = 1;
// Another copy of the game holding the write lock is waited for this long, then the frame
// moves on and the next flush retries.
constexpr int kBusyTimeoutMs = 50;
// Opening waits longer: two copies started together (a double click on the desktop entry) make
// the new store at the same moment, and the second must wait for the first's rather than give
// up and play in memory.
constexpr int kOpenBusyTimeoutMs = 3000;

// IF NOT EXISTS: another copy may have made the table between our read and our write lock.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA application_id = 1280004166;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1280004166, "kCreateSchema repeats the application id");

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelectOne = "SELECT value FROM prefs WHERE key = ?1";

// What opening, reading and writing a store runs, in the order it runs it.
constexpr const char* kWarmth[] = {
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL",
    kCreateSchema,
    "SELECT count(*) FROM sqlite_schema; PRAGMA application_id; PRAGMA user_version",
    "SELECT key, value FROM prefs",
    kUpsert,
    kSelectOne,
    kErase,
};

enum class ReadResult { Ok, Fresh, Unreadable, Failed };

using Values = std::map<std::string, Preferences::Value, std::less<>>;

bool isCorruption(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Errors after which the connection is not worth keeping: the file was moved or deleted under
// us, went bad, or the disk layer failed. The next flush opens the path afresh.
bool needsReconnect(int rc) {
    const int primary = rc & 0xFF;
    return rc == SQLITE_READONLY_DBMOVED || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
           isCorruption(rc);
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepared() const { return m_rc; }
    sqlite3_stmt* get() const { return m_s; }

private:
    sqlite3_stmt* m_s = nullptr;
    int m_rc;
};

// Runs a query whose first row's first column is an integer.
int queryInt(sqlite3* db, const char* sql, int64_t& out) {
    Statement st(db, sql);
    if (st.prepared() != SQLITE_OK) return st.prepared();
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(st.get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
}

std::string errorText(sqlite3* db, int rc) {
    return std::string(sqlite3_errmsg(db)) + " (" + sqlite3_errstr(rc) + ")";
}

// A plain error from a read of a file that opened is the file's fault, not the machine's: a
// header naming a schema format SQLite does not know, say, fails every query that way. Waiting
// for it to pass would keep every later run in memory only.
// SQLite also answers "out of memory" for a record that claims more than it will ever allocate
// (2 GiB): then a small database in memory still works, and the file is to blame.
bool memoryWorks() {
    sqlite3* probe = nullptr;
    const bool ok = sqlite3_open(":memory:", &probe) == SQLITE_OK &&
                    sqlite3_exec(probe, "CREATE TABLE t(x); INSERT INTO t VALUES(zeroblob(65536));",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(probe);
    return ok;
}

ReadResult failed(sqlite3* db, int rc, std::string& why) {
    why = errorText(db, rc);
    const int primary = rc & 0xFF;
    return isCorruption(rc) || primary == SQLITE_ERROR || (primary == SQLITE_NOMEM && memoryWorks())
               ? ReadResult::Unreadable
               : ReadResult::Failed;
}

// A path as the file part of an SQLite URI: characters with a meaning there are escaped.
std::string uriPath(const fs::path& path) {
    std::string out;
    for (const char c : path.string()) {
        if (c == '%' || c == '?' || c == '#' || c == '&' || c == '=' ||
            static_cast<unsigned char>(c) < 0x21) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// One read transaction around the whole read: the header's stamp and the table seen apart
// could come from before and after another copy making the store, which reads as a foreign file.
class ReadSnapshot {
public:
    explicit ReadSnapshot(sqlite3* db) : m_db(db) {
        m_open = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadSnapshot() {
        if (m_open && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    sqlite3* m_db;
    bool m_open = false;
};

ReadResult readStore(sqlite3* db, std::map<std::string, Preferences::Value, std::less<>>& out,
                     std::string& why) {
    const ReadSnapshot snapshot(db);
    int64_t applicationId = 0;
    int64_t objects = 0;
    int64_t version = 0;
    int rc = queryInt(db, "PRAGMA application_id", applicationId);
    if (rc != SQLITE_OK) return failed(db, rc, why);
    rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) return failed(db, rc, why);
    // An empty file, or a database with nothing in it, is simply new, once its pages check out:
    // a scribbled first page can look empty and then refuse every write.
    const bool fresh = applicationId == 0 && objects == 0;
    if (!fresh && applicationId != kApplicationId) {
        why = "not a preferences store of this game";
        return ReadResult::Unreadable;
    }
    if (!fresh) {
        rc = queryInt(db, "PRAGMA user_version", version);
        if (rc != SQLITE_OK) return failed(db, rc, why);
        if (version != kSchemaVersion) {
            why = "unknown store version " + std::to_string(version);
            return ReadResult::Unreadable;
        }
    }

    // A truncated or scribbled file often still opens; the check walks every page. The full
    // check, not the quick one: keys out of order slip past the quick one, and a key written
    // again would then be added a second time, the old value reading back on the next run.
    {
        Statement check(db, "PRAGMA integrity_check(1)");
        if (check.prepared() != SQLITE_OK) return failed(db, check.prepared(), why);
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failed(db, rc, why);
        const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        const std::string verdict = first ? first : "";
        if (verdict != "ok") {
            why = "integrity check: " + verdict;
            return ReadResult::Unreadable;
        }
    }
    if (fresh) return ReadResult::Fresh;

    Statement select(db, "SELECT key, value FROM prefs");
    if (select.prepared() != SQLITE_OK) {
        // Our stamp but not our table: as unreadable as garbage.
        why = errorText(db, select.prepared());
        return (select.prepared() & 0xFF) == SQLITE_ERROR || isCorruption(select.prepared())
                   ? ReadResult::Unreadable
                   : ReadResult::Failed;
    }
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_INTEGER: {
                const int64_t v = sqlite3_column_int64(s, 1);
                if (v >= std::numeric_limits<int32_t>::min() &&
                    v <= std::numeric_limits<int32_t>::max()) {
                    out[std::move(key)] = static_cast<int32_t>(v);
                    continue;
                }
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(s, 1);
                if (!std::isfinite(v) || std::fabs(v) <= std::numeric_limits<float>::max()) {
                    out[std::move(key)] = static_cast<float>(v);
                    continue;
                }
                break;
            }
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                out[std::move(key)] =
                    std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                continue;
            }
            default:
                break;
        }
        // Not something this store writes: the key reads as missing, the rest is fine.
        log("preferences: ignoring key \"" + key + "\" with a value of another kind");
    }
    if (rc != SQLITE_DONE) return failed(db, rc, why);
    return ReadResult::Ok;
}

// Whether the store's two writing statements can be made on this file: a plain error means its
// table has another shape (no key constraint to update on, say), which no retry mends.
bool preparesWrites(sqlite3* db) {
    for (const char* sql : {kUpsert, kErase}) {
        Statement st(db, sql);
        if ((st.prepared() & 0xFF) == SQLITE_ERROR) return false;
    }
    return true;
}

// A file that does not even start like an SQLite database is refused before SQLite sees it:
// SQLite would otherwise take a WAL file lying beside it as its own and delete it on close.
bool hasForeignHeader(const fs::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return false;
    char header[16];
    const size_t got = std::fread(header, 1, sizeof header, in);
    std::fclose(in);
    return got > 0 && (got < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0);
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool anyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* suffix : kCompanions) {
        if (fs::exists(base + suffix, ec)) return true;
    }
    return false;
}

// Renames the file, and the journal files SQLite keeps beside it, to an unused
// "<name>.corrupt-<stamp>" so they can still be opened together later. A stale WAL left at the
// old name would otherwise be replayed into the new store.
bool moveAside(const fs::path& file, std::string& aside, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    aside = base;
    for (int n = 2; anyExists(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = "cannot move it aside: " + ec.message();
        return false;
    }
    for (const char* suffix : kCompanions) {
        const std::string companion = file.string() + suffix;
        if (fs::exists(companion, ec)) fs::rename(companion, aside + suffix, ec);
        if (ec) {
            error = "cannot move " + companion + " aside: " + ec.message();
            return false;
        }
    }
    return true;
}

// The store's folder, made when missing; false when the path names something else.
bool makeFolder(const fs::path& path, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = "not a regular file";
        return false;
    }
    // A store named in a folder that does not exist yet (a first run, or --prefs pointing at a
    // new place) gets its folder; otherwise every change of the run would stay in memory.
    if (path.has_parent_path() && !fs::exists(path.parent_path(), ec)) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// The file opened for reading and writing (made when missing), or nothing with the reason.
SqliteDatabase openFile(const fs::path& path, std::string& error) {
    sqlite3* opened = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteDatabase db(opened);
    if (rc != SQLITE_OK) {
        error = db ? errorText(db.get(), rc) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kOpenBusyTimeoutMs);
    return db;
}

// What to do with a file after its first read: use it, or move it aside and open the path again
// (carrying what it held, or not), or give up with the reason.
enum class Recovery { Usable, Retry, RetryCarrying, Failed };

Recovery recover(const fs::path& path, SqliteDatabase& db, ReadResult read, Values& values,
                 const std::string& why, bool firstAttempt, std::string& error) {
    if (read == ReadResult::Unreadable) {
        db.reset();
        if (!firstAttempt) {
            error = "a new store reads as unreadable: " + why;
            return Recovery::Failed;
        }
        std::string aside;
        if (!moveAside(path, aside, error)) {
            error = "unreadable store (" + why + "), " + error;
            return Recovery::Failed;
        }
        log("preferences: " + path.string() + " is not a readable store (" + why +
            "); moved it to " + aside + " and starting with an empty store");
        values.clear();
        return Recovery::Retry;
    }
    if (read == ReadResult::Failed) {
        error = why;
        return Recovery::Failed;
    }
    // A file that reads but could never take a write would keep each run in memory only, for
    // good: one we may write that SQLite still opens read-only (its header asks for a newer
    // SQLite), or one whose table has lost the shape our writes need. It goes aside like an
    // unreadable one, but what it holds was read, so that is carried over (values keeps it).
    if (read == ReadResult::Ok && firstAttempt) {
        std::string unwritable;
        if (sqlite3_db_readonly(db.get(), "main") == 1 && ::access(path.c_str(), W_OK) == 0)
            unwritable = "its header asks for a newer SQLite";
        else if (!preparesWrites(db.get()))
            unwritable = "its table is not the one this game writes";
        if (!unwritable.empty()) {
            db.reset();
            std::string aside;
            if (!moveAside(path, aside, error)) {
                error = "store that cannot be written, " + error;
                return Recovery::Failed;
            }
            log("preferences: " + path.string() + " can be read but not written (" + unwritable +
                "); moved it to " + aside + " and carrying its " + std::to_string(values.size()) +
                " keys into a new store");
            return Recovery::RetryCarrying;
        }
    }
    return Recovery::Usable;
}

// Journal and sync settings, and the table in a new file (read again, as another copy may have
// made it first).
bool setUpFile(sqlite3* db, bool fresh, Values& values, std::string& error) {
    // WAL: each frame's commit is one append and one sync, and a kill at any moment leaves the
    // last complete commit. Where WAL is not available the rollback journal gives the same
    // all-or-nothing commits, so the answer is not checked.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (!fresh) return true;
    const int rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = errorText(db, rc);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    // A second copy starting at the same moment may have made the store first and written its
    // start keys: read it again so they are not taken for missing.
    Values again;
    std::string whyAgain;
    const ReadResult reread = readStore(db, again, whyAgain);
    if (reread == ReadResult::Ok) {
        values = std::move(again);
    } else if (reread != ReadResult::Fresh) {
        error = "the new store reads back as " + whyAgain;
        return false;
    }
    return true;
}

int prepare(sqlite3* db, const char* sql, SqliteStatement& out) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    out.reset(statement);
    return rc;
}

}  // namespace

std::string Preferences::Entry::valueText() const {
    switch (type) {
        case Type::Int:
            return std::to_string(std::get<int32_t>(value));
        case Type::Float: {
            char text[32];
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(std::get<float>(value)));
            return text;
        }
        case Type::String:
            return std::get<std::string>(value);
    }
    return {};
}

Preferences::~Preferences() {
    flush();
    disconnect();
}

bool Preferences::open(const fs::path& file) {
    flush();
    disconnect();
    m_path = file;
    m_values.clear();
    m_dirty.clear();
    m_lowerPending.clear();
    m_clearPending = false;
    m_writeFailing = false;
    if (file.empty()) {
        log("preferences: no file given; keeping preferences in memory only");
        return false;
    }
    Values loaded;
    std::string error;
    bool carried = false;
    if (!connect(loaded, error, &carried)) {
        // The progress must still show, and a best time this run beats must be measured
        // against the stored one, not against nothing: read what the file holds if it can be
        // read at all (a read-only folder, a write-protected card).
        const bool read = readOnly(m_values);
        log("preferences: cannot open " + m_path.string() + ": " + error +
            (read ? "; read " + std::to_string(m_values.size()) + " keys from it, keeping changes"
                  : "; keeping preferences") +
            " in memory and retrying at every change");
        m_writeFailing = true;
        return false;
    }
    m_values = std::move(loaded);
    if (carried) {
        // Keys taken over from a file that went aside reach the new one before play starts.
        for (const auto& entry : m_values) m_dirty.insert(entry.first);
        flush();
    }
    return true;
}

void Preferences::close() {
    flush();
    disconnect();
    m_path.clear();
}

bool Preferences::connect(Values& loaded, std::string& error, bool* carried) {
    if (!makeFolder(m_path, error)) return false;
    Values carriedValues;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SqliteDatabase db = openFile(m_path, error);
        if (!db) return false;

        Values values;
        std::string why = "not an SQLite database";
        const ReadResult read =
            hasForeignHeader(m_path) ? ReadResult::Unreadable : readStore(db.get(), values, why);
        switch (recover(m_path, db, read, values, why, attempt == 0, error)) {
            case Recovery::Failed:
                return false;
            case Recovery::RetryCarrying:
                carriedValues = std::move(values);
                continue;
            case Recovery::Retry:
                continue;
            case Recovery::Usable:
                break;
        }
        if (!setUpFile(db.get(), read == ReadResult::Fresh, values, error)) return false;

        SqliteStatement upsert, erase;
        int rc = prepare(db.get(), kUpsert, upsert);
        if (rc == SQLITE_OK) rc = prepare(db.get(), kErase, erase);
        if (rc != SQLITE_OK) {
            error = errorText(db.get(), rc);
            return false;
        }
        struct stat info {};
        ::stat(m_path.c_str(), &info);
        m_fileDevice = info.st_dev;
        m_fileInode = info.st_ino;
        sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
        m_db = std::move(db);
        m_upsert = std::move(upsert);
        m_erase = std::move(erase);
        if (!carriedValues.empty()) values = std::move(carriedValues);
        if (carried) *carried = !values.empty() && read == ReadResult::Fresh;
        loaded = std::move(values);
        return true;
    }
    return false;
}

bool Preferences::readOnly(Values& loaded) const {
    std::error_code ec;
    if (!fs::is_regular_file(m_path, ec)) return false;
    // A WAL store normally needs its shared-memory file, which a read-only folder cannot get:
    // the plain read-only open covers a folder where it is left over, "immutable" the rest
    // (a store closed cleanly has no journal, so nothing is missed).
    const std::string plain = "file:" + uriPath(m_path) + "?mode=ro";
    for (const std::string& uri : {plain, plain + "&immutable=1"}) {
        sqlite3* db = nullptr;
        const int rc =
            sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Values values;
        std::string why;
        const bool ok = rc == SQLITE_OK && readStore(db, values, why) == ReadResult::Ok;
        sqlite3_close_v2(db);
        if (ok) {
            loaded = std::move(values);
            return true;
        }
    }
    return false;
}

bool Preferences::isStillAtPath() const {
    struct stat info {};
    return ::stat(m_path.c_str(), &info) == 0 && info.st_dev == m_fileDevice &&
           info.st_ino == m_fileInode;
}

void SqliteClose::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SqliteFinalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

void Preferences::disconnect() {
    m_upsert.reset();
    m_erase.reset();
    m_db.reset();
}

int Preferences::getInt(std::string_view key, int def) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float Preferences::getFloat(std::string_view key, float def) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string Preferences::getString(std::string_view key, std::string_view def) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(def);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

bool Preferences::hasKey(std::string_view key) const {
    return m_values.count(key) > 0;
}

std::optional<Preferences::Entry> Preferences::find(std::string_view key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return Entry{it->first, static_cast<Type>(it->second.index()), it->second};
}

std::vector<Preferences::Entry> Preferences::entries() const {
    std::vector<Entry> list;
    list.reserve(m_values.size());
    for (const auto& [key, value] : m_values) {
        list.push_back(Entry{key, static_cast<Type>(value.index()), value});
    }
    return list;
}

void Preferences::set(std::string_view key, Value value) {
    // A plain write made after a keepLowerInt of the same key is the later word.
    if (const auto lower = m_lowerPending.find(key); lower != m_lowerPending.end()) {
        m_lowerPending.erase(lower);
        m_dirty.emplace(key);
    }
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        // Bitwise for floats, so a NaN written again is no change either.
        const auto* f = std::get_if<float>(&it->second);
        const auto* g = std::get_if<float>(&value);
        const bool same = (f && g) ? std::memcmp(f, g, sizeof(float)) == 0 : it->second == value;
        if (same) return;
        it->second = std::move(value);
        m_dirty.emplace(key);
        return;
    }
    m_values.emplace(std::string(key), std::move(value));
    m_dirty.emplace(key);
}

void Preferences::setInt(std::string_view key, int value) {
    set(key, Value(int32_t{value}));
}

void Preferences::setFloat(std::string_view key, float value) {
    set(key, Value(value));
}

void Preferences::setString(std::string_view key, std::string_view value) {
    set(key, Value(std::string(value)));
}

int Preferences::keepLowerInt(std::string_view key, int value) {
    int32_t candidate = value;
    if (const auto pending = m_lowerPending.find(key); pending != m_lowerPending.end())
        candidate = std::min(candidate, pending->second);
    // This write replaces a plain one of the key made earlier and not written yet.
    if (const auto dirty = m_dirty.find(key); dirty != m_dirty.end()) m_dirty.erase(dirty);
    int32_t shown = candidate;
    int32_t stored = 0;
    if (m_db != nullptr) {
        if (storedInt(key, stored)) shown = std::min(shown, stored);
    } else if (const auto it = m_values.find(key); it != m_values.end()) {
        // No file to ask: what was read from it last stands in for it.
        if (const auto* held = std::get_if<int32_t>(&it->second)) shown = std::min(shown, *held);
    }
    m_lowerPending.insert_or_assign(std::string(key), candidate);
    m_values.insert_or_assign(std::string(key), Value(shown));
    return shown;
}

bool Preferences::storedInt(std::string_view key, int32_t& out) const {
    if (m_db == nullptr) return false;
    Statement st(m_db.get(), kSelectOne);
    if (st.prepared() != SQLITE_OK) return false;
    sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(st.get()) != SQLITE_ROW || sqlite3_column_type(st.get(), 0) != SQLITE_INTEGER)
        return false;
    const int64_t v = sqlite3_column_int64(st.get(), 0);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

void Preferences::mergeFile(Values loaded, bool keepUnknown) {
    Values merged;
    if (!m_clearPending) merged = std::move(loaded);
    for (const auto& key : m_dirty) {
        const auto it = m_values.find(key);
        if (it != m_values.end())
            merged.insert_or_assign(key, it->second);
        else
            merged.erase(key);
    }
    if (keepUnknown) {
        for (const auto& [key, value] : m_values)
            if (m_lowerPending.count(key) == 0) merged.emplace(key, value);
    }
    for (const auto& [key, candidate] : m_lowerPending) {
        const auto it = merged.find(key);
        const auto* stored = it != merged.end() ? std::get_if<int32_t>(&it->second) : nullptr;
        merged.insert_or_assign(key, Value(stored && *stored < candidate ? *stored : candidate));
    }
    m_values = std::move(merged);
}

bool Preferences::reload() {
    if (m_path.empty()) return false;
    disconnect();
    Values loaded;
    std::string error;
    if (!connect(loaded, error)) {
        noteWriteFailure(error);
        return false;
    }
    mergeFile(std::move(loaded), false);
    flush();
    return true;
}

void Preferences::deleteAll() {
    m_values.clear();
    m_dirty.clear();
    m_lowerPending.clear();
    m_clearPending = true;
}

void Preferences::flush() {
    if (!m_clearPending && m_dirty.empty() && m_lowerPending.empty()) return;
    if (m_path.empty()) {
        // Memory only by choice: nothing will ever be written.
        m_dirty.clear();
        m_lowerPending.clear();
        m_clearPending = false;
        return;
    }
    std::string error;
    // Writes to a file that was deleted or replaced would vanish without an error: the folder
    // was removed or the file swapped while playing. Start over at the path instead.
    if (m_db != nullptr && !isStillAtPath()) disconnect();
    if (m_db == nullptr) {
        Values loaded;
        if (!connect(loaded, error)) {
            noteWriteFailure(error);
            return;
        }
        // The file is back (or was never reachable before). What this run changed wins; for
        // the rest the file's word stands (another copy may have written it meanwhile), and
        // what only memory knows is kept unless this run deleted everything; then the file
        // is made to match memory exactly.
        mergeFile(std::move(loaded), true);
        for (const auto& entry : m_values)
            if (m_lowerPending.count(entry.first) == 0) m_dirty.insert(entry.first);
    }
    if (!writePending(error)) {
        noteWriteFailure(error);
        return;
    }
    m_dirty.clear();
    m_lowerPending.clear();
    m_clearPending = false;
    ++m_commits;
    if (m_writeFailing) {
        log("preferences: writing " + m_path.string() + " works again");
        m_writeFailing = false;
    }
}

bool Preferences::writePending(std::string& error) {
    int rc = sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && m_clearPending) {
        rc = sqlite3_exec(m_db.get(), "DELETE FROM prefs", nullptr, nullptr, nullptr);
    }
    for (auto key = m_dirty.begin(); rc == SQLITE_OK && key != m_dirty.end(); ++key) {
        const auto it = m_values.find(*key);
        sqlite3_stmt* s = it == m_values.end() ? m_erase.get() : m_upsert.get();
        sqlite3_bind_text(s, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        if (it != m_values.end()) {
            if (const auto* i = std::get_if<int32_t>(&it->second)) {
                sqlite3_bind_int64(s, 2, *i);
            } else if (const auto* f = std::get_if<float>(&it->second)) {
                sqlite3_bind_double(s, 2, static_cast<double>(*f));
            } else {
                const auto& text = std::get<std::string>(it->second);
                sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    // Values that only get better are decided here, under the write lock, against what the
    // file holds now: another copy's better value, written after we read the store, stays.
    std::vector<std::pair<const std::string*, int32_t>> kept;
    for (auto it = m_lowerPending.begin(); rc == SQLITE_OK && it != m_lowerPending.end(); ++it) {
        bool has = false;
        int32_t stored = 0;
        {
            Statement select(m_db.get(), kSelectOne);
            rc = select.prepared();
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(select.get(), 1, it->first.data(),
                                  static_cast<int>(it->first.size()), SQLITE_STATIC);
                const int step = sqlite3_step(select.get());
                if (step == SQLITE_ROW) {
                    const int64_t v = sqlite3_column_int64(select.get(), 0);
                    has = sqlite3_column_type(select.get(), 0) == SQLITE_INTEGER &&
                          v >= std::numeric_limits<int32_t>::min() &&
                          v <= std::numeric_limits<int32_t>::max();
                    stored = static_cast<int32_t>(v);
                } else if (step != SQLITE_DONE) {
                    rc = step;
                }
            }
        }
        if (rc != SQLITE_OK) break;
        const int32_t value = has && stored <= it->second ? stored : it->second;
        kept.emplace_back(&it->first, value);
        if (has && stored == value) continue;
        sqlite3_bind_text(m_upsert.get(), 1, it->first.data(), static_cast<int>(it->first.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(m_upsert.get(), 2, value);
        rc = sqlite3_step(m_upsert.get());
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(m_upsert.get());
        sqlite3_clear_bindings(m_upsert.get());
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        for (const auto& [key, value] : kept) m_values.insert_or_assign(*key, Value(value));
        return true;
    }

    error = errorText(m_db.get(), rc);
    if (!sqlite3_get_autocommit(m_db.get()))
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (needsReconnect(rc)) disconnect();
    return false;
}

void Preferences::noteWriteFailure(const std::string& error) {
    if (m_writeFailing) return;
    log("preferences: cannot write " + m_path.string() + ": " + error +
        "; keeping changes in memory and retrying every frame");
    m_writeFailing = true;
}

StoreWarmth::~StoreWarmth() {
    finish();
}

bool StoreWarmth::step() {
    if (m_next > std::size(kWarmth)) return false;
    if (m_next == 0) {
        if (sqlite3_open_v2(m_scratch.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            finish();
            return false;
        }
        ++m_next;
        return true;
    }
    // Each statement prepared, its parameters bound as the store binds them, and stepped.
    const char* sql = kWarmth[m_next - 1];
    while (sql && *sql) {
        sqlite3_stmt* statement = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, &rest) != SQLITE_OK) break;
        if (statement) {
            if (sqlite3_bind_parameter_count(statement) >= 1)
                sqlite3_bind_text(statement, 1, "key", -1, SQLITE_STATIC);
            if (sqlite3_bind_parameter_count(statement) >= 2) sqlite3_bind_int(statement, 2, 1);
            while (sqlite3_step(statement) == SQLITE_ROW) sqlite3_column_value(statement, 0);
            sqlite3_finalize(statement);
        }
        sql = rest;
    }
    if (++m_next > std::size(kWarmth)) finish();
    return m_next <= std::size(kWarmth);
}

void StoreWarmth::finish() {
    m_next = std::size(kWarmth) + 1;
    if (!m_db) return;
    sqlite3_close(m_db);
    m_db = nullptr;
    for (const char* end : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        std::filesystem::remove(m_scratch.string() + end, ec);
    }
}

}  // namespace lb
