#include "output/PictureTileWorkers.h"

#include "output/PdfPictureExport.h"
#include "pdf/Ascii85.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace tolv {
namespace {

using namespace std::chrono_literals;

// Tiles 40 x 30 pixels, 3 across and 4 down.
TileGrid SmallGrid()
{
    TileGrid g;
    g.TileWidth = 40;
    g.TileHeight = 30;
    g.TilesAcross = 3;
    g.TilesDown = 4;
    return g;
}

plat::TColor PageColour(int page)
{
    return plat::RGB(page, 255 - page, 7);
}

// A count the test thread can wait for. The wait gives up after a minute,
// so that a state never reached fails the test instead of hanging it.
class Count {
public:
    void Add()
    {
        {
            const std::lock_guard lock(mutex_);
            ++n_;
        }
        cv_.notify_all();
    }
    int Value() const
    {
        const std::lock_guard lock(mutex_);
        return n_;
    }
    bool WaitFor(int n) const
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, 60s, [&] { return n_ >= n; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    int n_ = 0;
};

// Fills the tile in its page's colour after `rows` rows, and watches how
// far ahead of the writer the workers draw. With the gate closed every row
// waits for it to open.
class ProbeRenderer : public TileRenderer {
public:
    int rows = 3;
    int failPage = 0;            // this page throws
    bool failStandard = true;    // a std::runtime_error, else an int
    std::atomic<int> taken{0};   // set by the test's writer
    mutable std::atomic<int> mostAhead{0};
    mutable std::atomic<int> drawing{0};
    mutable Count tilesBegun;
    mutable Count tilesDrawn;   // to their end
    mutable Count rowsBegun;

    void OpenGate()
    {
        {
            const std::lock_guard lock(gateMutex_);
            gateOpen_ = true;
        }
        gateCv_.notify_all();
    }
    void CloseGate()
    {
        const std::lock_guard lock(gateMutex_);
        gateOpen_ = false;
    }

    void Render(plat::Bitmap& tile, int page, const std::function<void()>& beforeRow) const override
    {
        ++drawing;
        struct Leave {
            std::atomic<int>& n;
            ~Leave() { --n; }
        } leave{drawing};
        tilesBegun.Add();
        int ahead = page - taken.load();
        for (int seen = mostAhead.load(); ahead > seen && !mostAhead.compare_exchange_weak(seen, ahead);)
            ;
        for (int r = 0; r < rows; ++r) {
            beforeRow();
            rowsBegun.Add();
            std::unique_lock lock(gateMutex_);
            gateCv_.wait_for(lock, 60s, [&] { return gateOpen_; });
        }
        if (page == failPage) {
            if (failStandard)
                throw std::runtime_error("tile lost");
            throw 42;
        }
        tile.fill(PageColour(page));
        tilesDrawn.Add();
    }

private:
    mutable std::mutex gateMutex_;
    mutable std::condition_variable gateCv_;
    bool gateOpen_ = true;
};

// Counts the pool's threads, and opens the renderer's gate once the pool
// has told its workers to stop.
struct PoolProbe : WorkerProbe {
    ProbeRenderer* gate = nullptr;
    std::atomic<int> started{0};
    std::atomic<int> left{0};
    void Stopping() override
    {
        if (gate)
            gate->OpenGate();
    }
    void WorkerStarted() override { ++started; }
    void WorkerLeft() override { ++left; }
};

// The "JPEG" of a tile is the red, green and blue of its first pixel.
pdf::TPdfImageEncoding FirstPixelEncoding()
{
    return {pdf::TPdfCompressMode::cpJpeg, 90, [](const plat::Bitmap& b, int) {
                const plat::TColor c = b.pixel(0, 0);
                return std::vector<std::uint8_t>{std::uint8_t(plat::GetRValue(c)),
                                                 std::uint8_t(plat::GetGValue(c)),
                                                 std::uint8_t(plat::GetBValue(c))};
            }};
}

std::vector<std::uint8_t> DataOfPage(int page)
{
    const plat::TColor c = PageColour(page);
    const std::uint8_t rgb[] = {std::uint8_t(plat::GetRValue(c)), std::uint8_t(plat::GetGValue(c)),
                                std::uint8_t(plat::GetBValue(c))};
    std::vector<std::uint8_t> out;
    pdf::Ascii85Encode(rgb, 3, out);
    return out;
}

TEST(PictureTileWorkers, PagesReachTheWriterInOrderNeverMoreInFlightThanWorkers)
{
    for (const int workers : {1, 3, 8, 20}) {
        SCOPED_TRACE(workers);
        ProbeRenderer renderer;
        const TileJob job{renderer, SmallGrid(), FirstPixelEncoding(), {}};
        const int pages = job.Grid.PageCount();
        int pumped = 0;
        {
            PictureTileWorkers pool(job, pages, workers);
            ASSERT_EQ(pool.Workers(), workers);
            for (int page = 1; page <= pages; ++page) {
                pool.Begin(page);
                // Set before the pool's own count moves: the distance seen
                // is never more than the real one.
                renderer.taken = page;
                const RenderedTile tile = pool.Take(page, [&] { ++pumped; });
                ASSERT_FALSE(tile.Image.Failure);
                EXPECT_EQ(tile.Image.Data.Data, DataOfPage(page)) << page;
                EXPECT_EQ(tile.Image.Data.Width, 40);
                EXPECT_EQ(tile.Image.Data.Height, 30);
                EXPECT_FALSE(tile.BmpFailed);
                // A slow writer: the workers fill the window and wait for it.
                const int window = std::min(page + workers, pages);
                ASSERT_TRUE(renderer.tilesDrawn.WaitFor(window)) << page;
                EXPECT_EQ(renderer.tilesBegun.Value(), window) << page;
            }
        }
        // Page p is begun only after page p - workers was taken.
        EXPECT_LE(renderer.mostAhead.load(), workers);
        EXPECT_EQ(pumped, pages * renderer.rows);   // once for every row
        EXPECT_EQ(renderer.drawing.load(), 0);
    }
}

// Every worker is held in the first row of its tile until the pool has
// told them to stop: not one more row begins, no tile is finished, and
// every thread has ended when the pool is gone.
TEST(PictureTileWorkers, GoingAwayStopsEveryWorkerAtItsNextRow)
{
    ProbeRenderer renderer;
    renderer.rows = 1000;
    renderer.CloseGate();
    PoolProbe threads;
    threads.gate = &renderer;
    const ScopedWorkerProbe probe(threads);
    const TileJob job{renderer, SmallGrid(), FirstPixelEncoding(), {}};
    std::optional<PictureTileWorkers> pool;
    pool.emplace(job, job.Grid.PageCount(), 4);
    ASSERT_TRUE(renderer.rowsBegun.WaitFor(4));
    pool.reset();
    EXPECT_EQ(renderer.rowsBegun.Value(), 4);
    EXPECT_EQ(renderer.tilesDrawn.Value(), 0);
    EXPECT_EQ(renderer.drawing.load(), 0);
    EXPECT_EQ(threads.started.load(), 4);
    EXPECT_EQ(threads.left.load(), 4) << "a worker outlived the pool";
}

TEST(PictureTileWorkers, AFailedPageReachesTheWriterAsThatPageAndTheOthersGoOn)
{
    for (const bool standard : {true, false}) {
        SCOPED_TRACE(standard);
        for (const int workers : {1, 4}) {
            ProbeRenderer renderer;
            renderer.failPage = 5;
            renderer.failStandard = standard;
            const TileJob job{renderer, SmallGrid(), FirstPixelEncoding(), {}};
            PictureTileWorkers pool(job, job.Grid.PageCount(), workers);
            for (int page = 1; page <= job.Grid.PageCount(); ++page) {
                pool.Begin(page);
                const RenderedTile tile = pool.Take(page, {});
                if (page != 5) {
                    EXPECT_FALSE(tile.Image.Failure) << page;
                    EXPECT_EQ(tile.Image.Data.Data, DataOfPage(page)) << page;
                    continue;
                }
                ASSERT_TRUE(tile.Image.Failure);
                try {
                    std::rethrow_exception(tile.Image.Failure);
                } catch (const std::exception& e) {
                    EXPECT_STREQ(e.what(), standard ? "tile lost" : "unknown failure while drawing a tile");
                }
            }
        }
    }
}

TEST(PictureTileWorkers, ACopyIsWrittenOnceItsPageIsBegunAndNeverForAPageNotBegun)
{
    test::TempDir dir;
    ProbeRenderer renderer;
    const TileJob job{renderer, SmallGrid(), FirstPixelEncoding(), dir.file("Plan.pdf")};
    {
        PictureTileWorkers pool(job, job.Grid.PageCount(), 4);
        pool.Begin(1);
        EXPECT_FALSE(pool.Take(1, {}).BmpFailed);
        // Pages 2 to 5 are drawn meanwhile, but never begun.
        ASSERT_TRUE(renderer.tilesDrawn.WaitFor(5));
        EXPECT_EQ(pool.Finish(), 0);
        EXPECT_TRUE(std::filesystem::exists(dir.file("P1_Plan.bmp")));
    }
    for (int page = 2; page <= job.Grid.PageCount(); ++page)
        EXPECT_FALSE(std::filesystem::exists(TileBmpPath(dir.file("Plan.pdf"), page))) << page;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace tolv
