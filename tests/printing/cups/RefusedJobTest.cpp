// A job the print server does not take, printed from the preview's toolbar
// as a user would: the queue rejects jobs, it was deleted after the printer
// list was read, or the server is down. The user is told why, nothing is
// printed, and the next job to a good queue prints whole. A queue's
// instance is no such queue.
#include "CupsServer.h"

#include "platform/Dialogs.h"
#include "platform/QtPrinter.h"
#include "platform/ScriptedDialogs.h"
#include "printing/PSJob.h"
#include "printing/PSPreview.h"
#include "printing/PSToolbar.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

using tolv::test::SharedCupsServer;

namespace {

constexpr const char* Good = "Gut";
constexpr const char* Refusing = "Abweisend";
constexpr const char* Refused = "Der Druckauftrag wurde nicht angenommen: ";

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

class RefusedJobTest : public tolv::test::CupsTest {
protected:
    void SetUp() override
    {
        CupsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* queue : {Good, Refusing})
            ASSERT_EQ(SharedCupsServer().addQueue(queue, "drv:///sample.drv/generic.ppd"), "");
        plat::SetApplicationTitle("Tolvaria Feldwerker");
        printer = std::make_unique<plat::QtPrinter>();
        guard = std::make_unique<plat::ScopedPrinter>(*printer);
        job.emplace(*printer);
        job->SetTitle("Plan");
        job->SetPageCount(3);
        job->OnDraw = [](printing::TCustomPrintJob&, plat::Canvas& c, int page, const plat::TRect& r,
                         printing::TDrawArea, printing::TDrawTarget) {
            c.Rectangle(r);
            c.TextOut(r.Left + 100, r.Top + 100, "Seite " + std::to_string(page));
        };
        preview.emplace();
        preview->SetPrintJob(&*job);
        toolbar.emplace();
        toolbar->SetPreview(&*preview);
    }
    void TearDown() override
    {
        toolbar.reset();
        preview.reset();
        job.reset();
    }

    // The toolbar's print button on the queue given, as the user presses it.
    void PrintOn(const std::string& queue)
    {
        const int index = IndexOf(*printer, queue);
        ASSERT_GE(index, 0) << queue;
        printer->SetPrinterIndex(index);
        toolbar->Button(printing::btnPrint)->click();
    }

    std::string Printed(const std::string& queue)
    {
        return tolv::test::ReadBytes(SharedCupsServer().output(queue).string());
    }

    std::unique_ptr<plat::QtPrinter> printer;
    std::unique_ptr<plat::ScopedPrinter> guard;
    plat::ScopedScriptedDialogs dialogs;
    std::optional<printing::TPrintJob> job;
    std::optional<printing::TPreview> preview;
    std::optional<printing::TPreviewToolbar> toolbar;
};

} // namespace

TEST_F(RefusedJobTest, ARefusedJobIsToldAndTheNextJobToAGoodQueuePrintsWhole)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;     // after the printer list was read
        std::function<void()> mend;
        const char* reason;              // CUPS's words for it
    };
    auto& server = SharedCupsServer();
    const Case cases[] = {
        {"rejecting jobs", [&] { server.admin(std::string("cupsreject ") + Refusing); },
         [&] { server.admin(std::string("cupsaccept ") + Refusing); }, "not accepting jobs"},
        {"deleted", [&] { server.admin(std::string("lpadmin -x ") + Refusing); },
         [&] { ASSERT_EQ(server.addQueue(Refusing, "drv:///sample.drv/generic.ppd"), ""); },
         "does not exist"},
        {"server stopped", [&] { server.stop(); }, [&] { ASSERT_EQ(server.start(), ""); },
         "server-error-service-unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer->Refresh();
        c.spoil();
        dialogs.clearCalls();
        PrintOn(Refusing);

        const auto boxes = dialogs.messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Tolvaria Feldwerker");
        EXPECT_EQ(boxes[0].icon, plat::MsgIcon::Error);
        EXPECT_EQ(boxes[0].text.rfind(Refused, 0), 0u) << boxes[0].text;
        EXPECT_GT(boxes[0].text.size(), std::string(Refused).size()) << "no reason given";
        EXPECT_NE(boxes[0].text.find(c.reason), std::string::npos) << boxes[0].text;
        EXPECT_FALSE(printer->Printing());

        c.mend();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server.waitIdle()) << server.errorLog();
        EXPECT_EQ(Count(Printed(Refusing), "\n%%Page: "), 0);

        // The next job, to a good queue, arrives with all its pages.
        dialogs.clearCalls();
        std::filesystem::remove(server.output(Good));
        PrintOn(Good);
        EXPECT_TRUE(dialogs.messageBoxes().empty());
        ASSERT_TRUE(server.waitIdle()) << server.errorLog();
        const std::string out = Printed(Good);
        EXPECT_EQ(Count(out, "\n%%Page: "), 3);
        EXPECT_NE(out.find("%%Pages: 3"), std::string::npos);
    }
}

// An instance of a queue (a name and options of the user's own for it,
// listed as "queue/instance") takes its jobs to its queue: the print server
// knows only the queue.
TEST_F(RefusedJobTest, AQueuesInstancePrintsOnItsQueue)
{
    auto& server = SharedCupsServer();
    ASSERT_EQ(server.addInstance(Good, "Entwurf"), "");
    printer->Refresh();
    std::filesystem::remove(server.output(Good));
    dialogs.clearCalls();
    PrintOn(std::string(Good) + "/Entwurf");
    for (const auto& box : dialogs.messageBoxes())
        ADD_FAILURE() << box.text;
    ASSERT_TRUE(server.waitIdle()) << server.errorLog();
    EXPECT_EQ(Count(Printed(Good), "\n%%Page: "), 3);
}

// A queue deleted after the program read the list is not offered by the
// print and printer-setup windows opened after it; one added is.
TEST_F(RefusedJobTest, ThePrintWindowsOfferTheQueuesAsTheyAreWhenTheyOpen)
{
    auto offered = [&] {
        const auto prints = dialogs.printDialogCalls();
        const auto setups = dialogs.printerSetupCalls();
        return std::make_pair(prints.empty() ? std::vector<std::string>{} : prints.back().printers,
                              setups.empty() ? std::vector<std::string>{} : setups.back().printers);
    };
    auto has = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    printer->SetPrinterIndex(IndexOf(*printer, Refusing));
    ASSERT_EQ(SharedCupsServer().admin(std::string("lpadmin -x ") + Refusing), "");
    ASSERT_EQ(SharedCupsServer().addQueue("Neu", "drv:///sample.drv/generic.ppd"), "");

    toolbar->Button(printing::btnPrintDialog)->click();
    toolbar->Button(printing::btnPrinterSetupDialog)->click();
    const auto [print, setup] = offered();
    for (const auto& list : {print, setup}) {
        EXPECT_FALSE(has(list, Refusing));
        EXPECT_TRUE(has(list, "Neu"));
        EXPECT_TRUE(has(list, Good));
        EXPECT_EQ(list.back(), "PDF-Datei");
    }
    // The queue in use went: the windows show the one that took its place.
    const auto prints = dialogs.printDialogCalls();
    ASSERT_FALSE(prints.empty());
    EXPECT_GE(prints.back().printer, 0);
    EXPECT_EQ(prints.back().printers[std::size_t(prints.back().printer)], printer->Printers()[std::size_t(printer->PrinterIndex())]);
    EXPECT_TRUE(dialogs.messageBoxes().empty());
    ASSERT_EQ(SharedCupsServer().addQueue(Refusing, "drv:///sample.drv/generic.ppd"), "");
}
