#include "editor/Unit1App.h"

#include "editor/board/BoardState.h"
#include "platform/Dialogs.h"

#include <stdexcept>

namespace tolv {

std::string ApplicationTitle()
{
    // Held by the platform, for the libraries without the editor too (the
    // print jobs' questions).
    return plat::ApplicationTitle();
}

void SetApplicationTitle(const std::string& title)
{
    // Not Qt's application display name: Qt would add that to every
    // window's caption ("Drucken — ..."), and the captions are the windows' own.
    plat::SetApplicationTitle(title);
}

void NameToDesktop()
{
    QCoreApplication::setApplicationName("Tolvplan");
    QGuiApplication::setDesktopFileName("tolvplan");
}

void ShowException(const std::exception_ptr& e)
{
    std::string text;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        text = ex.what();
    } catch (...) {
        text = "Unbekannter Fehler";
    }
    try {
        plat::ShowMessage(text, ApplicationTitle(), plat::MsgIcon::Error, plat::MsgButtons::OK);
    } catch (...) {
        // The box itself failed: nothing more can be shown, the program runs on.
    }
}

void ShowFault(const std::string& ProcName, int FaultNo)
{
    plat::ShowMessage(FaultText(ProcName, FaultNo), "Caution", plat::MsgIcon::Error, plat::MsgButtons::OK);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

} // namespace tolv
