// Another program at work while the run goes on: it changes the control
// file or its folder, or adds to and takes from the web-update list. The
// run is held at a point of its own (ScopedRunHook) while the other acts.
#include "RunSupport.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using namespace uninst;
using namespace uninst::test;

namespace {

const std::string kWeb = "\\Software\\quorran\\Pakoreth_UPD_WEB";
const std::string kUninstallKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string Prog(int i)
{
    return kWeb + "\\Program" + std::to_string(i);
}

// The web-update list as ids in the order of their numbers; "(gap)" where
// a number below SetupCount has no entry, "(beyond)" for each entry past it.
std::vector<std::string> WebList(Installation& inst)
{
    std::vector<std::string> ids;
    const std::string count = inst.Value(RootKey::LocalMachine, kWeb, "SetupCount");
    const int n = count == "(none)" ? 0 : std::stoi(count);
    for (int i = 1; i <= n; ++i)
        ids.push_back(inst.KeyExists(RootKey::LocalMachine, Prog(i)) ? inst.Value(RootKey::LocalMachine, Prog(i), "UpdateID")
                                                                     : "(gap)");
    for (int i = n + 1; i <= n + 4; ++i)
        if (inst.KeyExists(RootKey::LocalMachine, Prog(i)))
            ids.push_back("(beyond)");
    return ids;
}

// One installation on drive C: its files, an extra file, a shortcut, its
// keys and its web-update entry, and its control file in a folder of its own.
struct Product {
    std::string name;   // "A", "B"
    std::string controlDir() const { return "Inf/" + name; }
    std::string control() const { return controlDir() + "/Uninstall.inf"; }
    std::vector<std::string> files() const
    {
        return {"Programme/" + name + "/" + name + "1.txt", "Programme/" + name + "/" + name + "2.txt",
                "Programme/" + name + "/Data/x.dll", "Desktop/" + name + ".lnk"};
    }
    std::string text() const
    {
        const std::string dir = "C:\\Programme\\" + name + "\\";
        return kSigned + "AppName=" + name + "\nVersion=1.0\nCompany=quorran\nUpdateFromTheWeb=1\nStandardReg=1\n"
               "[Files]\nFileCount=1\nFile0=" + dir + name + "1.txt\nFile1=" + dir + name + "2.txt\n"
               "[ExtraFiles]\nExtraCount=1\nExFile1=" + dir + "Data\\x.dll\n"
               "[Links]\nLinkCount=1\n[Link1]\nPath=C:\\Desktop\\" + name + ".lnk\n"
               "[UpdateFromTheWeb]\nProgramID=" + name + "\n"
               "[Directories]\nMainDir=" + dir + "\n";
    }
    void Install(Installation& inst, int webNumber) const
    {
        for (const auto& f : files())
            inst.File(f, name);
        inst.File(control(), "");
        std::string crlf;
        for (char ch : text())
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        tolv::test::WriteBytes((inst.c / control()).string(), crlf);
        inst.Seed(RootKey::LocalMachine, "\\Software\\quorran\\" + name + "\\1.0", {{"Name", name}});
        inst.Seed(RootKey::LocalMachine, kUninstallKey + name, {{"DisplayName", name}});
        inst.Seed(RootKey::LocalMachine, Prog(webNumber), {{"UpdateID", name}});
    }
    bool AllThere(Installation& inst) const
    {
        bool there = inst.KeyExists(RootKey::LocalMachine, "\\Software\\quorran\\" + name + "\\1.0") &&
                     inst.KeyExists(RootKey::LocalMachine, kUninstallKey + name);
        for (const auto& f : files())
            there = there && tolv::test::ReadBytes((inst.c / f).string()) == name;
        return there;
    }
    bool AllGone(Installation& inst) const
    {
        bool gone = !inst.KeyExists(RootKey::LocalMachine, "\\Software\\quorran\\" + name) &&
                    !inst.KeyExists(RootKey::LocalMachine, kUninstallKey + name) &&
                    !inst.Exists("Programme/" + name);
        for (const auto& f : files())
            gone = gone && !inst.Exists(f);
        return gone;
    }
};

} // namespace

// While the run is held after its first file, the control file or its
// folder is changed into the other installation's: the run goes on with
// what it read at start, and the other installation loses nothing.
TEST(AnotherProgram, AControlFileChangedDuringTheRunTakesOverNothing)
{
    const Product a{"A"}, b{"B"};
    struct Case {
        const char* name;
        std::function<void(Installation&)> meanwhile;
        std::vector<std::string> controlsLeft;   // below drive C
    };
    const Case cases[] = {
        {"the other's signed file renamed over it",
         [&](Installation& i) { fs::rename(i.c / b.control(), i.c / a.control()); }, {a.control()}},
        {"rewritten with the other's text",
         [&](Installation& i) { fs::copy_file(i.c / b.control(), i.c / a.control(), fs::copy_options::overwrite_existing); },
         {b.control()}},
        {"deleted", [&](Installation& i) { fs::remove(i.c / a.control()); }, {b.control()}},
        {"its folder swapped for a link to the other's",
         [&](Installation& i) {
             fs::rename(i.c / a.controlDir(), i.c / "Inf/A.old");
             fs::create_directory_symlink(i.c / b.controlDir(), i.c / a.controlDir());
         },
         {a.control(), b.control()}},   // the same file, through the link
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        inst.Seed(RootKey::LocalMachine, kWeb, {{"SetupCount", "2"}});
        a.Install(inst, 1);
        b.Install(inst, 2);
        inst.control = (inst.c / a.control()).string();
        bool acted = false;
        const ScopedRunHook hook([&](RunPoint point) {
            if (point == RunPoint::ItemShown && !acted) {
                acted = true;
                c.meanwhile(inst);
            }
        });
        const RunResult r = inst.Run();
        ASSERT_TRUE(acted);
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.error);
        EXPECT_TRUE(a.AllGone(inst));
        EXPECT_TRUE(b.AllThere(inst));
        EXPECT_EQ(WebList(inst), std::vector<std::string>{"B"});
        // What the run showed and kept for the finish page is A's.
        std::vector<std::string> items;
        for (const auto& t : inst.sink.trace)
            if (t.starts_with("item"))
                items.push_back(t);
        EXPECT_EQ(items, (std::vector<std::string>{"item Datei A1.txtwird gelöscht... @0",
                                                   "item Datei A2.txtwird gelöscht... @100",
                                                   "item Datei x.dllwird gelöscht... @100",
                                                   "item Verknüpfung A.lnkwird gelöscht... @100"}));
        ASSERT_EQ(r.installDirs.size(), 1u);
        EXPECT_EQ(r.installDirs[0].names, (std::vector<std::string>{"Programme", "A"}));
        // Only A's own control file went; a file that took its name stays.
        std::vector<std::string> controls;
        for (const auto& f : {a.control(), b.control(), std::string("Inf/A.old/Uninstall.inf")})
            if (inst.Exists(f))
                controls.push_back(f);
        EXPECT_EQ(controls, c.controlsLeft);
        for (const auto& f : c.controlsLeft)
            EXPECT_NE(tolv::test::ReadBytes((inst.c / f).string()).find("ProgramID=B"), std::string::npos) << f;
    }
}

namespace {

// What lies below a folder, by path: "F:" and a file's bytes, "L:" and a
// link's target, "D" for a folder.
std::map<std::string, std::string> TreeOf(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = it->path().lexically_relative(root).string();
        const auto status = it->symlink_status();
        tree[rel] = fs::is_symlink(status)     ? "L:" + fs::read_symlink(it->path()).string()
                    : fs::is_directory(status) ? "D"
                                               : "F:" + tolv::test::ReadBytes(it->path().string());
    }
    return tree;
}

} // namespace

// While the run is held after its first file, another program changes the
// installation's folders or files. The rest of the run removes exactly the
// listed entries that are still where the list says, as they are now, and
// nothing the other program put in their place or reached through a link.
TEST(AnotherProgram, FoldersChangedDuringTheRunLoseNothingOfOthers)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& c, const fs::path& outside)> meanwhile;
        std::vector<std::string> gone;   // below drive C, after the change
    };
    const Case cases[] = {
        {"nothing changed", [](const fs::path&, const fs::path&) {},
         {"App/Data/two.txt", "App/Data/three.txt", "App/Data", "App"}},
        {"the files' folder swapped for a link to a folder outside",
         [](const fs::path& c, const fs::path& outside) {
             fs::rename(c / "App/Data", c / "App/Data.old");
             fs::create_directory_symlink(outside, c / "App/Data");
         },
         {}},
        {"a folder above swapped for a link to a folder outside",
         [](const fs::path& c, const fs::path& outside) {
             fs::rename(c / "App", c / "App.old");
             fs::create_directory_symlink(outside / "Tree", c / "App");
         },
         {}},
        {"a listed file renamed",
         [](const fs::path& c, const fs::path&) { fs::rename(c / "App/Data/two.txt", c / "App/Data/renamed.txt"); },
         {"App/Data/three.txt"}},
        {"a file added to the folder to be removed",
         [](const fs::path& c, const fs::path&) { tolv::test::WriteBytes((c / "App/Data/new.txt").string(), "new"); },
         {"App/Data/two.txt", "App/Data/three.txt"}},
        {"a listed file replaced by a link to a file outside",
         [](const fs::path& c, const fs::path& outside) {
             fs::remove(c / "App/Data/two.txt");
             fs::create_symlink(outside / "two.txt", c / "App/Data/two.txt");
         },
         {"App/Data/two.txt", "App/Data/three.txt", "App/Data", "App"}},   // the link as a link
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        for (const char* f : {"App/Data/one.txt", "App/Data/two.txt", "App/Data/three.txt"})
            inst.File(f, "installed");
        for (const char* f : {"two.txt", "three.txt", "Tree/Data/two.txt", "Tree/Data/three.txt"})
            inst.File((inst.outside / f).string(), "other");
        inst.Control(kSigned + "[Files]\nFileCount=2\nFile0=C:\\App\\Data\\one.txt\nFile1=C:\\App\\Data\\two.txt\n"
                               "File2=C:\\App\\Data\\three.txt\n[ExtraDir]\nDirCount=1\nDir1=C:\\App\\Data\\\n"
                               "[Directories]\nMainDir=C:\\App\\\n");
        const fs::path control = fs::path(inst.control).lexically_relative(inst.tmp.path());
        std::map<std::string, std::string> expected;
        const ScopedRunHook hook([&](RunPoint point) {
            if (point != RunPoint::ItemShown || !expected.empty())
                return;
            c.meanwhile(inst.c, inst.outside);
            expected = TreeOf(inst.tmp.path());
        });
        const RunResult r = inst.Run();
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.error);
        for (const auto& gone : c.gone)
            EXPECT_EQ(expected.erase((fs::path("c") / gone).string()), 1u) << gone;
        expected.erase(control.string());   // the run's own end
        expected.erase("registry.sqlite");
        auto after = TreeOf(inst.tmp.path());
        after.erase("registry.sqlite");
        EXPECT_EQ(after, expected);
    }
}

namespace {

// An installer that changes the web-update list through a connection of its
// own, each change one transaction, as the store's own writes are. It starts
// on its own thread; Started() returns once it is held by the run's lock or
// done.
class OtherInstaller {
public:
    enum class Waits { UpToTenSeconds, Not };

    OtherInstaller(std::string database, Waits waits) : database_(std::move(database)), waits_(waits) {}
    ~OtherInstaller()
    {
        if (thread_.joinable())
            thread_.join();
    }

    // Starts the change; returns once it is blocked by another writer or done.
    void Start(std::function<void(sqlite3*)> change)
    {
        thread_ = std::thread([this, change = std::move(change)] { Run(change); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return blocked_ || done_; });
    }
    // The outcome: SQLITE_OK when the change was committed.
    int Finish()
    {
        thread_.join();
        return result_;
    }
    bool WasBlocked() const { return blocked_; }

    // The list's key, its SetupCount, an entry by number.
    static std::int64_t Key(sqlite3* db, std::int64_t parent, const std::string& folded)
    {
        return Int(db, "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2", parent, folded);
    }
    static std::int64_t WebKey(sqlite3* db)
    {
        return Key(db, Key(db, Key(db, 3, "software"), "quorran"), "pakoreth_upd_web");
    }
    static int Count(sqlite3* db, std::int64_t web)
    {
        return std::stoi(Text(db, "SELECT data FROM vals WHERE key = ?1 AND folded = ?2", web, "setupcount"));
    }
    static void SetCount(sqlite3* db, std::int64_t web, int n)
    {
        Exec(db, "UPDATE vals SET data = CAST(?2 AS BLOB) WHERE key = ?1 AND folded = 'setupcount'", web,
             std::to_string(n));
    }
    static void Exec(sqlite3* db, const char* sql, std::int64_t a, const std::string& b)
    {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_bind_int64(s, 1, a);
        sqlite3_bind_text(s, 2, b.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }

private:
    static std::string Text(sqlite3* db, const char* sql, std::int64_t a, const std::string& b)
    {
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(s, 1, a);
            sqlite3_bind_text(s, 2, b.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW)
                out.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)), std::size_t(sqlite3_column_bytes(s, 0)));
        }
        sqlite3_finalize(s);
        return out;
    }
    static std::int64_t Int(sqlite3* db, const char* sql, std::int64_t a, const std::string& b)
    {
        const std::string text = Text(db, sql, a, b);
        return text.empty() ? -1 : std::stoll(text);
    }

    // SQLite asks here while another connection holds the write lock.
    static int OnBusy(void* self, int)
    {
        auto& other = *static_cast<OtherInstaller*>(self);
        {
            std::lock_guard lock(other.mutex_);
            other.blocked_ = true;
        }
        other.changed_.notify_all();
        sqlite3_sleep(1);
        return std::chrono::steady_clock::now() < other.deadline_;
    }

    void Run(const std::function<void(sqlite3*)>& change)
    {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(database_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
            deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            if (waits_ == Waits::UpToTenSeconds)
                sqlite3_busy_handler(db, OnBusy, this);
            rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                change(db);
                rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
        }
        sqlite3_close(db);
        {
            std::lock_guard lock(mutex_);
            result_ = rc;
            done_ = true;
        }
        changed_.notify_all();
    }

    std::string database_;
    Waits waits_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool blocked_ = false, done_ = false;
    int result_ = -1;
    std::chrono::steady_clock::time_point deadline_;
};

// A new entry at the end of the list, numbered after the count it reads.
void Append(sqlite3* db)
{
    const std::int64_t web = OtherInstaller::WebKey(db);
    const int n = OtherInstaller::Count(db, web) + 1;
    OtherInstaller::Exec(db, "INSERT INTO keys(parent, name, folded) VALUES(?1, 'Program' || ?2, 'program' || ?2)", web,
                         std::to_string(n));
    OtherInstaller::Exec(db,
                         "INSERT INTO vals(key, name, folded, type, data) "
                         "VALUES(last_insert_rowid(), 'UpdateID', 'updateid', 1, CAST(?2 AS BLOB))",
                         0, "new");
    OtherInstaller::SetCount(db, web, n);
}

// The entry "id1" leaves the list; those after it move down.
void RemoveFirst(sqlite3* db)
{
    const std::int64_t web = OtherInstaller::WebKey(db);
    const int n = OtherInstaller::Count(db, web);
    OtherInstaller::Exec(db, "DELETE FROM keys WHERE parent = ?1 AND folded = ?2", web, "program1");
    for (int j = 2; j <= n; ++j)
        OtherInstaller::Exec(db,
                             "UPDATE keys SET name = 'Program' || (?2 - 1), folded = 'program' || (?2 - 1) "
                             "WHERE parent = ?1 AND folded = 'program' || ?2",
                             web, std::to_string(j));
    OtherInstaller::SetCount(db, web, n - 1);
}

} // namespace

// The run is held inside its change of the list, after it moved the
// entries down and before it writes the new count; meanwhile another
// installer changes the list from a connection of its own. Each change
// lands whole, the list stays numbered without gaps, and nobody is told
// of a change that did not happen.
TEST(AnotherProgram, WebListChangesLandWhollyBeforeOrAfterTheRuns)
{
    struct Case {
        const char* name;
        std::function<void(sqlite3*)> change;
        OtherInstaller::Waits waits;
        bool committed;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"an entry appended, waiting for the lock", Append, OtherInstaller::Waits::UpToTenSeconds, true,
         {"id1", "id3", "new"}},
        {"an entry removed, waiting for the lock", RemoveFirst, OtherInstaller::Waits::UpToTenSeconds, true, {"id3"}},
        {"an entry appended, giving up at once", Append, OtherInstaller::Waits::Not, false, {"id1", "id3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        inst.Seed(RootKey::LocalMachine, kWeb, {{"SetupCount", "3"}});
        for (int i = 1; i <= 3; ++i)
            inst.Seed(RootKey::LocalMachine, Prog(i), {{"UpdateID", "id" + std::to_string(i)}});
        inst.Control(kSigned + "UpdateFromTheWeb=1\n[UpdateFromTheWeb]\nProgramID=id2\n");
        OtherInstaller other(inst.registryPath, c.waits);
        const ScopedRunHook hook([&](RunPoint point) {
            if (point == RunPoint::WebListMoved)
                other.Start(c.change);
        });
        const RunResult r = inst.Run();
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.error);
        EXPECT_EQ(other.Finish() == SQLITE_OK, c.committed);
        EXPECT_EQ(other.WasBlocked(), c.waits == OtherInstaller::Waits::UpToTenSeconds);
        EXPECT_EQ(WebList(inst), c.after);
    }
}
