#pragma once
// An X server of the test's own, for what only a real display shows:
// Xvfb picks a free display number itself (-displayfd), so parallel tests
// and other users of the machine never meet. No window manager runs on it
// unless a test starts one.
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace tolv::test {

class PrivateXServer {
public:
    static constexpr int Width = 1280, Height = 1024;

    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", empty when the server did not start.
    const QString& Display() const { return display_; }
    // The whole screen, null when it could not be taken.
    QImage Screenshot() const;
    // Starts a program whose windows go to this server (the xcb platform,
    // unattended dialogs unless told otherwise: then its boxes show and wait);
    // false when it did not start.
    bool Start(QProcess& p, const std::string& program, const QStringList& args = {},
               bool unattended = true) const;
    // The output of an X client (xdotool, xprop, ...) run on this server.
    QString Run(const QString& program, const QStringList& args) const;
    // The caption of a window as the server has it (its _NET_WM_NAME, which
    // window managers show); empty when it has none.
    QString Caption(const QString& windowId) const;
    // The captions of the windows mapped on the server.
    QStringList MappedCaptions() const;

private:
    QProcess server_;
    QString display_;
};

} // namespace tolv::test
