/*
 * Runs a private Xvfb as a child process for the object's lifetime and runs X clients against it.
 * The constructor blocks until Xvfb writes its display number to stdout (-displayfd 1) and keeps
 * it as ":N". Every other method puts that value in DISPLAY or passes it as -display, so all of
 * them depend on the constructor having found it. Captions come from xprop, the window list from
 * xdotool, screenshots from ImageMagick's import.
 */
#include "support/XServer.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>

namespace tolv::test {

PrivateXServer::PrivateXServer()
{
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(Width).arg(Height),
                           "-br", "-nolisten", "tcp"});
    // The number comes on stdout, with a line end, once the server takes connections.
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    // Polls in 200 ms steps for at most 30 seconds, stopping at the line end or when Xvfb exits;
    // if nothing arrived, display_ stays empty.
    while (!number.endsWith('\n') && clock.elapsed() < 30000 && server_.state() != QProcess::NotRunning) {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
    }
    number = number.trimmed();
    if (!number.isEmpty())
        display_ = ":" + QString::fromLatin1(number);
}

PrivateXServer::~PrivateXServer()
{
    server_.terminate();
    server_.waitForFinished(5000);
}

QImage PrivateXServer::Screenshot() const
{
    QProcess shot;
    shot.start("import", {"-display", display_, "-window", "root", "png:-"});
    if (!shot.waitForFinished(20000) || shot.exitCode() != 0)
        return {};
    return QImage::fromData(shot.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

QString PrivateXServer::Run(const QString& program, const QStringList& args) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PrivateXServer::Caption(const QString& windowId) const
{
    // _NET_WM_NAME(UTF8_STRING) = "caption"
    const QString line = Run("xprop", {"-id", windowId, "_NET_WM_NAME"}).trimmed();
    // The text between the first and last quote is kept, so quotes inside the caption survive;
    // output without two quotes gives an empty string.
    const qsizetype first = line.indexOf('"');
    const qsizetype last = line.lastIndexOf('"');
    return first >= 0 && last > first ? line.mid(first + 1, last - first - 1) : QString();
}

QStringList PrivateXServer::MappedCaptions() const
{
    QStringList captions;
    // xdotool prints one window id per line; the pattern "." matches any non-empty name, and
    // --onlyvisible keeps only mapped windows.
    for (const QString& id : Run("xdotool", {"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts))
        captions << Caption(id.trimmed());
    return captions;
}

bool PrivateXServer::Start(QProcess& p, const std::string& program, const QStringList& args,
                           bool unattended) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Without unattended the variable is removed, so a value inherited from the test's own
    // environment does not carry over.
    if (unattended)
        env.insert("TOLV_AUTO_DIALOGS", "1");
    else
        env.remove("TOLV_AUTO_DIALOGS");
    // The session has no message bus: Qt does not look for the machine's,
    // and libdbus keeps no buffer from a failed search (LeakSanitizer's report).
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(program), args);
    return p.waitForStarted(10000);
}

} // namespace tolv::test
