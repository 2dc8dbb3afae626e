/*
 * Draws and encodes picture tiles, either on the calling thread through MakeTile or on a pool of
 * threads in PictureTileWorkers, and writes the optional BMP copy of each tile. Pool workers claim
 * pages in ascending order from next_, never more than one window (the slot count) past the last
 * page taken, and leave each result in its page's slot. The writer thread calls Begin and then
 * Take for each page in order; a worker writes a page's copy only once that page is begun. Stop
 * sets stop_, which makes the next row callback of each drawing worker throw, and then joins every
 * thread. An installed WorkerProbe is told when workers start, when the pool stops and when a
 * worker leaves.
 */
#include "output/PictureTileWorkers.h"

#include "output/PdfPictureExport.h"

#include <atomic>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace tolv {

namespace {

// Thrown by a worker's row callback when the export stops.
struct WorkerStopped {};

std::atomic<WorkerProbe*> installedProbe{nullptr};

void Tell(void (WorkerProbe::*point)())
{
    if (WorkerProbe* probe = installedProbe.load(std::memory_order_acquire))
        (probe->*point)();
}

std::exception_ptr Unknown(const char* what)
{
    return std::make_exception_ptr(std::runtime_error(what));
}

} // namespace

// The probe installed before is kept and put back by the destructor, so scopes nest.
ScopedWorkerProbe::ScopedWorkerProbe(WorkerProbe& probe) : previous_(installedProbe.exchange(&probe)) {}

ScopedWorkerProbe::~ScopedWorkerProbe()
{
    installedProbe.store(previous_);
}

RenderedTile MakeTile(const TileJob& job, plat::Bitmap& tile, int page, const std::function<void()>& beforeRow)
{
    RenderedTile out;
    const bool copies = !job.BmpCopiesOf.empty();
    // What the row callback throws is told apart from the drawing's own
    // failures: it leaves the page as it came.
    std::exception_ptr rowException;
    // A throw from beforeRow is recorded before it passes on, so the catches below rethrow it, for
    // example a worker's WorkerStopped, instead of storing it as the tile's failure.
    const auto row = [&] {
        if (!beforeRow)
            return;
        try {
            beforeRow();
        } catch (...) {
            rowException = std::current_exception();
            throw;
        }
    };
    try {
        // The bitmap is remade only when its size or format is wrong, so a worker or the single
        // thread reuses one bitmap across pages.
        if (tile.width() != job.Grid.BitmapWidth() || tile.height() != job.Grid.BitmapHeight() ||
            tile.format() != plat::PixelFormat::pf24bit)
            tile = MakeTileBitmap(job.Grid);
        job.Renderer.Render(tile, page, row);
    } catch (const std::exception&) {
        if (rowException)
            std::rethrow_exception(rowException);
        out.Image.Failure = std::current_exception();
    } catch (...) {
        if (rowException)
            std::rethrow_exception(rowException);
        out.Image.Failure = Unknown("unknown failure while drawing a tile");
    }
    // A tile that failed to draw is not encoded, and its copy, if copies are asked for, counts as
    // failed for the same reason.
    if (out.Image.Failure) {
        out.BmpFailed = copies;
        if (copies)
            out.BmpFailure = FailureText(out.Image.Failure);
        return out;
    }
    out.Image = pdf::EncodePdfImageAside(tile, job.Encoding);
    return out;
}

std::string FailureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

std::string WriteTileCopy(const TileJob& job, const plat::Bitmap& tile, int page)
{
    // A copy can be made again: it is not synced to the disk, which would
    // cost more than the whole export.
    try {
        plat::SaveBmp(tile, TileBmpPath(job.BmpCopiesOf, page), plat::Durability::Unsynced);
        return {};
    } catch (...) {
        const std::string why = FailureText(std::current_exception());
        // An exception whose text is empty still yields a non-empty message, since an empty string
        // means success to the callers.
        return why.empty() ? "unknown failure" : why;
    }
}

// running_ is raised before a thread starts, so a worker that ends at once cannot take it below
// the count of threads still running. If the system refuses a thread, fewer threads than slots
// run.
PictureTileWorkers::PictureTileWorkers(const TileJob& job, int pages, int workers)
    : job_(job), pages_(pages), slots_(std::size_t(workers > 0 ? workers : 1))
{
    threads_.reserve(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        {
            const std::lock_guard lock(mutex_);
            ++running_;
        }
        try {
            threads_.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            // The system gives no more threads: the ones running do the work.
            const std::lock_guard lock(mutex_);
            --running_;
            break;
        }
    }
}

PictureTileWorkers::~PictureTileWorkers()
{
    Stop();
}

int PictureTileWorkers::Finish()
{
    Stop();
    return copyFailures_;   // no worker is left to change it
}

void PictureTileWorkers::Stop()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    workCv_.notify_all();
    // A pool that has already stopped has no threads, so a second Stop (Finish, then the
    // destructor) joins nothing and tells the probe nothing.
    if (!threads_.empty())
        Tell(&WorkerProbe::Stopping);
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
}

void PictureTileWorkers::Begin(int page)
{
    {
        const std::lock_guard lock(mutex_);
        begun_ = page;
    }
    workCv_.notify_all();
}

RenderedTile PictureTileWorkers::Take(int page, const std::function<void()>& pump)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // One pump call for each row any worker has begun since the last call, made with the lock
        // released so workers can go on.
        while (pumped_ < rows_) {
            ++pumped_;
            lock.unlock();
            if (pump)
                pump();
            lock.lock();
        }
        Slot& slot = SlotOf(page);
        // With no worker left running, a missing page is never made, so a failed tile is returned
        // rather than waiting for ever.
        if (slot.Page == page || running_ == 0) {
            RenderedTile tile;
            if (slot.Page == page) {
                tile = std::move(slot.Tile);
                slot = Slot{};
            } else {
                tile.Image.Failure = Unknown("no worker left to draw the tile");
                tile.BmpFailed = !job_.BmpCopiesOf.empty();
                if (tile.BmpFailed)
                    tile.BmpFailure = FailureText(tile.Image.Failure);
            }
            // Raising taken_ moves the window forward; the notify wakes workers waiting to claim a
            // page or to copy one.
            taken_ = page;
            lock.unlock();
            workCv_.notify_all();
            return tile;
        }
        doneCv_.wait(lock);
    }
}

void PictureTileWorkers::Run()
{
    Tell(&WorkerProbe::WorkerStarted);
    plat::Bitmap tile;   // this worker's, for all its pages
    int held = 0;        // the page this worker is making
    std::unique_lock lock(mutex_, std::defer_lock);
    const auto row = [this] {
        const std::lock_guard guard(mutex_);
        if (stop_)
            throw WorkerStopped{};
        ++rows_;
        doneCv_.notify_one();
    };
    try {
        lock.lock();
        const int window = int(slots_.size());
        for (;;) {
            // For example, with 4 slots and page 2 taken, workers may claim pages up to 6 and then
            // wait until the writer takes more.
            workCv_.wait(lock, [&] { return stop_ || next_ > pages_ || next_ <= taken_ + window; });
            if (stop_ || next_ > pages_)
                break;
            held = next_++;
            lock.unlock();
            const int page = held;
            RenderedTile made;
            try {
                made = MakeTile(job_, tile, page, row);
            } catch (const WorkerStopped&) {
                lock.lock();
                held = 0;
                break;
            }
            const bool copy = !job_.BmpCopiesOf.empty() && !made.Image.Failure;
            lock.lock();
            Slot& slot = SlotOf(page);
            slot.Page = page;
            slot.Tile = std::move(made);
            held = 0;
            doneCv_.notify_one();
            if (!copy)
                continue;
            // Only a page the writer has begun gets its copy; a stop leaves
            // the others without one, but never a page begun.
            workCv_.wait(lock, [&] { return stop_ || begun_ >= page; });
            // A stop before the writer began this page: the worker leaves without writing its
            // copy.
            if (begun_ < page)
                break;
            lock.unlock();
            const std::string failure = WriteTileCopy(job_, tile, page);
            lock.lock();
            if (!failure.empty()) {
                ++copyFailures_;
                // Workers finish out of page order, so the first failure is the one of the lowest
                // page, not the earliest in time.
                if (firstCopyFailurePage_ == 0 || page < firstCopyFailurePage_) {
                    firstCopyFailurePage_ = page;
                    firstCopyFailure_ = failure;
                }
            }
        }
    } catch (...) {
        // A failure outside the page's own work: the page still reaches
        // the writer, as a failed one, so the writer never waits for it.
        if (!lock.owns_lock())
            lock.lock();
        // held is non-zero only when the throw came while this worker owned a claimed page, for
        // instance from encoding.
        if (held != 0) {
            Slot& slot = SlotOf(held);
            slot.Page = held;
            slot.Tile = RenderedTile{};
            slot.Tile.Image.Failure = std::current_exception();
            slot.Tile.BmpFailed = !job_.BmpCopiesOf.empty();
            if (slot.Tile.BmpFailed)
                slot.Tile.BmpFailure = FailureText(slot.Tile.Image.Failure);
        }
    }
    if (!lock.owns_lock())
        lock.lock();
    // Lowering running_ and waking the writer lets Take return a failed tile once no worker
    // remains.
    --running_;
    lock.unlock();
    doneCv_.notify_one();
    Tell(&WorkerProbe::WorkerLeft);
}

} // namespace tolv
