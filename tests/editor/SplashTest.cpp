// The start-up splash: raised on ticks 1..15 of its timer, hidden on the 16th.
#include "editor/Unit2.h"

#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <signal.h>
#include <sys/types.h>

using namespace tolv;
using tolv::test::PrivateXServer;

TEST(Splash, TickerRaisesFifteenTimesThenHides)
{
    SplashTicker t;
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(t.Tick(), SplashTicker::Step::Raise) << i;
        EXPECT_EQ(t.Count(), i);
    }
    EXPECT_EQ(t.Tick(), SplashTicker::Step::Hide);
    EXPECT_EQ(t.Count(), 15);
}

TEST(Splash, BoxLayoutAndTexts)
{
    test::EnsureApplication();
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QString("About: Tolvaria Feldwerker"));
    EXPECT_EQ(box.size(), QSize(369, 359));
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box.Image1->geometry(), QRect(0, 0, 369, 359));
    EXPECT_FALSE(box.Image1->pixmap().isNull());
    EXPECT_EQ(box.OKButton->text(), QString("OK"));
    EXPECT_EQ(box.OKButton->geometry(), QRect(0, 324, 369, 35));
    EXPECT_TRUE(box.OKButton->isDefault());
    EXPECT_TRUE(box.OKButton->font().bold());
    EXPECT_EQ(box.OKButton->font().pixelSize(), 16);
    EXPECT_EQ(box.Panel1->geometry(), QRect(20, 212, 326, 101));
    EXPECT_EQ(box.Label1->text(), QString("Feldwerker"));
    EXPECT_EQ(box.Label3->text(), QString("Spieleautor:"));
    EXPECT_EQ(box.Label4->text(), QString("Grafiken:"));
    EXPECT_EQ(box.Label3->geometry(), QRect(8, 50, 309, 20));
    EXPECT_EQ(box.Timer1->interval(), 100);
    EXPECT_TRUE(box.Timer1->isActive());
    box.show();
    // Without a language file only the picture shows.
    EXPECT_FALSE(box.Panel1->isVisible());
    EXPECT_FALSE(box.OKButton->isVisible());
}

TEST(Splash, SixteenthTickHidesAndStopsTheTimer)
{
    test::EnsureApplication();
    TAboutBox box;
    box.Timer1->stop();   // ticks driven by hand
    box.show();
    for (int i = 1; i <= 15; ++i) {
        box.Timer1Timer();
        ASSERT_TRUE(box.isVisible()) << "tick " << i;
    }
    box.Timer1->start();
    box.Timer1Timer();
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.Timer1->isActive());
}

// Its own timer, at 100 ms, drives it: fifteen raises, then hidden and
// stopped, 1.6 s after it came up. The test waits for the state, not for a
// time; the limit only ends a wait that would hang.
TEST(Splash, ItsOwnTimerHidesItAfterFifteenRaises)
{
    test::EnsureApplication();
    TAboutBox box;
    box.show();
    ASSERT_TRUE(box.Timer1->isActive());
    EXPECT_EQ(box.Timer1->interval(), 100);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!box.isVisible())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(box.isVisible()) << "the splash never hid";
    EXPECT_FALSE(box.Timer1->isActive());
    EXPECT_EQ(box.Ticker().Count(), 15);
}

namespace {

// Mean difference per channel of the two pictures' common rows from `top` down.
double MeanDifference(const QImage& a, const QImage& b, int top)
{
    double sum = 0;
    long n = 0;
    for (int y = top; y < a.height() && y < b.height(); ++y)
        for (int x = 0; x < a.width() && x < b.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            n += 3;
        }
    return n ? sum / double(n) : 1e9;
}

// The about box as it shows when nothing covers it (below its title plate,
// which holds the only text, so no font can make a difference).
bool ShowsTheBoxInFront(const QImage& screen)
{
    const QImage picture = AboutPicture(369, 359);
    const QPoint boxAt((PrivateXServer::Width - 1) / 2 - 369 / 2, (PrivateXServer::Height - 1) / 2 - 359 / 2);
    return MeanDifference(screen.copy(QRect(boxAt, picture.size())), picture, 170) < 2.0;
}

// Holds a started program still while the test looks at the screen, and
// lets it run for a moment between two looks. The splash's timer (100 ms)
// then ticks at most once between two looks, however long a look takes on
// a busy machine: the looks see every state the splash passes through, and
// a state that lasts some ticks is seen that many times.
class HeldBetweenLooks {
public:
    explicit HeldBetweenLooks(const QProcess& program) : pid_(pid_t(program.processId())) {}
    ~HeldBetweenLooks()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGCONT);
    }
    HeldBetweenLooks(const HeldBetweenLooks&) = delete;
    HeldBetweenLooks& operator=(const HeldBetweenLooks&) = delete;

    // Stops the program; false when it has ended.
    bool Hold()
    {
        if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0)
            return false;
        // The stop is delivered on its own time: the look waits for it.
        for (;;) {
            const char state = State();
            if (state == 'T')
                return true;
            if (state == 0 || state == 'Z')
                return false;
            QThread::usleep(500);
        }
    }
    // Lets it run on for good, before it is ended.
    void Release()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGCONT);
        pid_ = 0;
    }
    // Lets it run for a moment, shorter than a tick.
    void LetRun()
    {
        ::kill(pid_, SIGCONT);
        QThread::msleep(30);
    }

private:
    // The state letter of /proc/<pid>/stat; 0 when the process is gone.
    char State() const
    {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return 0;
        const std::size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : char(0);
    }

    pid_t pid_;
};

} // namespace

// One tick brings the box in front by itself: no event processed after it
// (on X without a window manager a raise alone is only queued).
TEST(Splash, ATickBringsTheBoxInFrontAtOnceOnAnXServer)
{
    test::EnsureApplication();
    PrivateXServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
    QProcess probe;
    ASSERT_TRUE(x.Start(probe, std::string(TOLV_BIN_DIR) + "/splash_probe"));
    QByteArray out;
    while (!out.contains("ticked") && probe.waitForReadyRead(30000))
        out += probe.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ticked")) << probe.readAllStandardError().toStdString();
    const QImage screen = x.Screenshot();
    probe.closeWriteChannel();
    probe.waitForFinished(10000);
    ASSERT_FALSE(screen.isNull()) << "no screenshot";
    EXPECT_TRUE(ShowsTheBoxInFront(screen));
}

// Without a window manager that keeps the box on top, the program itself
// brings it in front of the main window, which opens after it and over it.
TEST(Splash, ShowsInFrontOfTheMainWindowOnAnXServerThenHides)
{
    test::EnsureApplication();
    const std::string exe = std::string(TOLV_BIN_DIR) + "/Tolvplan";
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    PrivateXServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";

    // A first start: the main window at its default place, 726 x 546 at
    // (393, 120), under most of the centred box.
    test::TempDir work;
    const QPoint mainOnly(1000, 200);   // the size edits: main window, not the box
    QProcess program;
    ASSERT_TRUE(x.Start(program, exe, {QString::fromStdString(work.str())}));

    bool mainSeen = false, inFrontOfMain = false, hidden = false;
    QImage last;
    {
        HeldBetweenLooks held(program);
        // The limit only ends a run that would hang: a start takes some
        // dozen looks, the splash some more.
        for (int look = 0; !hidden && look < 2000 && held.Hold(); ++look, held.LetRun()) {
            last = x.Screenshot();
            if (last.isNull())
                break;
            const bool mainShown = last.pixel(mainOnly) != qRgb(0, 0, 0);
            mainSeen = mainSeen || mainShown;
            if (mainShown && ShowsTheBoxInFront(last))
                inFrontOfMain = true;
            else if (inFrontOfMain)
                hidden = true;
        }
    }
    program.terminate();
    program.waitForFinished(10000);

    ASSERT_FALSE(last.isNull()) << "no screenshot";
    ASSERT_TRUE(mainSeen) << "the main window never showed";
    EXPECT_TRUE(inFrontOfMain) << "the splash stayed behind the main window";
    EXPECT_TRUE(hidden) << "the splash did not hide";
}

namespace {

// A window of the program on the X server whose caption matches the
// pattern, as the server places it; none when no such window is mapped.
std::optional<QRect> MappedWindow(const PrivateXServer& x, const QString& caption)
{
    const QStringList ids =
        x.Run("xdotool", {"search", "--onlyvisible", "--name", caption}).split('\n', Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return std::nullopt;
    // xwininfo, not xdotool: under a window manager that frames windows
    // xdotool's position is off by the frame's title.
    QRect r;
    for (const QString& line : x.Run("xwininfo", {"-id", ids.front()}).split('\n')) {
        const int v = line.section(':', 1).trimmed().toInt();
        if (line.contains("Absolute upper-left X:"))
            r.moveLeft(v);
        else if (line.contains("Absolute upper-left Y:"))
            r.moveTop(v);
        else if (line.contains("Width:"))
            r.setWidth(v);
        else if (line.contains("Height:"))
            r.setHeight(v);
    }
    return r.isEmpty() ? std::nullopt : std::optional<QRect>(r);
}

// The splash's picture shows in the part of the screen given, the splash
// lying at splashAt.
bool SplashShowsIn(const QImage& screen, const QRect& splashAt, const QRect& part)
{
    const QImage picture = AboutPicture(369, 359);
    return MeanDifference(screen.copy(part), picture.copy(part.translated(-splashAt.topLeft())), 0) < 2.0;
}

// No window manager, then openbox where it is installed.
QStringList WindowManagers()
{
    QStringList managers{QString()};
    if (!QStandardPaths::findExecutable("openbox").isEmpty())
        managers << "openbox";
    return managers;
}

// Starts the window manager named on x and waits until it has taken the
// screen; nothing to do for an empty name. False when it did not start.
bool StartWindowManager(const PrivateXServer& x, const QString& manager, QProcess& wm)
{
    if (manager.isEmpty())
        return true;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.Display());
    wm.setProcessEnvironment(env);
    wm.start(manager, {});
    if (!wm.waitForStarted(10000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!x.Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id")) {
        if (clock.elapsed() > 20000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

// A modal box that opens while the splash is up (here the fatal one of a
// work folder that cannot be made) stays in front of the splash for as long
// as the splash shows: with no window manager, and with one where there is.
TEST(Splash, AModalBoxOfTheProgramStaysInFrontOfTheSplashOnAnXServer)
{
    test::EnsureApplication();
    const std::string exe = std::string(TOLV_BIN_DIR) + "/Tolvplan";
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    for (const QString& manager : WindowManagers()) {
        SCOPED_TRACE(manager.isEmpty() ? "no window manager" : manager.toStdString());
        PrivateXServer x;
        ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
        QProcess wm;
        ASSERT_TRUE(StartWindowManager(x, manager, wm));

        test::TempDir work;
        test::WriteBytes(work.file("Datei"), "kein Ordner");
        QProcess program;
        ASSERT_TRUE(x.Start(program, exe, {QString::fromStdString(work.file("Datei/Arbeit"))}, false));

        // Held from the start, so that the box is found before the splash
        // has ticked more than once with it; the limits only end a run that
        // would hang.
        HeldBetweenLooks held(program);
        std::optional<QRect> box;
        for (int look = 0; look < 2000 && held.Hold() && !(box = MappedWindow(x, "^Schwerer Fehler")); ++look)
            held.LetRun();
        ASSERT_TRUE(box) << "the fatal box did not show";

        // The splash shows for fifteen more ticks at most, each between two
        // looks. A box just mapped has not drawn itself yet and shows what
        // lies below it: the looks count from the first that shows it drawn.
        bool boxDrawn = false;
        int withSplash = 0, splashInFront = 0;
        for (int look = 0; look < 100 && held.Hold(); ++look, held.LetRun()) {
            const QImage screen = x.Screenshot();
            const std::optional<QRect> splash = MappedWindow(x, "^About: Tolvaria");
            if (!splash || screen.isNull())
                break;
            // The splash shows below the box, where nothing covers it...
            const QRect below(splash->left(), box->bottom() + 1, splash->width(), splash->bottom() - box->bottom());
            ASSERT_FALSE(below.isEmpty()) << "the box reaches below the splash";
            if (!SplashShowsIn(screen, *splash, below))
                continue;
            // ...and not where the box lies over it.
            const bool covered = SplashShowsIn(screen, *splash, *box & *splash);
            boxDrawn = boxDrawn || !covered;
            if (!boxDrawn)
                continue;
            ++withSplash;
            if (covered)
                ++splashInFront;
        }
        held.Release();
        program.kill();
        program.waitForFinished(10000);
        wm.terminate();
        wm.waitForFinished(10000);
        EXPECT_TRUE(boxDrawn) << "the box never showed over the splash";
        EXPECT_GE(withSplash, 2) << "too few screenshots while the splash showed";
        EXPECT_EQ(splashInFront, 0) << "the splash covered the box";
    }
}

namespace {

// The windows of x as decimal ids, from the bottom of the stack to its top:
// the window manager's clients as it stacks them, or without one the
// children of the root window.
QStringList StackBottomToTop(const PrivateXServer& x, bool managed)
{
    QStringList ids;
    if (managed) {
        // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x200006, 0x20000d, ..."
        const QString line = x.Run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
        for (const QString& id : line.section('#', 1).split(',', Qt::SkipEmptyParts))
            ids << QString::number(id.trimmed().toULongLong(nullptr, 0));
        return ids;
    }
    // xwininfo lists the children from the top of the stack down.
    for (const QString& line : x.Run("xwininfo", {"-root", "-children"}).split('\n')) {
        const QString t = line.trimmed();
        if (t.startsWith("0x"))
            ids.prepend(QString::number(t.section(' ', 0, 0).toULongLong(nullptr, 0)));
    }
    return ids;
}

QString AbsoluteLeft(const PrivateXServer& x, const QString& id)
{
    for (const QString& line : x.Run("xwininfo", {"-id", id}).split('\n'))
        if (line.contains("Absolute upper-left X:"))
            return line.section(':', 1).trimmed();
    return {};
}

} // namespace

// The splash's fifteen ticks, given while a modal box of the program is open,
// leave the box above the splash in the X server's stacking order, with no
// window manager and with one.
TEST(Splash, TicksWhileAModalBoxIsOpenLeaveTheBoxAboveTheSplash)
{
    test::EnsureApplication();
    for (const QString& manager : WindowManagers()) {
        const bool managed = !manager.isEmpty();
        SCOPED_TRACE(managed ? manager.toStdString() : "no window manager");
        PrivateXServer x;
        ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
        QProcess wm;
        ASSERT_TRUE(StartWindowManager(x, manager, wm));
        QProcess probe;
        ASSERT_TRUE(x.Start(probe, std::string(TOLV_BIN_DIR) + "/splash_modal_probe", {}, false));
        QByteArray out;
        while (!out.contains('\n') && probe.waitForReadyRead(30000))
            out += probe.readAllStandardOutput();
        const QList<QByteArray> words = out.trimmed().split(' ');
        ASSERT_EQ(words.size(), 4) << out.toStdString() << probe.readAllStandardError().toStdString();
        ASSERT_EQ(words[0], "ticked");
        const QString splash = QString::fromLatin1(words[1]);
        const QString box = QString::fromLatin1(words[2]);
        const QString marker = QString::fromLatin1(words[3]);
        if (managed) {
            // The manager takes the requests in the order they were made:
            // once it has moved the marker, it has dealt with the splash's.
            const QString left = AbsoluteLeft(x, marker);
            ASSERT_FALSE(left.isEmpty());
            x.Run("xdotool", {"windowmove", marker, "100", "100"});
            QElapsedTimer clock;
            clock.start();
            while (AbsoluteLeft(x, marker) == left) {
                ASSERT_LT(clock.elapsed(), 20000) << "the window manager did not move the marker";
                QThread::msleep(20);
            }
        }
        const QStringList stack = StackBottomToTop(x, managed);
        EXPECT_TRUE(stack.contains(splash)) << stack.join(' ').toStdString();
        EXPECT_TRUE(stack.contains(box)) << stack.join(' ').toStdString();
        EXPECT_GT(stack.indexOf(box), stack.indexOf(splash)) << "the splash lies above the box";
        probe.kill();
        probe.waitForFinished(10000);
        wm.terminate();
        wm.waitForFinished(10000);
    }
}
