// For the splash test on a private X server: the splash up, then a modal
// box of the program over it (as the fatal box of a profile that cannot be
// made opens during the start), and inside the box's loop the splash's
// fifteen ticks that would bring it to the front, given by hand so that no
// clock decides when they come. After a round trip to the server it writes
// "ticked <splash> <box> <marker>", the X window ids, and then waits in the
// box until it is ended. The marker is a small window of its own in a
// corner, for the test to find out when a window manager has dealt with
// every request made before.
#include "editor/Unit2.h"
#include "platform/Dialogs.h"
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

bool Exposed(const QWidget* w)
{
    return w && w->windowHandle() && w->windowHandle()->isExposed();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    plat::UseQtDialogs();
    tolv::TAboutBox splash;
    splash.Timer1->stop();   // the ticks are given by hand
    splash.show();
    QWidget marker;
    marker.setWindowTitle("Marke");
    marker.setGeometry(1200, 940, 40, 40);
    marker.show();
    QElapsedTimer clock;
    clock.start();
    while (!(Exposed(&splash) && Exposed(&marker)) && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    QTimer boxShown;
    QObject::connect(&boxShown, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!Exposed(box))
            return;
        boxShown.stop();
        for (int tick = 1; tick <= 15; ++tick)
            splash.Timer1Timer();
        QGuiApplication::sync();
        std::printf("ticked %llu %llu %llu\n", static_cast<unsigned long long>(splash.winId()),
                    static_cast<unsigned long long>(box->winId()),
                    static_cast<unsigned long long>(marker.winId()));
        std::fflush(stdout);
    });
    boxShown.start(20);
    plat::ShowMessage("Datei nicht erzeugbar: /probe/Tolvaria.ini", "Schwerer Fehler");
    return 0;
}
