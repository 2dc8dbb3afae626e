/*
 * Keeps a Windows-style registry in an SQLite file. Keys are rows linked by parent id below six
 * fixed root rows, and values are rows keyed by their key's id and a case-folded name. TRegistry
 * opens the file lazily through Db, which checks the file, adds the schema where it is missing and
 * checks the tree before first use. Each public operation resolves a backslash path against the
 * current root and open key into a Location, walks it one folded name at a time, and runs inside a
 * Transaction. RegistryTransaction wraps several operations in one outer transaction, so that each
 * operation becomes a savepoint of it.
 */
#include "uninstaller/Registry.h"

#include "platform/TextCase.h"

#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

namespace uninst {

namespace {

// Root keys are rows 1..6, children of nothing.
constexpr std::int64_t kRootCount = 6;

// The row id is the enum value plus one, so a value of 0 lands on row 1; the enum order must match
// the order of the schema's root rows.
std::int64_t RootId(RootKey root)
{
    return std::int64_t(root) + 1;
}

// Ids 1 to 6 belong to the roots only; Subtree uses this to recognise a root reached from below as
// a loop.
bool IsRootId(std::int64_t id)
{
    return id >= 1 && id <= kRootCount;
}

struct RootName {
    const char* shortName;
    const char* longName;
    RootKey root;
};
// Each root has a short and a long spelling; RootKeyByName compares an upper-cased name with both,
// so "hklm" and "HKEY_LOCAL_MACHINE" give the same root.
constexpr std::array<RootName, kRootCount> kRootNames = {{
    {"HKCR", "HKEY_CLASSES_ROOT", RootKey::ClassesRoot},
    {"HKCU", "HKEY_CURRENT_USER", RootKey::CurrentUser},
    {"HKLM", "HKEY_LOCAL_MACHINE", RootKey::LocalMachine},
    {"HKU", "HKEY_USERS", RootKey::Users},
    {"HKCC", "HKEY_CURRENT_CONFIG", RootKey::CurrentConfig},
    {"HKDD", "HKEY_DYN_DATA", RootKey::DynData},
}};

// Only ASCII letters change and every other byte passes through, which is enough for the ASCII
// root names it is compared with.
std::string UpperAscii(std::string_view text)
{
    std::string s(text);
    for (auto& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// What SQLite can hold itself: the parents' references, roots exactly where
// the ids say, no key its own parent, one folded name per parent. Older
// files lack the checks; the opening check covers them.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  CHECK ((parent IS NULL) = (id BETWEEN 1 AND 6)),
  CHECK (parent <> id));
CREATE UNIQUE INDEX IF NOT EXISTS keys_child ON keys(parent, folded);
CREATE TABLE IF NOT EXISTS vals(
  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY(key, folded));
INSERT INTO keys(id, parent, name, folded)
  SELECT * FROM (VALUES
    (1, NULL, 'HKEY_CLASSES_ROOT', ''), (2, NULL, 'HKEY_CURRENT_USER', ''),
    (3, NULL, 'HKEY_LOCAL_MACHINE', ''), (4, NULL, 'HKEY_USERS', ''),
    (5, NULL, 'HKEY_CURRENT_CONFIG', ''), (6, NULL, 'HKEY_DYN_DATA', ''))
  WHERE NOT EXISTS (SELECT 1 FROM keys);
)sql";

// Anything SQLite reported, or a check of the file that failed.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tree in the file is not a tree: found while walking it.
class TreeFault : public StoreError {
public:
    using StoreError::StoreError;
};

// SQLITE_ROW and SQLITE_DONE are normal results of a step, so only other codes throw, carrying the
// connection's last error text.
void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw StoreError(sqlite3_errmsg(db));
}

void Exec(sqlite3* db, const char* sql)
{
    Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

class Stmt {
public:
    // A length of -1 makes SQLite read the SQL up to its NUL, and only its first statement is
    // prepared.
    Stmt(sqlite3* db, const char* sql) : db_(db) { Check(db, sqlite3_prepare_v2(db, sql, -1, &s_, nullptr)); }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& Bind(int i, std::int64_t v)
    {
        Check(db_, sqlite3_bind_int64(s_, i, v));
        return *this;
    }
    Stmt& Bind(int i, std::string_view text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the view may point into a
        // temporary such as a FoldCase result.
        Check(db_, sqlite3_bind_text(s_, i, text.data(), int(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& BindBlob(int i, std::string_view data)
    {
        // A zero-length blob is still a blob, not NULL.
        Check(db_, data.empty() ? sqlite3_bind_zeroblob(s_, i, 0)
                                : sqlite3_bind_blob(s_, i, data.data(), int(data.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // For the next run of the statement.
    Stmt& Reset()
    {
        // Bindings are cleared after the reset, so a parameter left unbound in the next run is
        // NULL rather than the previous run's value.
        Check(db_, sqlite3_reset(s_));
        Check(db_, sqlite3_clear_bindings(s_));
        return *this;
    }
    // True while a row is there.
    bool Step()
    {
        // Check throws on any error, so a false result can only mean SQLITE_DONE: no further row.
        const int rc = sqlite3_step(s_);
        Check(db_, rc);
        return rc == SQLITE_ROW;
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
    // The column is read as a blob, so bytes after a NUL come back unchanged. An empty value can
    // come with a null pointer and gives "", but a null pointer with a positive size means SQLite
    // could not allocate the value.
    std::string Text(int col) const
    {
        const void* p = sqlite3_column_blob(s_, col);
        const int bytes = sqlite3_column_bytes(s_, col);
        if (!p && bytes > 0)
            throw StoreError(sqlite3_errmsg(db_));   // out of memory
        return p ? std::string(static_cast<const char*>(p), std::size_t(bytes)) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// The one value a query gives.
std::int64_t Single(sqlite3* db, const char* sql)
{
    // Used for count queries, whose single row is expected to be there.
    Stmt s(db, sql);
    if (!s.Step())
        throw StoreError("no result");
    return s.Int(0);
}

// One operation, one transaction: committed at Commit, rolled back when an
// exception leaves the operation first. Reads take no write lock, so a
// file that may only be read can still be read. Inside a series of
// operations (RegistryTransaction) an operation is a savepoint of it, so a
// failing one still leaves nothing of itself behind.
class Transaction {
public:
    enum Kind { Read, Write };
    // nested_ is true when the connection already has an open transaction (autocommit off), as it
    // does inside a series.
    Transaction(sqlite3* db, Kind kind) : db_(db), nested_(!sqlite3_get_autocommit(db))
    {
        // BEGIN IMMEDIATE takes the write lock at the start, so a writing operation meets a busy
        // lock here and not halfway through its changes.
        Exec(db, nested_ ? "SAVEPOINT operation" : kind == Write ? "BEGIN IMMEDIATE" : "BEGIN");
    }
    ~Transaction()
    {
        if (!db_)
            return;
        if (nested_) {
            // ROLLBACK TO undoes the savepoint's changes but keeps it; RELEASE then drops it,
            // leaving the outer series open exactly as it was before this operation.
            sqlite3_exec(db_, "ROLLBACK TO operation", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "RELEASE operation", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    void Commit()
    {
        Exec(db_, nested_ ? "RELEASE operation" : "COMMIT");
        // A cleared db_ tells the destructor there is nothing to undo; if the commit throws, db_
        // is kept and the destructor rolls back.
        db_ = nullptr;
    }

private:
    sqlite3* db_;
    bool nested_;
};

// The file as SQLite sees it: pages, records and indexes.
void CheckIntegrity(sqlite3* db)
{
    // With argument 1 the check stops at the first problem and gives one row. Only the text "ok"
    // passes; no row at all gives "" and also throws.
    Stmt integrity(db, "PRAGMA integrity_check(1)");
    const std::string verdict = integrity.Step() ? integrity.Text(0) : std::string();
    if (verdict != "ok")
        throw StoreError(verdict);
}

// A new file, or one that lacks the store's tables or roots.
bool LacksSchema(sqlite3* db)
{
    // Missing either table or the index, or an empty keys table, means the schema must be run; its
    // IF NOT EXISTS and WHERE NOT EXISTS parts then add only what is missing, roots included.
    return Single(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('keys', 'vals', 'keys_child')") != 3 ||
           Single(db, "SELECT count(*) FROM keys") == 0;
}

// The tree the tables hold.
void CheckTree(sqlite3* db)
{
    // All checks run in one read transaction, so they see a single state of the file.
    Transaction read(db, Transaction::Read);
    // foreign_key_check gives one row per reference to a missing key, so any row at all fails the
    // file.
    if (Stmt(db, "PRAGMA foreign_key_check").Step())
        throw StoreError("ein Schlüssel oder Wert hängt an einem Schlüssel, den es nicht gibt");
    // Both counts must be six: exactly six keys without a parent, and all of them at ids 1 to 6.
    if (Single(db, "SELECT count(*) FROM keys WHERE parent IS NULL") != kRootCount ||
        Single(db, "SELECT count(*) FROM keys WHERE parent IS NULL AND id BETWEEN 1 AND 6") != kRootCount)
        throw StoreError("die Stammschlüssel sind nicht die sechs erwarteten");
    // UNION keeps each key once, so the walk ends also on a loop.
    if (Single(db, "WITH RECURSIVE reach(id) AS (SELECT id FROM keys WHERE parent IS NULL "
                   "UNION SELECT keys.id FROM keys JOIN reach ON keys.parent = reach.id) "
                   "SELECT (SELECT count(*) FROM reach) = (SELECT count(*) FROM keys)") != 1)
        throw StoreError("Schlüssel hängen in einem Kreis statt unter einem Stammschlüssel");
    // The unique indexes hold the names apart only when each folded name is right.
    for (const char* sql : {"SELECT name, folded FROM keys WHERE parent IS NOT NULL", "SELECT name, folded FROM vals"}) {
        // Each stored folded form is recomputed with FoldCase; a wrong one would let two names
        // that fold alike slip past the unique index, or make a lookup miss its row.
        Stmt names(db, sql);
        while (names.Step())
            if (plat::FoldCase(names.Text(0)) != names.Text(1))
                throw StoreError("der Name '" + names.Text(0) + "' ist falsch als Vergleichsform abgelegt");
    }
    read.Commit();
}

// The child of the key with the given folded name.
std::optional<std::int64_t> FindChild(sqlite3* db, std::int64_t parent, std::string_view folded)
{
    // The unique (parent, folded) index allows at most one matching row.
    Stmt s(db, "SELECT id FROM keys WHERE parent = ? AND folded = ?");
    s.Bind(1, parent).Bind(2, folded);
    if (!s.Step())
        return std::nullopt;
    return s.Int(0);
}

// A new child of the key; its id.
std::int64_t InsertKey(sqlite3* db, std::int64_t parent, std::string_view name, std::string_view folded)
{
    // The id is read right after this insert's step, before any other insert on the connection can
    // replace it.
    Stmt(db, "INSERT INTO keys(parent, name, folded) VALUES(?, ?, ?)")
        .Bind(1, parent).Bind(2, name).Bind(3, folded).Step();
    return sqlite3_last_insert_rowid(db);
}

bool IsStringType(std::int64_t type)
{
    return type == std::int64_t(ValueType::String) || type == std::int64_t(ValueType::ExpandString);
}

// Splits a key path on backslashes: "" gives no names (the key itself) and "A\B" gives {"A", "B"},
// while "A\\B" or "A\" hold an empty name and give nothing.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path)
{
    std::vector<std::string> names;
    if (path.empty())
        return names;
    std::size_t start = 0;
    while (true) {
        const auto end = path.find('\\', start);
        const auto name = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (name.empty())
            return std::nullopt;   // never the parent in place of an empty name
        names.emplace_back(name);
        if (end == std::string_view::npos)
            return names;
        start = end + 1;
    }
}

// Compares the first count names after folding; both vectors must hold at least count names.
bool SameNames(const std::vector<std::string>& a, const std::vector<std::string>& b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (plat::FoldCase(a[i]) != plat::FoldCase(b[i]))
            return false;
    return true;
}

// One key of a walk; parent is 0 for the walk's top, which is never looked up as a parent.
struct TreeKey {
    std::int64_t id;
    std::int64_t parent;
    std::string name, folded;
};

// The key and every key below it, each after its parent. The walk goes by
// rows, not by recursion: a root met below the key, or a key met twice, is
// a loop in a damaged file and ends it.
std::vector<TreeKey> Subtree(sqlite3* db, std::int64_t top)
{
    // The top starts the list with parent 0 and no names; CopyTree maps it to the target and never
    // inserts it.
    std::vector<TreeKey> keys{{top, 0, {}, {}}};
    std::unordered_set<std::int64_t> seen{top};
    Stmt children(db, "SELECT id, name, folded FROM keys WHERE parent = ? ORDER BY id");
    // The list grows while it is read, by index, giving a breadth-first walk in which each key
    // comes after its parent.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::int64_t parent = keys[i].id;
        children.Reset().Bind(1, parent);
        while (children.Step()) {
            const std::int64_t id = children.Int(0);
            // A root below the top, or an id already listed, means the parent links form a cycle;
            // without this check the list would grow without end.
            if (IsRootId(id) || !seen.insert(id).second)
                throw TreeFault("Schlüssel hängen in einem Kreis statt unter einem Stammschlüssel");
            keys.push_back({id, parent, children.Text(1), children.Text(2)});
        }
    }
    return keys;
}

// The keys of the tree below `target`, with their values, as new rows.
void CopyTree(sqlite3* db, const std::vector<TreeKey>& tree, std::int64_t target)
{
    // copies maps each source id to its new id; the top maps to target, so the top's values and
    // children land on target itself.
    std::unordered_map<std::int64_t, std::int64_t> copies{{tree.front().id, target}};
    Stmt insert(db, "INSERT INTO keys(parent, name, folded) VALUES(?, ?, ?)");
    Stmt values(db, "INSERT INTO vals(key, name, folded, type, data) "
                    "SELECT ?, name, folded, type, data FROM vals WHERE key = ?");
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const TreeKey& key = tree[i];
        std::int64_t copy = target;
        if (i > 0) {
            // copies.at finds the parent because Subtree lists every key after its parent.
            insert.Reset().Bind(1, copies.at(key.parent)).Bind(2, key.name).Bind(3, key.folded).Step();
            copy = sqlite3_last_insert_rowid(db);
            copies.emplace(key.id, copy);
        }
        // Values are copied row by row inside SQLite from the source key to its copy, for the top
        // as well.
        values.Reset().Bind(1, copy).Bind(2, key.id).Step();
    }
}

// Leaves first, so that no deletion cascades through more than one key.
void DeleteTree(sqlite3* db, const std::vector<TreeKey>& tree)
{
    Stmt values(db, "DELETE FROM vals WHERE key = ?");
    Stmt key(db, "DELETE FROM keys WHERE id = ?");
    // Walking Subtree's list backwards puts children before parents, so each key's children are
    // gone before it is deleted and its cascade reaches no other key.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        values.Reset().Bind(1, it->id).Step();
        key.Reset().Bind(1, it->id).Step();
    }
}

} // namespace

// Only ASCII letters are compared without regard to case; an unknown name gives nothing.
std::optional<RootKey> RootKeyByName(std::string_view name)
{
    const std::string upper = UpperAscii(name);
    for (const auto& r : kRootNames)
        if (upper == r.shortName || upper == r.longName)
            return r.root;
    return std::nullopt;
}

// Order: UNINSTALL_REGISTRY when non-empty, then XDG_DATA_HOME when absolute, then HOME plus
// "/.local/share", then the current folder. With only HOME=/home/u set, the file lies in a
// subfolder of /home/u/.local/share.
std::string DefaultRegistryPath()
{
    if (const char* p = std::getenv("UNINSTALL_REGISTRY"); p && *p)
        return p;
    std::string data;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        data = x;
    else if (const char* home = std::getenv("HOME"); home && *home)
        data = std::string(home) + "/.local/share";
    else
        data = ".";
    return data + "/tolvaria/registry.sqlite";
}

TRegistry::TRegistry(std::string databasePath) : path_(std::move(databasePath)) {}

TRegistry::~TRegistry()
{
    if (db_)
        sqlite3_close(db_);
}

ERegistryException TRegistry::Unreadable(const std::string& why) const
{
    return ERegistryException("Die Registry-Datenbank " + path_ + " kann nicht gelesen werden: " + why);
}

ERegistryException TRegistry::Unwritable(const std::string& why) const
{
    return ERegistryException("Die Registry-Datenbank " + path_ + " kann nicht geschrieben werden: " + why);
}

// Opens once and keeps the connection. When the file is missing and create is false it gives
// nullptr, which reading callers treat as an empty registry; a failure to create folders is left
// for the open to report.
sqlite3* TRegistry::Db(bool create)
{
    if (db_)
        return db_;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (!create)
            return nullptr;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    }
    sqlite3* db = nullptr;
    // FULLMUTEX serialises use of the connection across threads; without SQLITE_OPEN_CREATE a
    // missing file fails to open.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // db is null only when SQLite could not allocate the handle; otherwise the handle carries
        // the message and must still be closed.
        const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw Unreadable(why);
    }
    try {
        // Another connection's lock is waited on for up to five seconds before an operation fails
        // as busy.
        Check(db, sqlite3_busy_timeout(db, 5000));
        // Foreign keys are off by default for each connection; without this the ON DELETE CASCADE
        // clauses would not act.
        Exec(db, "PRAGMA foreign_keys = ON");
        // Checked before anything is written: a damaged file stays as it is.
        CheckIntegrity(db);
        // The schema is written in its own write transaction; a file that can only be read fails
        // here and is reported unreadable.
        if (LacksSchema(db)) {
            Transaction t(db, Transaction::Write);
            Exec(db, kSchema);
            t.Commit();
        }
        // The tree check runs after the schema, so a newly created file passes the same check.
        CheckTree(db);
    } catch (const StoreError& e) {
        sqlite3_close(db);
        throw Unreadable(e.what());
    }
    // db_ is set only after every check has passed, so a failed open leaves nothing open and the
    // next call tries again.
    db_ = db;
    return db_;
}

// A leading backslash starts at the root, otherwise at the open key when there is one. With the
// open key {"A"}, "B\C" gives {"A","B","C"}, "\B" gives {"B"} and "\" the root itself; "" and
// paths deeper than kMaxKeyDepth give nothing.
std::optional<TRegistry::Location> TRegistry::Resolve(std::string_view path) const
{
    if (path.empty())
        return std::nullopt;
    Location loc{root_, {}};
    if (path.front() == '\\') {
        path.remove_prefix(1);
    } else if (open_) {
        loc.names = open_->names;
    }
    auto names = SplitKeyPath(path);
    if (!names || loc.names.size() + names->size() > kMaxKeyDepth)
        return std::nullopt;
    loc.names.insert(loc.names.end(), names->begin(), names->end());
    return loc;
}

// Walks from the root row by folded names; the first missing name gives nothing.
std::optional<std::int64_t> TRegistry::FindKey(sqlite3* db, const Location& loc)
{
    std::int64_t id = RootId(loc.root);
    for (const auto& name : loc.names) {
        const auto child = FindChild(db, id, plat::FoldCase(name));
        if (!child)
            return std::nullopt;
        id = *child;
    }
    return id;
}

// Missing keys are created with the path's spelling while existing ones keep theirs; the caller
// must hold a write transaction.
std::int64_t TRegistry::CreateKey(sqlite3* db, const Location& loc)
{
    std::int64_t id = RootId(loc.root);
    for (const auto& name : loc.names) {
        const std::string folded = plat::FoldCase(name);
        const auto child = FindChild(db, id, folded);
        id = child ? *child : InsertKey(db, id, name, folded);
    }
    return id;
}

// The open key is held as names, not an id, so it is looked up again each time; a key deleted
// meanwhile gives nothing.
std::optional<std::int64_t> TRegistry::OpenKeyId(sqlite3* db)
{
    if (!db || !open_)
        return std::nullopt;
    return FindKey(db, *open_);
}

// The open key's names belong to the old root, so changing the root closes it.
void TRegistry::SetRootKey(RootKey root)
{
    if (root == root_)
        return;
    CloseKey();
    root_ = root;
}

// Only a key that was found or created becomes the open key; on false the previous open key stays.
bool TRegistry::OpenKey(std::string_view path, bool create)
{
    const auto loc = Resolve(path);
    if (!loc)
        return false;
    sqlite3* db = Db(create);
    if (!db)
        return false;
    bool found = false;
    try {
        Transaction t(db, create ? Transaction::Write : Transaction::Read);
        found = create ? (CreateKey(db, *loc), true) : FindKey(db, *loc).has_value();
        t.Commit();
    } catch (const StoreError& e) {
        throw create ? Unwritable(e.what()) : Unreadable(e.what());
    }
    if (found)
        open_ = loc;
    return found;
}

// Sets the open key without touching the file: it may not exist, so later reads give nothing and
// writes fail.
bool TRegistry::SelectKey(std::string_view path)
{
    auto loc = Resolve(path);
    if (!loc)
        return false;
    open_ = std::move(loc);
    return true;
}

void TRegistry::CloseKey()
{
    open_.reset();
}

// Gives "" with no open key, "\" for the root itself, and "\A\B" for names A and B.
std::string TRegistry::CurrentPath() const
{
    if (!open_)
        return {};
    std::string out;
    for (const auto& n : open_->names)
        out += "\\" + n;
    return out.empty() ? "\\" : out;
}

// A missing file gives false without being created.
bool TRegistry::KeyExists(std::string_view path)
{
    const auto loc = Resolve(path);
    if (!loc)
        return false;
    sqlite3* db = Db(false);
    try {
        return db && FindKey(db, *loc).has_value();
    } catch (const StoreError& e) {
        throw Unreadable(e.what());
    }
}

bool TRegistry::ValueExists(std::string_view name)
{
    return GetDataType(name).has_value();
}

std::optional<ValueType> TRegistry::GetDataType(std::string_view name)
{
    sqlite3* db = Db(false);
    try {
        const auto key = OpenKeyId(db);
        if (!key)
            return std::nullopt;
        Stmt s(db, "SELECT type FROM vals WHERE key = ? AND folded = ?");
        s.Bind(1, *key).Bind(2, plat::FoldCase(name));
        if (!s.Step())
            return std::nullopt;
        return ValueType(s.Int(0));
    } catch (const StoreError& e) {
        throw Unreadable(e.what());
    }
}

// A missing key or value gives "", while an existing value of a non-string type throws; that throw
// lies outside the try, so it is not rewrapped.
std::string TRegistry::ReadString(std::string_view name)
{
    std::int64_t type = 0;
    std::string data;
    sqlite3* db = Db(false);
    try {
        const auto key = OpenKeyId(db);
        if (!key)
            return {};
        Stmt s(db, "SELECT type, data FROM vals WHERE key = ? AND folded = ?");
        s.Bind(1, *key).Bind(2, plat::FoldCase(name));
        if (!s.Step())
            return {};
        type = s.Int(0);
        data = s.Text(1);
    } catch (const StoreError& e) {
        throw Unreadable(e.what());
    }
    if (!IsStringType(type))
        throw ERegistryException("Ungültiger Datentyp für '" + std::string(name) + "'");
    return data;
}

// The file is created if missing, but never the key: the open key must already exist.
void TRegistry::WriteValue(std::string_view name, ValueType type, std::string_view data)
{
    const auto fail = [&] {
        return ERegistryException("Konnte Daten für '" + std::string(name) + "' nicht setzen");
    };
    if (!open_)
        throw fail();
    sqlite3* db = Db(true);
    try {
        Transaction t(db, Transaction::Write);
        const auto key = FindKey(db, *open_);
        if (!key)
            throw fail();
        const std::string folded = plat::FoldCase(name);
        Stmt(db, "INSERT INTO vals(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?) "
                 "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data")
            .Bind(1, *key).Bind(2, name).Bind(3, folded)
            .Bind(4, std::int64_t(type)).BindBlob(5, data).Step();
        // Both a new row and an update through DO UPDATE count as one change.
        if (sqlite3_changes(db) != 1)
            throw fail();
        // What a later read will find, read the way it will be read: the
        // file's own triggers may have had a say.
        const auto readKey = FindKey(db, *open_);
        Stmt back(db, "SELECT type, data FROM vals WHERE key = ? AND folded = ?");
        // The 0 only gives the binding a value; a missing key is rejected in the condition below.
        back.Bind(1, readKey.value_or(0)).Bind(2, folded);
        if (!readKey || !back.Step() || back.Int(0) != std::int64_t(type) || back.Text(1) != data)
            throw fail();
        t.Commit();
    } catch (const StoreError&) {
        throw fail();
    }
}

void TRegistry::WriteString(std::string_view name, std::string_view text)
{
    WriteValue(name, ValueType::String, text);
}

// Gives false with no file, no open key, a missing key or no such value.
bool TRegistry::DeleteValue(std::string_view name)
{
    sqlite3* db = Db(false);
    if (!db || !open_)
        return false;
    try {
        Transaction t(db, Transaction::Write);
        const auto key = FindKey(db, *open_);
        if (!key)
            return false;
        Stmt(db, "DELETE FROM vals WHERE key = ? AND folded = ?").Bind(1, *key).Bind(2, plat::FoldCase(name)).Step();
        const bool deleted = sqlite3_changes(db) > 0;
        t.Commit();
        return deleted;
    } catch (const StoreError& e) {
        throw Unwritable(e.what());
    }
}

// The root itself is refused. A damaged tree is reported as unreadable, any other store error as
// unwritable.
bool TRegistry::DeleteKey(std::string_view path)
{
    const auto loc = Resolve(path);
    if (!loc || loc->names.empty())
        return false;
    sqlite3* db = Db(false);
    if (!db)
        return false;
    try {
        Transaction t(db, Transaction::Write);
        const auto key = FindKey(db, *loc);
        if (!key)
            return false;
        DeleteTree(db, Subtree(db, *key));
        t.Commit();
        return true;
    } catch (const TreeFault& e) {
        throw Unreadable(e.what());
    } catch (const StoreError& e) {
        throw Unwritable(e.what());
    }
}

// A missing source or an existing target ends the call silently; an unresolvable target, a root as
// source, or a target below the source throws. With source {"A"}, target {"a","B"} matches the
// folded prefix and is refused.
void TRegistry::MoveKey(std::string_view oldPath, std::string_view newPath, bool deleteOld)
{
    const auto from = Resolve(oldPath);
    const auto to = Resolve(newPath);
    const auto createFailed = [&] {
        return ERegistryException("Erzeugung von Schlüssel " + std::string(newPath) + " misslungen");
    };
    sqlite3* db = from ? Db(false) : nullptr;
    if (!db)
        return;
    try {
        Transaction t(db, Transaction::Write);
        const auto source = FindKey(db, *from);
        if (!source || (to && FindKey(db, *to)))
            return;
        // A copy into the key itself would copy itself without end.
        if (!to || from->names.empty() ||
            (to->root == from->root && to->names.size() > from->names.size() &&
             SameNames(to->names, from->names, from->names.size())))
            throw createFailed();
        // Taken before the new key exists, so that the copy cannot meet itself.
        const auto tree = Subtree(db, *source);
        // CreateKey makes the target and any missing keys above it.
        CopyTree(db, tree, CreateKey(db, *to));
        // The target does not lie below the source, so the old tree's list does not contain the
        // copy.
        if (deleteOld)
            DeleteTree(db, tree);
        t.Commit();
    } catch (const StoreError&) {
        throw createFailed();
    }
}

// Without a file no series starts and false is returned; RegistryTransaction then does nothing.
bool TRegistry::BeginSeries()
{
    sqlite3* db = Db(false);
    if (!db)
        return false;
    try {
        // A file that may only be read takes no write lock; a write in the
        // series then fails as it would on its own.
        Exec(db, sqlite3_db_readonly(db, "main") == 1 ? "BEGIN" : "BEGIN IMMEDIATE");
    } catch (const StoreError& e) {
        throw Unwritable(e.what());
    }
    return true;
}

// Called only after BeginSeries returned true, so db_ is open.
void TRegistry::CommitSeries()
{
    // A failing statement may have ended the transaction already: then
    // COMMIT fails, as it must.
    try {
        Exec(db_, "COMMIT");
    } catch (const StoreError& e) {
        throw Unwritable(e.what());
    }
}

void TRegistry::RollbackSeries()
{
    // Rolls back only when a transaction is open, and ignores errors because destructors call it.
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// open_ records whether a series was started.
RegistryTransaction::RegistryTransaction(TRegistry& reg) : reg_(reg), open_(reg.BeginSeries()) {}

RegistryTransaction::~RegistryTransaction()
{
    if (open_)
        reg_.RollbackSeries();
}

void RegistryTransaction::Commit()
{
    if (!open_)
        return;
    // open_ is cleared first so the destructor does not roll back again; a failed commit is rolled
    // back here and rethrown.
    open_ = false;
    try {
        reg_.CommitSeries();
    } catch (...) {
        reg_.RollbackSeries();
        throw;
    }
}

// Binds the open key's id as parameter 1; no file or no open key gives an empty list.
std::vector<std::string> TRegistry::Names(const char* sql)
{
    std::vector<std::string> out;
    sqlite3* db = Db(false);
    try {
        const auto key = OpenKeyId(db);
        if (!key)
            return out;
        Stmt s(db, sql);
        s.Bind(1, *key);
        while (s.Step())
            out.push_back(s.Text(0));
    } catch (const StoreError& e) {
        throw Unreadable(e.what());
    }
    return out;
}

std::vector<std::string> TRegistry::GetKeyNames()
{
    // Ordered by id, that is by creation; MoveKey's copies get new ids in Subtree's breadth-first
    // order.
    return Names("SELECT name FROM keys WHERE parent = ? ORDER BY id");
}

std::vector<std::string> TRegistry::GetValueNames()
{
    // Ordered by rowid; an update through DO UPDATE keeps the row, so a rewritten value keeps its
    // place.
    return Names("SELECT name FROM vals WHERE key = ? ORDER BY rowid");
}

} // namespace uninst
