// For the caption test on a private X server: Tolvplan's windows, named as
// the program names itself, shown side by side. Writes one line per window,
// its X window id and the caption it should carry, then "shown", and ends
// when its standard input closes. Arguments: the program folder (with the
// pictures) and a work folder.
#include "editor/Unit1.h"
#include "editor/Unit1App.h"
#include "editor/Unit2.h"
#include "editor/Unit3.h"
#include "platform/Dialogs.h"
#include "platform/FakePrinter.h"
#include "platform/QtPrintDialogs.h"
#include "printing/PSWindow.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    tolv::TApplication app(argc, argv);
    tolv::NameToDesktop();
    tolv::SetApplicationTitle("Tolvaria Feldwerker");
    if (argc < 3)
        return 2;
    plat::FakePrinter printer;
    const plat::ScopedPrinter installed(printer);

    tolv::TAboutBox about;
    about.Timer1->stop();   // stays up, not hidden after its 1.6 s
    tolv::StartOptions options;
    options.ProgramDir = argv[1];
    options.Args = {argv[2]};
    tolv::TForm1 form(options);
    tolv::TForm3 form3(form.State(), form.ProfileRecord(), options.ProgramDir, &form);
    printing::TPreviewForm preview(*form.PreviewWindow1, nullptr);
    preview.setWindowTitle(QString::fromStdString(form.PreviewWindow1->Caption()));
    preview.resize(400, 300);   // the component sizes it only when it runs it
    plat::PrintDialogRequest printRequest;
    printRequest.printers = {"PDF-Datei"};
    printRequest.printer = 0;
    plat::PrintWindow print(printRequest);
    plat::PrinterSetupRequest setupRequest;
    setupRequest.printers = {"PDF-Datei"};
    setupRequest.printer = 0;
    plat::PrinterSetupWindow setup(setupRequest);
    QMessageBox box(QMessageBox::Critical, "Fehler", "Datei kann nicht beschrieben werden !");

    const std::vector<std::pair<QWidget*, std::string>> windows = {
        {&form, "Tolvaria Feldwerker"}, {&about, "About: Tolvaria Feldwerker"},
        {&form3, "Druckeinstellungen"}, {&preview, form.PreviewWindow1->Caption()},
        {&print, "Drucken"},            {&setup, "Druckereinrichtung"},
        {&box, "Fehler"},
    };
    int x = 0;
    for (const auto& [w, caption] : windows) {
        w->move(x, 0);
        x += 40;
        w->show();
    }
    QElapsedTimer clock;
    clock.start();
    auto allExposed = [&] {
        for (const auto& [w, caption] : windows)
            if (!w->windowHandle() || !w->windowHandle()->isExposed())
                return false;
        return true;
    };
    while (!allExposed() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    for (const auto& [w, caption] : windows)
        std::printf("%llu\t%s\n", static_cast<unsigned long long>(w->winId()), caption.c_str());
    std::puts("shown");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
