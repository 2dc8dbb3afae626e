// The captions of Tolvplan's windows as the X server has them: what the
// windows set, and nothing added to it (a window manager cuts a caption
// with the program's name appended to "Druckere…ldwerker").
#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using tolv::test::PrivateXServer;

TEST(WindowCaptions, EveryWindowOfTolvplanCarriesItsOwnCaptionOnAnXServer)
{
    tolv::test::EnsureApplication();
    PrivateXServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
    tolv::test::TempDir work;
    QProcess probe;
    ASSERT_TRUE(x.Start(probe, std::string(TOLV_BIN_DIR) + "/caption_probe",
                        {QString(TOLV_BIN_DIR), QString::fromStdString(work.str())}));
    QByteArray out;
    while (!out.contains("shown\n") && probe.waitForReadyRead(30000))
        out += probe.readAllStandardOutput();
    ASSERT_TRUE(out.contains("shown\n")) << probe.readAllStandardError().toStdString();

    int windows = 0;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 2)
            continue;
        ++windows;
        const std::string expected = fields[1].toStdString();
        SCOPED_TRACE(expected);
        EXPECT_EQ(x.Caption(QString::fromLatin1(fields[0])).toStdString(), expected);
    }
    EXPECT_EQ(windows, 7);
    probe.closeWriteChannel();
    probe.waitForFinished(10000);
}
