// The captions of Uninstall's windows as the X server has them: the
// program's own, with nothing added (no program name behind a dash).
#include "uninstaller/ControlFile.h"

#include "RunSupport.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using tolv::test::PrivateXServer;

namespace {

// The registry the started programs take, for the test's lifetime only.
class ScopedRegistryVariable {
public:
    // Keeps any earlier value of the variable so the destructor can put it back.
    explicit ScopedRegistryVariable(const std::string& path)
    {
        if (const char* old = std::getenv("UNINSTALL_REGISTRY"))
            previous_ = old;
        ::setenv("UNINSTALL_REGISTRY", path.c_str(), 1);
    }
    // Puts the earlier value back, or removes the variable when there was none, so later tests see
    // the environment as it was before.
    ~ScopedRegistryVariable()
    {
        if (previous_)
            ::setenv("UNINSTALL_REGISTRY", previous_->c_str(), 1);
        else
            ::unsetenv("UNINSTALL_REGISTRY");
    }
    // Copying is refused, because each copy would restore the variable on its own destruction.
    ScopedRegistryVariable(const ScopedRegistryVariable&) = delete;
    ScopedRegistryVariable& operator=(const ScopedRegistryVariable&) = delete;

private:
    std::optional<std::string> previous_;
};

} // namespace

TEST(WindowCaptions, UninstallsWindowsAndBoxesCarryTheirOwnCaptionsOnAnXServer)
{
    tolv::test::EnsureApplication();
    const std::string exe = std::string(TOLV_BIN_DIR) + "/Uninstall";
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    tolv::test::TempDir dir;
    const ScopedRegistryVariable registry(dir.file("registry.sqlite"));
    tolv::test::WriteBytes(dir.file("signed.inf"), uninst::test::kSigned);
    // The signature differs from the expected one, so the start-up check reports a bad signature.
    // none.inf is never written, so that case finds no control file.
    tolv::test::WriteBytes(dir.file("unsigned.inf"), "[Settings]\nSignature=keine\n");
    struct Case {
        std::string controlFile;
        std::string caption;
    };
    const Case cases[] = {
        {dir.file("signed.inf"), "Willkommen."},
        {dir.file("unsigned.inf"), uninst::kSignatureCaption},
        {dir.file("none.inf"), uninst::kNotFoundCaption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Each case gets a fresh X server, so windows left from one case cannot add captions to
        // the next.
        PrivateXServer x;
        ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
        QProcess program;
        ASSERT_TRUE(x.Start(program, exe, {QString::fromStdString(c.controlFile)}, false));
        QStringList captions;
        QElapsedTimer clock;
        clock.start();
        // Polls every 50 ms until the expected caption is mapped, 30 seconds pass or the program
        // ends. Only the last snapshot of captions is checked.
        while (!captions.contains(QString::fromStdString(c.caption)) && clock.elapsed() < 30000
               && program.state() == QProcess::Running) {
            QThread::msleep(50);
            captions = x.MappedCaptions();
        }
        // The program is killed in every case and waited for before the loop body ends. It is
        // declared after the server, so it is destroyed first.
        program.kill();
        program.waitForFinished(10000);
        EXPECT_TRUE(captions.contains(QString::fromStdString(c.caption))) << captions.join(" | ").toStdString();
        // Every mapped caption must lack " — ", not only the expected one, so that no program name
        // is added behind a dash on any window.
        for (const QString& caption : captions)
            EXPECT_FALSE(caption.contains(QString::fromUtf8(" — "))) << caption.toStdString();
    }
}
