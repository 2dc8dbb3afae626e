// The uninstall run on a drive C in a scratch folder and a seeded registry.
#include "RunSupport.h"

#include "uninstaller/ControlFile.h"

#include <sqlite3.h>

#include <map>

using namespace uninst;
using namespace uninst::test;

namespace {

// Key of the web-update list under the local machine: its SetupCount value gives the number of
// entries, and the entries are the subkeys Program1, Program2 and so on.
const std::string kWeb = "\\Software\\quorran\\Pakoreth_UPD_WEB";

// Key of entry i of the list; for example, Prog(2) is kWeb followed by \Program2.
std::string Prog(int i)
{
    return kWeb + "\\Program" + std::to_string(i);
}

// A web-update list of three installations, each entry with a subkey.
void SeedWebList(Installation& inst, const std::string& count = "3")
{
    // SetupCount is passed as text, so a case can give "0" or any other count against the three
    // entries made below.
    inst.Seed(RootKey::LocalMachine, kWeb, {{"SetupCount", count}});
    for (int i = 1; i <= 3; ++i) {
        inst.Seed(RootKey::LocalMachine, Prog(i), {{"UpdateID", "id" + std::to_string(i)}});
        // Each entry has an Opt subkey whose value n is the entry's own number, so the tests can
        // see that a moved entry takes its subkeys along.
        inst.Seed(RootKey::LocalMachine, Prog(i) + "\\Opt", {{"n", std::to_string(i)}});
    }
}

std::string WebControl(const std::string& programId)
{
    // The ProgramID is compared with each entry's UpdateID, and the matching entry is the one the
    // run takes out of the list.
    return kSigned + "UpdateFromTheWeb=1\n[UpdateFromTheWeb]\nProgramID=" + programId + "\n";
}

} // namespace

// With FileCount=2 the run still visits File0, File1 and File2, so the indices run from 0 up to
// the count itself. Each position is index*100/count: 0*100/2 = 0, 1*100/2 = 50 and 2*100/2 = 100.
TEST(UninstallRun, FilesAreDeletedInOrderWithTheirItemLinesAndPositions)
{
    Installation inst;
    inst.File("Programme/Plan/a.txt");
    inst.File("Programme/Plan/b.txt");
    inst.File("Programme/Plan/readme.txt");
    inst.Control(kSigned +
                 "[Files]\nFileCount=2\nFile0=C:\\Programme\\Plan\\a.txt\nFile1=C:\\Programme\\Plan\\b.txt\n"
                 "File2=C:\\Programme\\Plan\\readme.txt\n");
    const RunResult r = inst.Run();
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.error);
    // The phases for extra files and links are reported even though the control file lists none of
    // either, and they come in this fixed order after the files.
    EXPECT_EQ(inst.sink.trace, (std::vector<std::string>{
                                   "phase Dateien werden gelöscht...",
                                   "item Datei a.txtwird gelöscht... @0",
                                   "item Datei b.txtwird gelöscht... @50",
                                   "item Datei readme.txtwird gelöscht... @100",
                                   "phase Extra-Dateien werden gelöscht...",
                                   "phase Verknüpfungen werden gelöscht...",
                               }));
    EXPECT_FALSE(inst.Exists("Programme/Plan/a.txt"));
    EXPECT_FALSE(inst.Exists("Programme/Plan/readme.txt"));
    // The control file is removed only once the run has finished, after every phase.
    EXPECT_FALSE(fs::exists(inst.control));   // the control file goes last
}

// Each case differs only in its [Files] count, while the other sections are kept empty so that
// only the file phase can report items.
TEST(UninstallRun, CountsOfZeroAndBelow)
{
    struct Case {
        const char* files;
        std::vector<std::string> items;
    };
    // A count of 0 still visits File0, and index 0 of count 0 is shown at 100 rather than being
    // divided by zero. A count of -1 visits nothing.
    const Case cases[] = {
        {"FileCount=0\nFile0=C:\\x.txt\n", {"item Datei x.txtwird gelöscht... @100"}},
        {"FileCount=-1\nFile0=C:\\x.txt\n", {}},
        {"", {"item Datei x.txtwird gelöscht... @100"}},   // a missing count is 0: File0 still goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        Installation inst;
        inst.File("x.txt");
        // When the case gives no files text, File0 is added here, so the only thing missing is
        // FileCount.
        inst.Control(kSigned + "[Files]\n" + c.files + (std::string(c.files).empty() ? "File0=C:\\x.txt\n" : "") +
                     "[Links]\nLinkCount=0\n[ExtraFiles]\nExtraCount=-3\n");
        // The result is not checked; only the trace and the file on disk are.
        inst.Run();
        std::vector<std::string> items;
        // Only item lines are kept; phase lines are the same for every case.
        for (const auto& t : inst.sink.trace)
            if (t.rfind("item", 0) == 0)
                items.push_back(t);
        EXPECT_EQ(items, c.items);
        // A negative ExtraCount does not stop the run: the links phase still comes last.
        EXPECT_EQ(inst.sink.trace.back(), "phase Verknüpfungen werden gelöscht...");
        // x.txt is left on disk exactly when no item was reported for it.
        EXPECT_EQ(inst.Exists("x.txt"), c.items.empty());
    }
}

// Extra files are numbered from 1 (ExFile1 to ExFile3), while files start at 0. Their folders are
// gathered for removal afterwards, and two spellings that differ only in case count as one folder.
TEST(UninstallRun, ExtraFilesCollectTheirFoldersOnceWithoutRegardToCase)
{
    Installation inst;
    inst.File("App/Data/x.dll");
    inst.File("App/Data/y.dll");
    inst.File("App/More/z.dll");
    inst.File("App/More/user.txt");
    inst.File("Link/Plan.lnk");
    // MainDir points elsewhere, so the App folders can be removed only because they were gathered
    // from the extra files.
    inst.Control(kSigned +
                 "[Directories]\nMainDir=C:\\Elsewhere\\\n"
                 "[ExtraFiles]\nExtraCount=3\nExFile1=C:\\App\\Data\\x.dll\nExFile2=c:\\app\\data\\y.dll\n"
                 "ExFile3=C:\\App\\More\\z.dll\n"
                 "[Links]\nLinkCount=1\n[Link1]\nPath=C:\\Link\\Plan.lnk\n");
    const RunResult r = inst.Run();
    EXPECT_EQ(r.collectedDirs, (std::vector<std::string>{"C:\\App\\Data\\", "C:\\App\\More\\"}));
    // Data is empty once x.dll and y.dll are gone, so it is removed; More still holds user.txt, so
    // it stays.
    EXPECT_FALSE(inst.Exists("App/Data"));             // emptied, then removed
    EXPECT_TRUE(inst.Exists("App/More/user.txt"));     // not empty: stays
    EXPECT_FALSE(inst.Exists("Link/Plan.lnk"));
    const std::vector<std::string> tail(inst.sink.trace.end() - 5, inst.sink.trace.end());
    // With ExtraCount=3 the positions are 1*100/3 = 33, 2*100/3 = 66 and 3*100/3 = 100. The single
    // link, Link1 of LinkCount=1, is shown at 100.
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "item Datei x.dllwird gelöscht... @33",
                        "item Datei y.dllwird gelöscht... @66",
                        "item Datei z.dllwird gelöscht... @100",
                        "phase Verknüpfungen werden gelöscht...",
                        "item Verknüpfung Plan.lnkwird gelöscht... @100",
                    }));
}

TEST(UninstallRun, WebUpdateListLosesOnlyThisInstallationsEntry)
{
    struct Case {
        const char* name;
        std::string programId;
        std::string setupCount;
        std::vector<std::string> idsAfter;   // UpdateID of Program1.. after the run
        std::string countAfter;
    };
    // Removing entry k moves every later entry down by one and lowers SetupCount by one. For
    // example, after id2 goes, Program2 holds id3. A count of 0 searches nothing, and an empty
    // ProgramID matches no entry.
    const Case cases[] = {
        {"match at 2", "id2", "3", {"id1", "id3"}, "2"},
        {"match at 3", "id3", "3", {"id1", "id2"}, "2"},
        {"match at 1", "id1", "3", {"id2", "id3"}, "2"},
        {"no match", "id9", "3", {"id1", "id2", "id3"}, "3"},
        {"count 0", "id1", "0", {"id1", "id2", "id3"}, "0"},
        {"empty identity", "", "3", {"id1", "id2", "id3"}, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        SeedWebList(inst, c.setupCount);
        inst.Control(WebControl(c.programId));
        const RunResult r = inst.Run();
        EXPECT_FALSE(r.error);
        std::vector<std::string> ids;
        // The walk stops at the first ProgramN key that is missing, so a list shortened at its top
        // shows up here as fewer ids.
        for (int i = 1; i <= 3 && inst.KeyExists(RootKey::LocalMachine, Prog(i)); ++i)
            ids.push_back(inst.Value(RootKey::LocalMachine, Prog(i), "UpdateID"));
        EXPECT_EQ(ids, c.idsAfter);
        // The count is lowered only when an entry was actually removed.
        EXPECT_EQ(inst.Value(RootKey::LocalMachine, kWeb, "SetupCount"), c.countAfter);
        // Each entry moved with its subkeys.
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(inst.Value(RootKey::LocalMachine, Prog(int(i) + 1) + "\\Opt", "n"), ids[i].substr(2));
    }
}

TEST(UninstallRun, WebUpdateListEntriesThatAreNobodysMatchNothing)
{
    {
        SCOPED_TRACE("an empty identity and an entry whose key is missing");
        Installation inst;
        SeedWebList(inst);
        // Seeding the list key again sets SetupCount to 4 while Program4 does not exist, so the
        // search runs past the last entry that is present.
        inst.Seed(RootKey::LocalMachine, kWeb, {{"SetupCount", "4"}});
        inst.Control(WebControl(""));
        inst.Run();
        // Entry 3 is still there: an empty identity removes nothing, even with a count that names
        // an entry that is missing.
        EXPECT_EQ(inst.Value(RootKey::LocalMachine, Prog(3), "UpdateID"), "id3");
        EXPECT_EQ(inst.Value(RootKey::LocalMachine, kWeb, "SetupCount"), "4");
    }
    {
        SCOPED_TRACE("a missing entry is not read from the key still open");
        Installation inst;
        // Program1 is missing, and the list key itself carries UpdateID "mine". The run must not
        // take that value as entry 1's UpdateID, or it would remove an entry that is not there.
        inst.Seed(RootKey::LocalMachine, kWeb, {{"SetupCount", "3"}, {"UpdateID", "mine"}});
        inst.Seed(RootKey::LocalMachine, Prog(2), {{"UpdateID", "other"}});
        inst.Seed(RootKey::LocalMachine, Prog(3), {{"UpdateID", "third"}});
        inst.Control(WebControl("mine"));
        inst.Run();
        EXPECT_EQ(inst.Value(RootKey::LocalMachine, Prog(2), "UpdateID"), "other");
        EXPECT_EQ(inst.Value(RootKey::LocalMachine, Prog(3), "UpdateID"), "third");
        EXPECT_EQ(inst.Value(RootKey::LocalMachine, kWeb, "SetupCount"), "3");
    }
    {
        SCOPED_TRACE("a list without SetupCount holds nothing");
        Installation inst;
        // Only Program1 exists, with no SetupCount on the list key, so the list counts as empty
        // even though its entry matches.
        inst.Seed(RootKey::LocalMachine, Prog(1), {{"UpdateID", "id1"}});
        inst.Control(WebControl("id1"));
        EXPECT_FALSE(inst.Run().error);
        EXPECT_TRUE(inst.KeyExists(RootKey::LocalMachine, Prog(1)));
    }
}

// A SetupCount far above the entries there, up to the largest count: the
// search and the moves look only at the entries there, and no number runs
// over past the largest.
TEST(UninstallRun, WebUpdateListCountsUpToTheLargestInteger)
{
    using Entries = std::map<std::string, std::string>;   // key name, UpdateID
    // Each case gives the entries present before the run and the ones expected after it, keyed by
    // subkey name.
    struct Case {
        const char* name;
        Entries before;
        Entries after;
        std::string countAfter;
    };
    // With SetupCount at 2147483647, the largest int, a match at Program1 moves Program2 and
    // Program3 down and leaves 2147483646. A match at Program2147483647 has nothing above it to
    // move. No number past 2147483647 is ever formed.
    const Case cases[] = {
        {"a match at 1", {{"Program1", "mine"}, {"Program2", "id2"}, {"Program3", "id3"}},
         {{"Program1", "id2"}, {"Program2", "id3"}}, "2147483646"},
        {"a match at the largest number",
         {{"Program1", "id1"}, {"Program2", "id2"}, {"Program2147483647", "mine"}},
         {{"Program1", "id1"}, {"Program2", "id2"}}, "2147483646"},
        {"no match", {{"Program1", "id1"}, {"Program2147483647", "id2"}},
         {{"Program1", "id1"}, {"Program2147483647", "id2"}}, "2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        // SetupCount is set before the entries, so it is the list key's only value.
        inst.Seed(RootKey::LocalMachine, kWeb, {{"SetupCount", "2147483647"}});
        for (const auto& [key, id] : c.before)
            inst.Seed(RootKey::LocalMachine, kWeb + "\\" + key, {{"UpdateID", id}});
        inst.Control(WebControl("mine"));
        EXPECT_FALSE(inst.Run().error);
        // The list key's subkey names are read directly, so any key the run made or left outside
        // Program1 to Program3 shows up in the comparison.
        TRegistry reg(inst.registryPath);
        reg.SetRootKey(RootKey::LocalMachine);
        ASSERT_TRUE(reg.OpenKey(kWeb, false));
        Entries after;
        for (const auto& key : reg.GetKeyNames())
            after[key] = inst.Value(RootKey::LocalMachine, kWeb + "\\" + key, "UpdateID");
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(inst.Value(RootKey::LocalMachine, kWeb, "SetupCount"), c.countAfter);
    }
}

TEST(UninstallRun, RegistryValuesByRootAndChainedKeys)
{
    // StandardReg=1 switches on the step that deletes the [Registry] values.
    const std::string reg = kSigned + "StandardReg=1\n";
    struct Case {
        const char* name;
        std::string control;
        bool webFirst;
        RootKey root;         // where Software\A\v goes
    };
    // Root accepts a short name or a long name, in any case. A missing Root means the local
    // machine. An unknown name such as XYZ leaves the current root as it stands: the current user
    // at the start, and the local machine once the web-update list has been handled.
    const Case cases[] = {
        {"hklm", reg + "[Registry]\nRegCount=1\n[Reg1]\nRoot=hklm\nKey=\\Software\\A\nTitle=v\n", false,
         RootKey::LocalMachine},
        {"long name", reg + "[Registry]\nRegCount=1\n[Reg1]\nRoot=HKEY_LOCAL_MACHINE\nKey=\\Software\\A\nTitle=v\n",
         false, RootKey::LocalMachine},
        {"hkcu", reg + "[Registry]\nRegCount=1\n[Reg1]\nRoot=HKCU\nKey=\\Software\\A\nTitle=v\n", false,
         RootKey::CurrentUser},
        {"missing root", reg + "[Registry]\nRegCount=1\n[Reg1]\nKey=\\Software\\A\nTitle=v\n", false,
         RootKey::LocalMachine},
        {"XYZ keeps the user root", reg + "[Registry]\nRegCount=1\n[Reg1]\nRoot=XYZ\nKey=\\Software\\A\nTitle=v\n",
         false, RootKey::CurrentUser},
        {"XYZ after the web list", reg + "UpdateFromTheWeb=1\n[Registry]\nRegCount=1\n[Reg1]\nRoot=XYZ\nKey=\\Software\\A\nTitle=v\n",
         true, RootKey::LocalMachine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        // Both roots get the same key holding v and keep, so the test can show that only v goes,
        // and only under the root that was chosen.
        for (RootKey root : {RootKey::CurrentUser, RootKey::LocalMachine})
            inst.Seed(root, "\\Software\\A", {{"v", "1"}, {"keep", "1"}});
        inst.Control(c.control);
        EXPECT_FALSE(inst.Run().error);
        // The other root must keep its v; this shows the value went under one root only.
        const RootKey other = c.root == RootKey::LocalMachine ? RootKey::CurrentUser : RootKey::LocalMachine;
        EXPECT_EQ(inst.Value(c.root, "\\Software\\A", "v"), "(none)");
        EXPECT_EQ(inst.Value(c.root, "\\Software\\A", "keep"), "1");
        EXPECT_EQ(inst.Value(other, "\\Software\\A", "v"), "1");
        // Every case ends its trace with "clear", recorded after the registry work.
        EXPECT_EQ(inst.sink.trace.back(), "clear");
    }
}

TEST(UninstallRun, RelativeKeysChainAndMissingKeysAreNeitherCreatedNorStoodInFor)
{
    Installation inst;
    // Each key holds v3, so the test can see whether the missing key's value is looked for in the
    // key that is still open.
    inst.Seed(RootKey::CurrentUser, "\\Software\\A\\B", {{"v2", "1"}, {"v3", "1"}});
    inst.Seed(RootKey::CurrentUser, "\\Software\\A", {{"v1", "1"}, {"v3", "1"}});
    // Keys without a leading backslash are relative to the key that is open. Reg1 opens
    // \Software\A from the root, and Reg2 goes on to \Software\A\B. Reg3 names
    // \Software\A\B\Missing, which does not exist.
    inst.Control(kSigned + "StandardReg=1\n[Registry]\nRegCount=3\n"
                           "[Reg1]\nRoot=HKCU\nKey=Software\\A\nTitle=v1\n"
                           "[Reg2]\nRoot=HKCU\nKey=B\nTitle=v2\n"
                           "[Reg3]\nRoot=HKCU\nKey=Missing\nTitle=v3\n");
    EXPECT_FALSE(inst.Run().error);
    EXPECT_EQ(inst.Value(RootKey::CurrentUser, "\\Software\\A", "v1"), "(none)");
    EXPECT_EQ(inst.Value(RootKey::CurrentUser, "\\Software\\A\\B", "v2"), "(none)");
    // The missing key is not made, and the key still open keeps its value.
    EXPECT_FALSE(inst.KeyExists(RootKey::CurrentUser, "\\Software\\A\\B\\Missing"));
    // Neither the key left open by Reg2 nor its parent loses v3.
    EXPECT_EQ(inst.Value(RootKey::CurrentUser, "\\Software\\A\\B", "v3"), "1");
    EXPECT_EQ(inst.Value(RootKey::CurrentUser, "\\Software\\A", "v3"), "1");
}

TEST(UninstallRun, ProgramSettingsAndUninstallEntry)
{
    // Prefix under which each program's uninstall entry is a subkey named after AppName.
    const std::string uninstall = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    struct Case {
        const char* name;
        std::string settings;
        std::vector<std::string> gone;
        std::vector<std::string> kept;
    };
    // Named settings delete \Software\Company\AppName with every version below it, and delete the
    // uninstall entry named AppName; the company key stays. Missing settings all take the value 1.
    // A blank company spares the program key, a blank name or a backslash spares everything, and a
    // blank version still removes the uninstall entry.
    const Case cases[] = {
        {"named", "AppName=Plan\nVersion=1.1\nCompany=quorran\n",
         {"\\Software\\quorran\\Plan", uninstall + "Plan"},
         {"\\Software\\quorran", "\\Software\\quorran\\Other", uninstall + "Other", "\\Software\\1"}},
        {"all missing: the defaults 1", "",
         {"\\Software\\1\\1", uninstall + "1"},
         {"\\Software\\1", "\\Software\\quorran\\Plan", uninstall + "Plan"}},
        {"blank company", "AppName=Plan\nVersion=1.1\nCompany=\n",
         {uninstall + "Plan"},
         {"\\Software\\quorran\\Plan", "\\Software\\quorran\\Other", "\\Software\\1\\1"}},
        {"blank name", "AppName=\nVersion=1.1\nCompany=quorran\n",
         {},
         {"\\Software\\quorran\\Plan", "\\Software\\quorran\\Other", uninstall + "Plan", uninstall + "Other"}},
        {"name with a backslash", "AppName=\\\nVersion=1.1\nCompany=quorran\n",
         {},
         {"\\Software\\quorran\\Other", uninstall + "Other"}},
        {"blank version", "AppName=Plan\nVersion= \nCompany=quorran\n",
         {uninstall + "Plan"},
         {"\\Software\\quorran\\Plan\\1.1", "\\Software\\quorran\\Other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        // Plan has two versions, so the named case shows that the whole program key goes and not
        // just the listed version.
        inst.Seed(RootKey::LocalMachine, "\\Software\\quorran\\Plan\\1.1", {{"Company", "q"}, {"Name", "n"}});
        inst.Seed(RootKey::LocalMachine, "\\Software\\quorran\\Plan\\1.0");
        inst.Seed(RootKey::LocalMachine, "\\Software\\quorran\\Other\\2.0");
        inst.Seed(RootKey::LocalMachine, "\\Software\\1\\1\\1");
        for (const char* app : {"Plan", "Other", "1"})
            inst.Seed(RootKey::LocalMachine, uninstall + app, {{"DisplayName", app}, {"UninstallString", "x"}});
        // This control text does not start with kSigned; [Settings] carries only the settings of
        // each case.
        inst.Control("[Settings]\nStandardReg=1\n" + c.settings);
        EXPECT_FALSE(inst.Run().error);
        for (const auto& k : c.gone)
            EXPECT_FALSE(inst.KeyExists(RootKey::LocalMachine, k)) << k;
        for (const auto& k : c.kept)
            EXPECT_TRUE(inst.KeyExists(RootKey::LocalMachine, k)) << k;
    }
    Installation fresh;
    fresh.Control("[Settings]\nStandardReg=1\n");
    fresh.Run();
    // With no registry database beforehand, the run does not create one.
    EXPECT_FALSE(fs::exists(fresh.registryPath));   // nothing was there: nothing is made
}

TEST(UninstallRun, AConversionErrorEndsTheRunWhereItHappens)
{
    Installation inst;
    inst.File("Programme/Plan/a.txt");
    // FileCount=0 still deletes File0, and then ExtraCount is not a number.
    inst.Control(kSigned + "[Files]\nFileCount=0\nFile0=C:\\Programme\\Plan\\a.txt\n[ExtraFiles]\nExtraCount=zwei\n");
    const RunResult r = inst.Run();
    // The conversion error stops the run: it does not finish, the file deleted before the error
    // stays deleted, and the control file is kept.
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.error, "'zwei' ist kein gültiger Integerwert");
    EXPECT_FALSE(inst.Exists("Programme/Plan/a.txt"));
    EXPECT_TRUE(fs::exists(inst.control));
    // No phase after the files is reported, so the run ended before the extra files began.
    EXPECT_EQ(inst.sink.trace.back(), "item Datei a.txtwird gelöscht... @100");
}

// A registry database that cannot be read is reported where the run first
// needs it, and the run ends there as after any registry error.
TEST(UninstallRun, ADamagedRegistryEndsTheRunWhereItIsNeeded)
{
    struct Case {
        const char* settings;
        bool error;
    };
    // The registry is opened only when the web-update list or the registry values are to be
    // handled. Without either, the damaged file is never read.
    const Case cases[] = {
        {"UpdateFromTheWeb=1\n", true},
        {"StandardReg=1\n", true},
        {"", false},   // the registry is not needed: nothing to report
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Installation inst;
        inst.File("Programme/Plan/a.txt");
        // A byte pattern that SQLite does not accept as a database.
        const std::string junk(700, '\x5a');
        tolv::test::WriteBytes(inst.registryPath, junk);
        inst.Control(kSigned + c.settings + "[Files]\nFileCount=0\nFile0=C:\\Programme\\Plan\\a.txt\n");
        const RunResult r = inst.Run();
        // The files phase comes before any registry work, so a.txt is deleted in every case.
        EXPECT_FALSE(inst.Exists("Programme/Plan/a.txt"));
        EXPECT_EQ(r.finished, !c.error);
        EXPECT_EQ(fs::exists(inst.control), c.error);
        if (c.error) {
            // The message names the database path, followed by SQLite's own error text.
            EXPECT_EQ(r.error, "Die Registry-Datenbank " + inst.registryPath +
                                   " kann nicht gelesen werden: file is not a database");
        } else {
            EXPECT_FALSE(r.error);
        }
        // Failing to read the database does not change or replace the file.
        EXPECT_TRUE(tolv::test::ReadBytes(inst.registryPath) == junk);
    }
}

TEST(UninstallRun, AnErrorAmongTheListedFoldersStillEndsTheRun)
{
    Installation inst;
    fs::create_directories(inst.c / "Programme/Plan/Pics");
    fs::create_directories(inst.c / "Extra");
    // DirCount is not a number, while MainDir and ProgramPath still name folders to remove.
    inst.Control(kSigned + "[ExtraDir]\nDirCount=x\nDir1=C:\\Programme\\Plan\\Pics\\\n"
                           "[Directories]\nMainDir=C:\\Programme\\Plan\\Pics\n[ProgramPath]\nPath=C:\\Extra\\\n");
    const RunResult r = inst.Run();
    // Unlike a conversion error among the extra files, this error is reported while the run still
    // finishes: both folders go and the control file is removed.
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.error, "'x' ist kein gültiger Integerwert");
    EXPECT_FALSE(inst.Exists("Programme/Plan/Pics"));
    EXPECT_FALSE(inst.Exists("Extra"));
    EXPECT_FALSE(fs::exists(inst.control));
}

TEST(UninstallRun, HostileEntriesAreSkippedAndEveryCanarySurvives)
{
    Installation inst;
    // Files outside the scratch drive with known content; each must read "canary" after the run.
    inst.File((inst.outside / "x").string(), "canary");
    inst.File((inst.outside / "secret.txt").string(), "canary");
    inst.File("Programme/Plan/user.txt", "canary");
    inst.File("Programme/Plan/prog.bin");
    // Through this symlink, a path inside the installation folder leads to the outside folder.
    fs::create_directory_symlink(inst.outside, inst.c / "Programme/Plan/out");
    // Relative names would be looked up where the program runs: a canary there too.
    const fs::path cwd = fs::current_path();
    // The working directory becomes the outside folder, so a relative path would land among the
    // canaries.
    fs::current_path(inst.outside);
    inst.File((inst.outside / "0").string(), "canary");
    inst.File((inst.outside / "x.txt").string(), "canary");
    // Among the files, File0 climbs out of C:, File1 names another drive, File2 is a network path,
    // File3 is relative, File4 is missing and File5 goes through the symlink. Only File6 is a real
    // installation file. The folder list names the drive root and the symlinked folder.
    inst.Control(kSigned +
                 "[Files]\nFileCount=6\nFile0=C:\\..\\outside\\x\nFile1=D:\\x\nFile2=\\\\server\\share\\x\n"
                 "File3=x.txt\nFile5=C:\\Programme\\Plan\\out\\secret.txt\nFile6=C:\\Programme\\Plan\\prog.bin\n"
                 "[ExtraDir]\nDirCount=2\nDir1=C:\\\nDir2=C:\\Programme\\Plan\\out\\\n"
                 "[Directories]\nMainDir=C:\\Programme\\Plan\\\n");
    const RunResult r = inst.Run();
    // The working directory is restored before any assertion can end the test, so later tests run
    // from where they started.
    fs::current_path(cwd);
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.error);
    EXPECT_FALSE(inst.Exists("Programme/Plan/prog.bin"));
    for (const char* name : {"x", "secret.txt", "0", "x.txt"})
        EXPECT_EQ(tolv::test::ReadBytes((inst.outside / name).string()), "canary") << name;
    // MainDir still holds user.txt, so it and its contents are left in place.
    EXPECT_EQ(tolv::test::ReadBytes((inst.c / "Programme/Plan/user.txt").string()), "canary");
    EXPECT_TRUE(fs::is_symlink(inst.c / "Programme/Plan/out"));
    // The symlink is not followed or removed, and the drive root survives Dir1=C:\.
    EXPECT_TRUE(fs::is_directory(inst.c));
}

TEST(UninstallRun, TheProgramsOwnFileIsLeftForTheFinishPage)
{
    Installation inst;
    inst.File("Programme/Plan/Uninstall");
    inst.File("Programme/Plan/other.bin");
    // The control file lists the program's own file in other case, as UNINSTALL; it is still
    // matched against the path passed to Run.
    inst.Control(kSigned + "[Files]\nFileCount=1\nFile0=C:\\Programme\\Plan\\UNINSTALL\n"
                           "File1=C:\\Programme\\Plan\\other.bin\n[Directories]\nMainDir=C:\\Programme\\Plan\\\n");
    // The path of the uninstaller's own file is passed in, so that file is skipped while the
    // others are deleted.
    const RunResult r = inst.Run((inst.c / "Programme/Plan/Uninstall").string());
    EXPECT_TRUE(inst.Exists("Programme/Plan/Uninstall"));
    EXPECT_FALSE(inst.Exists("Programme/Plan/other.bin"));
    // installDirs holds only MainDir; it is what DeleteOwnFile uses below.
    ASSERT_EQ(r.installDirs.size(), 1u);

    // Outside the installation's folders it stays; inside it goes.
    inst.File((inst.outside / "Uninstall").string());
    // DeleteOwnFile returns false and leaves the file when it lies outside every installation
    // folder, and also when the folder list is empty. It deletes the file and returns true only
    // when the file lies inside one of those folders.
    EXPECT_FALSE(DeleteOwnFile((inst.outside / "Uninstall").string(), r.installDirs, inst.drives));
    EXPECT_TRUE(fs::exists(inst.outside / "Uninstall"));
    EXPECT_FALSE(DeleteOwnFile((inst.outside / "Uninstall").string(), {}, inst.drives));
    EXPECT_TRUE(DeleteOwnFile((inst.c / "Programme/Plan/Uninstall").string(), r.installDirs, inst.drives));
    EXPECT_FALSE(inst.Exists("Programme/Plan/Uninstall"));
}

// A registry error while the list changes undoes the whole change: the
// list stays as it was, and the run ends there. The store refuses as a full
// disk would, at the first move or at the new count, after every move.
TEST(UninstallRun, AFailedChangeLeavesTheWebUpdateListWhole)
{
    struct Case {
        const char* name;
        // SQL run on the database file before the run, installing a trigger that aborts one write.
        const char* refusal;   // a trigger of the store's file
        std::string error;
    };
    // The first trigger refuses the new key row whose lowercase name is program2, which the error
    // shows being created while entries move. The second refuses the change of SetupCount after
    // the moves.
    const Case cases[] = {
        {"the first move", "CREATE TRIGGER refuse BEFORE INSERT ON keys WHEN NEW.folded = 'program2' "
                           "BEGIN SELECT RAISE(ABORT, 'voll'); END",
         "Erzeugung von Schlüssel \\Software\\quorran\\Pakoreth_UPD_WEB\\Program2 misslungen"},
        {"the new count", "CREATE TRIGGER refuse BEFORE UPDATE ON vals WHEN NEW.folded = 'setupcount' "
                          "BEGIN SELECT RAISE(ABORT, 'voll'); END",
         "Konnte Daten für 'SetupCount' nicht setzen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        SeedWebList(inst);
        inst.Seed(RootKey::CurrentUser, "\\Software\\Plan", {{"v", "1"}});
        // The trigger is written straight into the store's SQLite file, then closed before the run
        // opens it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(inst.registryPath.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.refusal, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Removing id1 needs every later entry to move. The HKCU value step comes after the list,
        // so its value shows whether the run went on.
        inst.Control(kSigned + "UpdateFromTheWeb=1\nStandardReg=1\n[UpdateFromTheWeb]\nProgramID=id1\n"
                               "[Registry]\nRegCount=1\n[Reg1]\nRoot=HKCU\nKey=\\Software\\Plan\nTitle=v\n");
        const RunResult r = inst.Run();
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(r.error, c.error);
        // Every entry keeps its UpdateID and its Opt subkey: nothing of the partial moves remains.
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(inst.Value(RootKey::LocalMachine, Prog(i), "UpdateID"), "id" + std::to_string(i));
            EXPECT_EQ(inst.Value(RootKey::LocalMachine, Prog(i) + "\\Opt", "n"), std::to_string(i));
        }
        EXPECT_EQ(inst.Value(RootKey::LocalMachine, kWeb, "SetupCount"), "3");
        EXPECT_EQ(inst.Value(RootKey::CurrentUser, "\\Software\\Plan", "v"), "1");   // the steps after it are not done
        EXPECT_TRUE(fs::exists(inst.control));
    }
}

// Counts far above the entries there: the entries there are deleted and
// shown at the positions their numbers give; a number without an entry
// shows nothing, as it deletes nothing.
TEST(UninstallRun, CountsFarAboveTheEntriesVisitOnlyThoseThere)
{
    Installation inst;
    for (const char* f : {"a.txt", "b.txt", "c.txt", "X/x.dll", "Links/l.lnk"})
        inst.File(f);
    // An empty folder named only by Dir2147483647, the largest number the count allows.
    fs::create_directories(inst.c / "Empty");
    inst.Control(kSigned +
                 "[Files]\nFileCount=2147483647\nFile0=C:\\a.txt\nFile7=C:\\b.txt\nFile2147483647=C:\\c.txt\n"
                 "[ExtraFiles]\nExtraCount=2147483647\nExFile1073741824=C:\\X\\x.dll\n"
                 "[Links]\nLinkCount=1000\n[Link500]\nPath=C:\\Links\\l.lnk\n"
                 "[ExtraDir]\nDirCount=2147483647\nDir2147483647=C:\\Empty\\\n");
    const RunResult r = inst.Run();
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(inst.sink.trace, (std::vector<std::string>{
                                   "phase Dateien werden gelöscht...",
                                   "item Datei a.txtwird gelöscht... @0",
                                   "item Datei b.txtwird gelöscht... @0",
                                   "item Datei c.txtwird gelöscht... @100",
                                   "phase Extra-Dateien werden gelöscht...",
                                   "item Datei x.dllwird gelöscht... @50",
                                   "phase Verknüpfungen werden gelöscht...",
                                   "item Verknüpfung l.lnkwird gelöscht... @50",
                               }));
    // X goes as the collected folder of x.dll, and Empty goes through the folder list.
    for (const char* gone : {"a.txt", "b.txt", "c.txt", "X", "Links/l.lnk", "Empty"})
        EXPECT_FALSE(inst.Exists(gone)) << gone;
}

// Missing Reg sections read as their defaults: Root missing (the local
// machine), Key "HKLM" relative to the key still open. However many there
// are, a relative key after them goes on from where they left it.
TEST(UninstallRun, MissingRegSectionsMoveTheOpenKeyAsTheirDefaultsSay)
{
    // Builds a path of n "\HKLM" levels; for example, hklm(2) is \HKLM\HKLM.
    const auto hklm = [](int times) {
        std::string path;
        for (int k = 0; k < times; ++k)
            path += "\\HKLM";
        return path;
    };
    // Where Reg10 lands after Reg1 opens \Software\A: the eight missing sections Reg2 to Reg9 each
    // go one level down into HKLM, and B follows.
    const std::string eightDeep = "\\Software\\A" + hklm(8) + "\\B";
    using Keys = std::vector<std::pair<RootKey, std::string>>;   // where the value v was
    struct Case {
        const char* name;
        std::string regs;
        Keys gone, kept;
    };
    const std::string first = "[Reg1]\nRoot=HKLM\nKey=\\Software\\A\nTitle=v\n";
    // A key lies at most 512 levels below its root. \Software\A is 2 levels deep. With
    // RegCount=511, the 509 missing sections Reg2 to Reg510 reach 511, so B lands at 512 and its
    // value goes. With RegCount=512, there are 510 missing sections, B would lie at 513, and
    // nothing below \Software\A goes. A root named in Reg10, or a change of root by the missing
    // sections, starts the relative key from that root.
    const Case cases[] = {
        {"eight missing, then a relative key", "RegCount=10\n" + first + "[Reg10]\nKey=B\nTitle=v\n",
         {{RootKey::LocalMachine, "\\Software\\A"}, {RootKey::LocalMachine, eightDeep}},
         {{RootKey::LocalMachine, "\\Software\\A\\B"}, {RootKey::CurrentUser, "\\B"}}},
        {"then a key on a root of its own", "RegCount=10\n" + first + "[Reg10]\nRoot=HKCU\nKey=B\nTitle=v\n",
         {{RootKey::LocalMachine, "\\Software\\A"}, {RootKey::CurrentUser, "\\B"}},
         {{RootKey::LocalMachine, "\\Software\\A\\B"}, {RootKey::LocalMachine, eightDeep}}},
        {"more than any key is deep", "RegCount=2147483647\n" + first + "[Reg2147483647]\nKey=B\nTitle=v\n",
         {{RootKey::LocalMachine, "\\Software\\A"}},
         {{RootKey::LocalMachine, "\\Software\\A\\B"}, {RootKey::LocalMachine, eightDeep},
          {RootKey::CurrentUser, "\\B"}}},
        // A key lies at most 512 below its root: \Software\A and 509 more, then B.
        {"a relative key at the deepest a key lies", "RegCount=511\n" + first + "[Reg511]\nKey=B\nTitle=v\n",
         {{RootKey::LocalMachine, "\\Software\\A"}, {RootKey::LocalMachine, "\\Software\\A" + hklm(509) + "\\B"}},
         {{RootKey::LocalMachine, "\\Software\\A" + hklm(510)}}},
        {"one more missing: the relative key would lie deeper, and nothing goes",
         "RegCount=512\n" + first + "[Reg512]\nKey=B\nTitle=v\n",
         {{RootKey::LocalMachine, "\\Software\\A"}},
         {{RootKey::LocalMachine, "\\Software\\A" + hklm(509) + "\\B"},
          {RootKey::LocalMachine, "\\Software\\A" + hklm(510)}}},
        {"after a section on another root, from the machine's root",
         "RegCount=10\n[Reg1]\nRoot=HKCU\nKey=\\Software\\A\nTitle=v\n[Reg10]\nKey=B\nTitle=v\n",
         {{RootKey::CurrentUser, "\\Software\\A"}, {RootKey::LocalMachine, hklm(8) + "\\B"}},
         {{RootKey::LocalMachine, eightDeep}, {RootKey::CurrentUser, hklm(8) + "\\B"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        // Every key listed in either set gets v=1, so the kept set shows which keys the run must
        // not touch.
        for (const Keys* keys : {&c.gone, &c.kept})
            for (const auto& [root, key] : *keys)
                inst.Seed(root, key, {{"v", "1"}});
        inst.Control(kSigned + "StandardReg=1\n[Registry]\n" + c.regs);
        EXPECT_FALSE(inst.Run().error);
        // A deleted value reads back as "(none)".
        for (const auto& [root, key] : c.gone)
            EXPECT_EQ(inst.Value(root, key, "v"), "(none)") << key;
        for (const auto& [root, key] : c.kept)
            EXPECT_EQ(inst.Value(root, key, "v"), "1") << key;
    }
}
