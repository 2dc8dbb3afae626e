/*
 * The program's options are gathered from the process, and the control file is read once. The
 * program creates its three windows and ends exactly once, emitting the exit code.
 */
#include "uninstaller/widgets/UninstallApp.h"

#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "uninstaller/ControlFile.h"
#include "uninstaller/Registry.h"
#include "uninstaller/widgets/Fretig.h"
#include "uninstaller/widgets/UnInstForm.h"
#include "uninstaller/widgets/Uninstall1.h"

#include <QTimer>

#include <filesystem>

namespace uninst {

UninstallOptions UninstallOptions::FromProcess(const std::vector<std::string>& args)
{
    UninstallOptions o;
    o.args = args;
    o.workingDir = plat::CurrentDir();
    std::error_code ec;
    // If the link cannot be read, ec is set and ownFile stays empty.
    o.ownFile = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    o.drives = DriveMap::FromEnvironment();
    o.registryPath = DefaultRegistryPath();
    return o;
}

UninstallProgram::UninstallProgram(UninstallOptions options)
    : options_(std::move(options)), control_(ControlFile::Read(ControlFilePath(options_.args, options_.workingDir)))
{
    // In the order of the original start: the first is the main window.
    Welcome = std::make_unique<TWelcome>(*this);
    // Welcome comes first, and its FormShow writes into labels of UnInst and Fertig.
    UnInst = std::make_unique<TUnInst>(*this);
    Fertig = std::make_unique<TFertig>(*this);
}

UninstallProgram::~UninstallProgram() = default;

void UninstallProgram::Start()
{
    Welcome->show();
}

void UninstallProgram::End()
{
    // Later calls, e.g. from a close after an error already ended the program, emit nothing.
    if (ended_)
        return;
    ended_ = true;
    // Stops a pending tick so that no run can start after the end.
    UnInst->Timer1->stop();
    Welcome->hide();
    UnInst->hide();
    Fertig->hide();
    emit Ended(exitCode_);
}

void ShowError(const std::string& message)
{
    plat::ShowMessage(message, kApplicationTitle, plat::MsgIcon::Error, plat::MsgButtons::OK);
}

} // namespace uninst
