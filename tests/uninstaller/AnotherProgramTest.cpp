// Another program at work while the run goes on: it changes the control
// file or its folder. The run is held at a point of its own (ScopedRunHook)
// while the other acts.
#include "RunSupport.h"

#include <functional>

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
