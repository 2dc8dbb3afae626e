#pragma once
// The control file "Uninstall.inf" as the uninstaller reads it: the start-up
// check, counts, and the name the windows' captions take.
#include "platform/IniFile.h"
#include "uninstaller/ControlPaths.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace uninst {

inline constexpr const char* kSignature = "#$Morvelin_Pakoreth$#";
inline constexpr const char* kApplicationTitle = "Pakoreth UnInstaller";

// A count that is not an integer: "'<text>' ist kein gültiger Integerwert".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int StrToInt(const std::string& text);
// The value as a signed 32-bit count; a missing key reads as `def`.
int ReadCount(const plat::IniSnapshot& ini, const std::string& section, const std::string& key,
              const std::string& def);

// The control file named by the first argument, made absolute once against
// the working directory. Empty without an argument.
std::string ControlFilePath(const std::vector<std::string>& args, const std::string& workingDir);

// The control file as it was when the program started, read once: the
// check, the captions and every step of the run read this one copy, so a
// file that another program changes, replaces or deletes meanwhile, or
// whose folder it swaps for a link, takes over nothing. The folder it was
// read from stays open, and only the entry that was read is deleted at the
// end, from that folder.
class ControlFile {
public:
    ControlFile() = default;   // nothing found
    // The file at an absolute path. Not found: no path, nothing there (a
    // link that leads nowhere included) or a folder. A file that cannot be
    // read (no regular file, too large, not permitted) is found, empty.
    static ControlFile Read(const std::string& path);

    bool Found() const { return folder_.has_value(); }
    const std::string& Path() const { return path_; }
    const plat::IniSnapshot& Ini() const { return ini_; }
    // Deletes the entry that was read (a link as a link) while its name in
    // that folder still names it; false when it is gone or was replaced.
    bool Delete() const;

private:
    std::string path_;
    std::optional<GivenFolder> folder_;
    std::uint64_t device_ = 0, inode_ = 0;   // of the entry itself
    plat::IniSnapshot ini_;
};

enum class StartCheck { NotFound, BadSignature, Ok };
struct StartInfo {
    StartCheck check = StartCheck::NotFound;
    std::string name;   // AppName + " " + Version, when the check passed
};
StartInfo CheckControlFile(const ControlFile& control);

// The caption's one "%s" replaced by the text as it is (no other format
// character of the text or the caption has any meaning).
std::string FormatCaption(const std::string& caption, const std::string& text);

inline constexpr const char* kNotFoundText =
    "Die Steuerdatei \"Uninstall.inf\" wurde nicht gefunden. Die Deinstallation kann nicht ausgeführt werden.";
inline constexpr const char* kNotFoundCaption = "Fehler beim Initialisieren";
// The line break is a carriage return alone, as in the message's first form.
inline constexpr const char* kSignatureText =
    "Der Steuerdatei \"Uninstall.inf\" fehlt die korrekte Signatur. Es handelt sich hierbei wahrscheinlich"
    "\rnicht um eine Pakoreth-Installation oder es liegt ein Versionskonflikt vor.";
inline constexpr const char* kSignatureCaption = "Fehlende Signatur";

} // namespace uninst
