// The start-up check of the control file and the captions it fills.
#include "RunSupport.h"

#include "uninstaller/ControlFile.h"

#include "platform/IniFile.h"

#include <functional>

using namespace uninst;
using namespace uninst::test;

// Each case writes its own text as the control file and checks both the start-up verdict and the
// installation name that the check builds from it.
TEST(ControlFile, SignatureAndNameOfTheInstallation)
{
    struct Case {
        const char* name;
        std::string text;
        StartCheck check;
        std::string installation;
    };
    // Section and key names match without regard to case, and blanks around the value are dropped.
    // The signature itself must match with the same case, though. With neither AppName nor Version
    // present the name comes out as "%s 2.0", and a failed check leaves the name empty.
    const Case cases[] = {
        {"exact", kSigned + "AppName=Plan\nVersion=1.1\n", StartCheck::Ok, "Plan 1.1"},
        {"defaults", kSigned, StartCheck::Ok, "%s 2.0"},
        {"surrounding blanks", "[settings]\nsignature =  #$Morvelin_Pakoreth$#  \n", StartCheck::Ok, "%s 2.0"},
        {"case differs", "[Settings]\nSignature=#$morvelin_pakoreth$#\n", StartCheck::BadSignature, ""},
        {"missing", "[Settings]\nAppName=Plan\n", StartCheck::BadSignature, ""},
        {"empty file", "", StartCheck::BadSignature, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Installation for each case, so no control file from an earlier case is still
        // there to be read.
        Installation inst;
        inst.Control(c.text);
        const StartInfo info = CheckControlFile(ControlFile::Read(inst.control));
        EXPECT_EQ(info.check, c.check);
        EXPECT_EQ(info.name, c.installation);
    }
    // NotFound, not BadSignature, covers three ways of having no file to read: an Installation
    // whose control file was never written, an empty path, and a path naming a folder.
    Installation inst;
    EXPECT_EQ(CheckControlFile(ControlFile::Read(inst.control)).check, StartCheck::NotFound);
    EXPECT_EQ(CheckControlFile(ControlFile::Read("")).check, StartCheck::NotFound);
    EXPECT_EQ(CheckControlFile(ControlFile::Read(inst.c.string())).check, StartCheck::NotFound);   // a folder
}

// The first argument is resolved against the given folder with ".." folded, so "../x" from /home/u
// becomes /home/x. Later arguments are ignored and an absolute argument stays as it is. No
// argument, or an empty one, gives an empty path.
TEST(ControlFile, TheArgumentIsMadeAbsoluteOnce)
{
    EXPECT_EQ(ControlFilePath({"sub/Uninstall.inf"}, "/home/u"), "/home/u/sub/Uninstall.inf");
    EXPECT_EQ(ControlFilePath({"../x/Uninstall.inf", "more"}, "/home/u"), "/home/x/Uninstall.inf");
    EXPECT_EQ(ControlFilePath({"/opt/Uninstall.inf"}, "/home/u"), "/opt/Uninstall.inf");
    EXPECT_EQ(ControlFilePath({}, "/home/u"), "");
    EXPECT_EQ(ControlFilePath({""}, "/home/u"), "");
}

// The name is put in place of %s as plain text, so percent signs inside the name are never read as
// further directives. A template without %s comes back unchanged.
TEST(ControlFile, CaptionsTakeTheNameLiterally)
{
    EXPECT_EQ(FormatCaption("Wollen Sie %s deinstallieren?", "Plan 1.1"), "Wollen Sie Plan 1.1 deinstallieren?");
    EXPECT_EQ(FormatCaption("für %s", "%s %d %n 100%"), "für %s %d %n 100%");
    EXPECT_EQ(FormatCaption("ohne", "Plan"), "ohne");
}

// Decimal with a sign and 0x hexadecimal are accepted. Letters, empty text, fractions and values
// beyond the integer range all throw EConvertError, whose message quotes the input.
TEST(ControlFile, CountsAreIntegersOrAConversionError)
{
    EXPECT_EQ(StrToInt("12"), 12);
    EXPECT_EQ(StrToInt("-3"), -3);
    EXPECT_EQ(StrToInt("0x10"), 16);
    for (const char* bad : {"x", "", "1.5", "99999999999"}) {
        SCOPED_TRACE(bad);
        try {
            StrToInt(bad);
            // Reached only when StrToInt returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' ist kein gültiger Integerwert");
        }
    }
}

namespace {

// Every kind of read the check and the run make, as text, for comparing.
std::vector<std::string> Answers(const auto& ini)
{
    std::vector<std::string> out;
    // The keys mix case, blanks around names, a missing section, an empty key and an empty
    // section. Both readers are therefore compared on lookups that miss as well as on those that
    // hit.
    const std::pair<const char*, const char*> keys[] = {
        {"Settings", "Signature"}, {"settings", "APPNAME"}, {" Settings ", " Version "}, {"Settings", "Company"},
        {"Settings", "UpdateFromTheWeb"}, {"Files", "FileCount"}, {"Files", "File0"}, {"files", "file1"},
        {"Files", "File2"}, {"Link1", "Path"}, {"Missing", "Key"}, {"Settings", ""}, {"", "Key"},
    };
    for (const auto& [section, key] : keys) {
        // Every read carries its own default ("<def>", -7, false), so a reader that misses a
        // value, or parses it differently, yields a differing line.
        out.push_back(std::string(section) + "/" + key + "=" + ini.ReadString(section, key, "<def>") + " int " +
                      std::to_string(ini.ReadInteger(section, key, -7)) + " bool " +
                      std::to_string(ini.ReadBool(section, key, false)) + " exists " +
                      std::to_string(ini.ValueExists(section, key)));
    }
    // "FILES" and "Missing" check that sections are listed without regard to case and that a
    // missing section lists no keys.
    for (const char* section : {"Settings", "FILES", "Link1", "Missing"}) {
        std::string keysOf = std::string(section) + (ini.SectionExists(section) ? " [x]" : " [ ]");
        for (const auto& k : ini.ReadSection(section))
            keysOf += " " + k;
        out.push_back(keysOf);
    }
    std::string sections = "sections";
    for (const auto& s : ini.ReadSections())
        sections += " " + s;
    out.push_back(sections);
    return out;
}

} // namespace

// The copy made at start answers every read as the file did when it was
// read, whatever becomes of the file afterwards.
TEST(ControlFile, TheCopyAnswersAsTheFileDidWhenItWasRead)
{
    const std::string longValue(3000, 'v');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The byte strings are written raw, including CRLF, Windows-1252, both byte-order marks and
    // UTF-16. The UTF-16 literal is split before the 3 so that \0 and 3 are not read as one octal
    // escape. Its length of 44 is given because its zeros would end a C string.
    const Case cases[] = {
        {"plain", kSigned + "AppName=Plan\r\nVersion=1.1\r\n[Files]\r\nFileCount=2\r\nFile0=C:\\a\r\n"},
        {"case of names", "[SETTINGS]\nSIGNATURE=#$Morvelin_Pakoreth$#\n[fIlEs]\nfile0=C:\\A\nFILE1=C:\\B\n"},
        {"duplicate keys and sections", "[Files]\nFile0=first\nfile0=second\n[Settings]\nAppName=Erst\n"
                                        "[files]\nFile1=later section\n[Settings]\nVersion=2\n"},
        {"blanks, comments and lines without =", "  [ Settings ]  \n ; Signature=commented\n"
                                                 "\tAppName \t=  Plan mit Blanks  \nkein Schluessel\n=leer\n"
                                                 "UpdateFromTheWeb = 0x10\n[Files]\nFileCount= 12 \n"},
        {"missing sections and an empty file", ""},
        {"a value beyond 2047 characters", "[Settings]\nAppName=" + longValue + "\nVersion=x" + longValue + "\n"},
        {"Windows-1252 bytes", "[Settings]\nAppName=Pl\xe4ne f\xfcr \x80\nCompany=Gr\xfc\xdf" "e\n"
                               "[Files]\nFile0=C:\\\xc4rger\\x.txt\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[Settings]\nAppName=Pl\xc3\xa4ne\n"},
        {"UTF-16 with its mark", std::string("\xFF\xFE[\0S\0e\0t\0t\0i\0n\0g\0s\0]\0\n\0V\0e\0r\0s\0i\0o\0n\0=\0" "3\0\n\0", 44)},
        {"a missing line end and a lone CR", "[Link1]\r\nPath=C:\\x.lnk\r[Settings]\nVersion=9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        tolv::test::WriteBytes(inst.control, c.bytes);
        // The reference answers come from reading the file directly, before the copy exists.
        const std::vector<std::string> fromFile = Answers(plat::IniFile(inst.control));
        const ControlFile copy = ControlFile::Read(inst.control);
        // ASSERT stops the case here, since comparing answers from a copy that found nothing would
        // say nothing.
        ASSERT_TRUE(copy.Found());
        EXPECT_EQ(Answers(copy.Ini()), fromFile);
        // Changed after it was read: the copy still answers as before.
        tolv::test::WriteBytes(inst.control, "[Settings]\nAppName=Andere\n[Files]\nFile0=C:\\andere\n");
        // The rewrite changes AppName and File0 and drops Signature, so any answer still served
        // from the file would differ from the reference.
        EXPECT_EQ(Answers(copy.Ini()), fromFile);
        fs::remove(inst.control);
        EXPECT_EQ(Answers(copy.Ini()), fromFile);
    }
}

// At the end of the run the control file goes: the entry that was read,
// from the folder it was read in, and nothing that took its place.
TEST(ControlFile, OnlyTheEntryThatWasReadIsDeleted)
{
    // meanwhile runs between reading the control file and deleting it. It stands for whatever
    // another program does to the file or its folder in that time.
    struct Case {
        const char* name;
        std::function<void(Installation&, const fs::path& other)> meanwhile;
        bool deleted;
        std::vector<std::string> kept;   // below the sandbox, with the text "other"
    };
    const auto plan = [](Installation& i) { return fs::path(i.control).parent_path(); };
    const Case cases[] = {
        {"unchanged", [](Installation&, const fs::path&) {}, true, {}},
        {"changed in place", [](Installation& i, const fs::path&) { tolv::test::WriteBytes(i.control, "[x]\n"); },
         true, {}},
        {"replaced by another file",
         [](Installation& i, const fs::path& other) { fs::rename(other / "Uninstall.inf", i.control); }, false,
         {"c/Programme/Plan/Uninstall.inf"}},
        {"deleted", [](Installation& i, const fs::path&) { fs::remove(i.control); }, false, {}},
        {"its folder swapped for a link to another folder",
         [plan](Installation& i, const fs::path& other) {
             fs::rename(plan(i), plan(i).string() + ".old");
             fs::create_directory_symlink(other, plan(i));
         },
         true, {"c/Other/Uninstall.inf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        // The "other" file is written before the control file, so it is already in place when
        // meanwhile moves or links it.
        const fs::path other = inst.c / "Other";
        inst.File("Other/Uninstall.inf", "other");
        inst.Control(kSigned);
        const ControlFile copy = ControlFile::Read(inst.control);
        c.meanwhile(inst, other);
        // A file renamed over the control file, or a control file already gone, makes Delete
        // report false. The replacement keeps its text.
        EXPECT_EQ(copy.Delete(), c.deleted);
        EXPECT_FALSE(fs::exists(plan(inst).string() + ".old/Uninstall.inf"));
        for (const auto& kept : c.kept)
            EXPECT_EQ(tolv::test::ReadBytes((inst.tmp.path() / kept).string()), "other") << kept;
    }
    {
        // When the control file is itself a link, the check reads through it to the signed target,
        // and Delete removes only the link.
        SCOPED_TRACE("a link as the control file goes as a link");
        Installation inst;
        inst.File("Other/Uninstall.inf", kSigned);
        fs::create_symlink(inst.c / "Other/Uninstall.inf", inst.control);
        const ControlFile copy = ControlFile::Read(inst.control);
        EXPECT_EQ(CheckControlFile(copy).check, StartCheck::Ok);
        EXPECT_TRUE(copy.Delete());
        EXPECT_FALSE(fs::exists(fs::symlink_status(inst.control)));
        EXPECT_TRUE(fs::exists(inst.c / "Other/Uninstall.inf"));
    }
}
