/*
 * Tests the platform Bitmap type: its pixel formats and row strides, the byte order of its rows,
 * palette packing, format conversion and resizing, the identity number that changes on mutable
 * access, conversion to a DIB, and SaveBmp. Layouts are checked by reading raw bytes, and saved
 * files are also checked with ImageMagick's identify, which the test requires. The failure tests
 * use a file size limit, /dev/full, injected write faults and a read-only file. In each case a
 * failed save must throw std::runtime_error and leave the earlier file and its folder as they
 * were.
 */
#include "platform/Bitmap.h"

#include "platform/SafeFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace plat;
using tolv::test::ReadBytes;
using tolv::test::TempDir;

TEST(BitmapTest, FormatsAndStrides)
{
    // Each stride is width times bits per pixel rounded up to whole 32-bit words. For example, 9
    // pixels at 1 bit is 9 bits, rounded up to 4 bytes; 5 pixels at 24 bits is 15 bytes, rounded
    // up to 16; 33 pixels at 1 bit is 33 bits, rounded up to 8 bytes.
    const struct { PixelFormat f; int bpp, width, stride; } cases[] = {
        {PixelFormat::pf1bit, 1, 9, 4},    {PixelFormat::pf1bit, 1, 33, 8},
        {PixelFormat::pf4bit, 4, 9, 8},    {PixelFormat::pf8bit, 8, 5, 8},
        {PixelFormat::pf24bit, 24, 1, 4},  {PixelFormat::pf24bit, 24, 5, 16},
        {PixelFormat::pf24bit, 24, 4, 12}, {PixelFormat::pf32bit, 32, 3, 12},
    };
    for (const auto& c : cases) {
        Bitmap b(c.width, 2, c.f);
        EXPECT_EQ(b.bitsPerPixel(), c.bpp);
        EXPECT_EQ(b.stride(), c.stride) << c.bpp << " bpp, width " << c.width;
        // Row 1 is read rather than row 0, so the whole buffer must start white and not just the
        // first row.
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(b.pixel(x, 1), clWhite) << "new bitmaps are white";
    }
}

TEST(BitmapTest, TwentyFourBitRowsAreBgrTopDown)
{
    Bitmap b(2, 2);
    b.setPixel(1, 0, RGB(10, 20, 30));
    // std::as_const picks the const overload, which leaves the identity unchanged. Pixel 1 starts
    // at byte 3 because each pixel takes three bytes.
    const std::uint8_t* row0 = std::as_const(b).scanLine(0);
    EXPECT_EQ(row0[3], 30);   // blue first
    EXPECT_EQ(row0[4], 20);
    EXPECT_EQ(row0[5], 10);
    EXPECT_EQ(b.pixel(1, 0), RGB(10, 20, 30));
    EXPECT_EQ(b.pixel(1, 1), clWhite);
    // An x equal to the width is already outside the picture, so pixel reads -1.
    EXPECT_EQ(b.pixel(2, 0), -1);
    b.setPixel(5, 5, clRed);   // outside: ignored
    EXPECT_EQ(b.pixel(-1, 0), -1);
}

TEST(BitmapTest, PaletteFormatsPackAndResolve)
{
    Bitmap mono(10, 1, PixelFormat::pf1bit);
    mono.setPixel(0, 0, clBlack);
    mono.setPixel(9, 0, RGB(20, 20, 20));   // nearest is black
    // The most significant bit holds pixel 0, and a set bit reads as white. Pixel 0 is black, so
    // it gives 0 and the other seven bits are 1, which makes 0x7F.
    EXPECT_EQ(std::as_const(mono).scanLine(0)[0], 0x7F);
    // In the second byte, pixel 8 is white (bit 7 set) and pixel 9 is black (bit 6 clear), which
    // gives 0x80 under the mask.
    EXPECT_EQ(std::as_const(mono).scanLine(0)[1] & 0xC0, 0x80);
    EXPECT_EQ(mono.pixel(9, 0), clBlack);
    EXPECT_EQ(mono.pixel(1, 0), clWhite);

    Bitmap four(3, 1, PixelFormat::pf4bit);
    four.setPixel(1, 0, clRed);
    EXPECT_EQ(four.pixel(1, 0), clRed);
    // The high nibble holds pixel 0, so the white index comes before the red one.
    EXPECT_EQ(std::as_const(four).scanLine(0)[0], 0xF9);   // white, red

    Bitmap eight(2, 2, PixelFormat::pf8bit);
    eight.setPalette({clBlack, clRed, clBlue});
    eight.scanLine(1)[1] = 2;
    EXPECT_EQ(eight.pixel(1, 1), clBlue);
    // An index past the three-entry palette reads as black instead of failing.
    eight.scanLine(0)[0] = 200;   // no such entry
    EXPECT_EQ(eight.pixel(0, 0), clBlack);
}

TEST(BitmapTest, FormatConversion)
{
    Bitmap b(3, 1);
    b.setPixel(0, 0, clBlack);
    b.setPixel(1, 0, clRed);
    b.setPixel(2, 0, RGB(250, 250, 250));
    // Each conversion starts from its own copy of the same 24-bit picture; 250 grey is near enough
    // to white to become white in 1-bit.
    Bitmap mono = b;
    mono.setFormat(PixelFormat::pf1bit);
    EXPECT_EQ(mono.pixel(0, 0), clBlack);
    EXPECT_EQ(mono.pixel(2, 0), clWhite);
    Bitmap eight = b;
    eight.setFormat(PixelFormat::pf8bit);
    EXPECT_EQ(eight.pixel(1, 0), clRed);
    eight.setFormat(PixelFormat::pf32bit);
    EXPECT_EQ(eight.pixel(1, 0), clRed);
    // Three pixels at 4 bytes each give a 12-byte stride, and the fourth byte of each pixel is set
    // to 0xFF.
    EXPECT_EQ(eight.stride(), 12);
    EXPECT_EQ(std::as_const(eight).scanLine(0)[3], 0xFF);
}

TEST(BitmapTest, ResizeKeepsTopLeftAndWhitensTheRest)
{
    for (const PixelFormat f : {PixelFormat::pf24bit, PixelFormat::pf1bit, PixelFormat::pf4bit}) {
        Bitmap b(3, 3, f);
        b.fill(clBlack);
        // The 3x3 black area is cut to 3x2 and widened to 5, so columns 3 and 4 are new and white;
        // the next resize adds rows 2 and 3, also white.
        b.setSize(5, 2);
        EXPECT_EQ(b.width(), 5);
        EXPECT_EQ(b.pixel(2, 1), clBlack);
        EXPECT_EQ(b.pixel(3, 0), clWhite);
        b.setSize(6, 4);
        EXPECT_EQ(b.pixel(0, 0), clBlack);
        EXPECT_EQ(b.pixel(0, 3), clWhite);
    }
    Bitmap b(2, 2);
    // A negative width leaves the bitmap empty rather than throwing.
    b.setSize(-5, 3);
    EXPECT_TRUE(b.empty());
    // A size this large is rejected with std::length_error.
    EXPECT_THROW(Bitmap(70000, 70000), std::length_error);
}

TEST(BitmapTest, IdentityChangesOnEveryMutableAccess)
{
    Bitmap empty;
    EXPECT_EQ(empty.identity(), 0u);
    Bitmap b(4, 4);
    const Bitmap& cb = b;
    std::set<std::uint64_t> seen{b.identity()};
    EXPECT_NE(b.identity(), 0u);

    (void)cb.scanLine(0);
    (void)cb.bits();
    (void)cb.pixel(0, 0);
    EXPECT_EQ(seen.count(b.identity()), 1u) << "reading keeps the identity";

    // Every change must produce an identity never seen before, not merely one that differs from
    // the last.
    auto mutate = [&](auto&& f) {
        f();
        EXPECT_TRUE(seen.insert(b.identity()).second);
    };
    // Handing out a writable row or buffer counts as a change even if nothing is written through
    // it.
    mutate([&] { b.scanLine(1); });
    mutate([&] { b.bits(); });
    mutate([&] { b.setPixel(0, 0, clRed); });
    mutate([&] { b.fill(clBlue); });
    mutate([&] { b.setSize(5, 5); });
    mutate([&] { b.setFormat(PixelFormat::pf32bit); });
    // Even an empty palette counts as a change.
    mutate([&] { b.setPalette({}); });
    mutate([&] { b.touch(); });

    Bitmap other(4, 4);
    EXPECT_EQ(seen.count(other.identity()), 0u) << "identities are never shared by chance";
    // A copy shares the identity until either side is changed.
    Bitmap copy = b;
    EXPECT_EQ(copy.identity(), b.identity());
    copy.setPixel(0, 0, clBlack);
    EXPECT_NE(copy.identity(), b.identity());
    // The moved-from bitmap becomes empty with identity 0, like a default one.
    Bitmap moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.identity(), 0u);
    EXPECT_FALSE(moved.empty());
    // A zero width empties the bitmap, and its rows can no longer be reached.
    b.setSize(0, 3);
    EXPECT_EQ(b.identity(), 0u);
    EXPECT_THROW(b.scanLine(0), std::out_of_range);
}

TEST(BitmapTest, DibIsBottomUpTwentyFourBit)
{
    // The 32-bit source becomes 24-bit in the DIB. Three pixels take 9 bytes, padded to 12 per
    // row, and there are 2 rows.
    Bitmap b(3, 2, PixelFormat::pf32bit);
    b.setPixel(0, 0, RGB(1, 2, 3));   // top-left
    b.setPixel(2, 1, RGB(7, 8, 9));   // bottom-right
    std::size_t infoSize = 0, bitsSize = 0;
    ASSERT_TRUE(DibSizes(b, infoSize, bitsSize));
    EXPECT_EQ(infoSize, 40u);
    EXPECT_EQ(bitsSize, 12u * 2);

    Dib dib;
    ASSERT_TRUE(MakeDib(b, dib));
    EXPECT_EQ(dib.info.biSize, 40);
    EXPECT_EQ(dib.info.biWidth, 3);
    // A positive height is the usual marker for a bottom-up BMP.
    EXPECT_EQ(dib.info.biHeight, 2);
    EXPECT_EQ(dib.info.biPlanes, 1);
    EXPECT_EQ(dib.info.biBitCount, 24);
    EXPECT_EQ(dib.info.biCompression, 0);
    EXPECT_EQ(dib.info.biSizeImage, 24);
    EXPECT_EQ(dib.stride(), 12);
    ASSERT_EQ(dib.bits.size(), bitsSize);
    // Row 0 of the DIB is the picture's bottom row.
    EXPECT_EQ(dib.row(0)[6], 9);
    // Byte 6 is the blue byte of pixel 2 and byte 8 its red byte, since each pixel is stored blue,
    // green, red.
    EXPECT_EQ(dib.row(0)[8], 7);
    EXPECT_EQ(dib.row(1)[0], 3);
    EXPECT_EQ(dib.row(1)[2], 1);
    EXPECT_EQ(dib.row(1)[9], 0) << "padding is zero";

    // An empty bitmap makes both calls fail, and the DIB is left empty.
    Bitmap none;
    EXPECT_FALSE(DibSizes(none, infoSize, bitsSize));
    EXPECT_FALSE(MakeDib(none, dib));
    EXPECT_TRUE(dib.empty());
}

namespace {

// ImageMagick's view of a file: "width height" and the colour of two pixels.
std::string Identify(const std::string& path)
{
    // stderr is merged into the output, so an error message becomes the result and fails the
    // comparison.
    const std::string cmd = "identify -format '%w %h %[pixel:p{0,0}] %[pixel:p{2,1}]' '" + path + "' 2>&1";
    std::string out;
    // If popen fails, the result is an empty string.
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        ::pclose(p);
    }
    return out;
}

bool HaveImageMagick()
{
    // identify, not convert: some machines put a stand-in convert first on the PATH.
    return std::system("identify -version 2>/dev/null | grep -q ImageMagick") == 0;
}

} // namespace

TEST(BitmapTest, SaveBmpWritesAFileOthersRead)
{
    TempDir dir;
    Bitmap b(3, 2);
    b.setPixel(0, 0, clRed);
    b.setPixel(2, 1, clBlue);
    const std::string path = dir.file("P1_Plan.bmp");
    SaveBmp(b, path);
    const std::string bytes = ReadBytes(path);
    // 14-byte file header, 40-byte info header, and 3 pixels of 3 bytes padded to 12 per row, for
    // 2 rows.
    ASSERT_EQ(bytes.size(), 14u + 40 + 12 * 2);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // Bottom row first: its last pixel is blue.
    EXPECT_EQ(std::uint8_t(bytes[54 + 6]), 255);

    Bitmap mono(3, 2, PixelFormat::pf1bit);
    mono.setPixel(0, 0, clBlack);
    SaveBmp(mono, dir.file("mono.bmp"));
    // 1-bit files add an 8-byte two-entry palette, and 3 bits round up to 4 bytes per row.
    EXPECT_EQ(ReadBytes(dir.file("mono.bmp")).size(), 14u + 40 + 8 + 4 * 2);

    ASSERT_TRUE(HaveImageMagick()) << "set-up installs ImageMagick";
    // Pixel (0,0) is red and pixel (2,1) is blue, so the file is read top-down as it was drawn.
    EXPECT_EQ(Identify(path), "3 2 srgb(255,0,0) srgb(0,0,255)");
    EXPECT_EQ(Identify(dir.file("mono.bmp")).substr(0, 4), "3 2 ");
}

TEST(BitmapTest, SaveBmpWritesEveryRowBottomUpInEveryFormat)
{
    // Taller than one gathered write takes pieces; one pixel wide, where a
    // 32-bit row is as long as the file's padded 24-bit row.
    TempDir dir;
    // 8-bit pictures are saved as 8-bit with a 256-entry palette; the others are saved as 24-bit.
    for (const PixelFormat fmt : {PixelFormat::pf24bit, PixelFormat::pf32bit, PixelFormat::pf8bit}) {
        for (const int w : {1, 5}) {
            SCOPED_TRACE(testing::Message() << int(fmt) << " " << w);
            const int h = 2500;
            Bitmap b(w, h, fmt);
            for (int y = 0; y < h; ++y)
                b.setPixel(w - 1, y, y % 2 ? clBlack : clWhite);
            for (const Durability d : {Durability::Synced, Durability::Unsynced}) {
                const std::string path = dir.file("rows.bmp");
                SaveBmp(b, path, d);
                const std::string bytes = ReadBytes(path);
                const int bpp = fmt == PixelFormat::pf8bit ? 8 : 24;
                // For example, width 5 at 24 bits is 120 bits; adding 31 and dividing by 32 gives
                // 4 words, which is 16 bytes.
                const std::size_t stride = std::size_t((w * bpp + 31) / 32 * 4);
                const std::size_t offBits = 14 + 40 + (bpp == 8 ? 256 * 4 : 0);
                ASSERT_EQ(bytes.size(), offBits + stride * h);
                // Byte offset of the rightmost pixel in a file row.
                const std::size_t last = std::size_t(w - 1) * std::size_t(bpp / 8);
                for (int row = 0; row < h; ++row) {
                    const int y = h - 1 - row;
                    const std::uint8_t first = std::uint8_t(bytes[offBits + stride * std::size_t(row) + last]);
                    // File row 0 is the picture's bottom row. Odd y was drawn black, whose first
                    // byte is 0; even y is white, which is non-zero.
                    ASSERT_EQ(first != 0, y % 2 == 0) << "row " << y;
                }
            }
        }
    }
    // Each save replaced the one before and left nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              1);
}

TEST(BitmapTest, SaveBmpFailuresThrowAndLeaveNothing)
{
    TempDir dir;
    // An empty bitmap throws and creates no file.
    EXPECT_THROW(SaveBmp(Bitmap(), dir.file("empty.bmp")), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.bmp")));
    EXPECT_THROW(SaveBmp(Bitmap(2, 2), dir.file("missing/x.bmp")), std::runtime_error);
    // Writes to /dev/full fail with no space left, so only a save that checks its writes can
    // report it.
    if (std::filesystem::exists("/dev/full")) {
        try {
            SaveBmp(Bitmap(200, 200), "/dev/full");
            ADD_FAILURE() << "a full disk must be reported";
        } catch (const std::runtime_error&) {
        }
    }
}

TEST(BitmapTest, AFailedSaveKeepsTheOldPicture)
{
    TempDir dir;
    const std::string path = dir.file("P1_Plan.bmp");
    SaveBmp(Bitmap(3, 2), path);
    const std::string before = ReadBytes(path);
    const Bitmap big(400, 300);

    // A disk that fills up half-way, for real: a file size limit.
    {
        // With SIGXFSZ ignored, going past the limit makes the write fail instead of ending the
        // process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // The new picture needs about 360000 bytes, far beyond 4096.
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        EXPECT_THROW(SaveBmp(big, path), std::runtime_error);
        ::setrlimit(RLIMIT_FSIZE, &old);
        // The old limit and handler are restored before anything else is checked or written.
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(ReadBytes(path), before);
    }
    // Unsynced copies skip the sync, not the temporary file.
    for (const Durability d : {Durability::Synced, Durability::Unsynced})
        for (const WriteFault f : {WriteFault::CreateTemp, WriteFault::Write, WriteFault::DiskFull,
                                   WriteFault::Sync, WriteFault::Rename}) {
            if (f == WriteFault::Sync && d == Durability::Unsynced)
                continue;
            // Each fault is tried for both durabilities; every save must throw and leave the old
            // bytes untouched.
            const ScopedWriteFault fail(f);
            EXPECT_THROW(SaveBmp(big, path, d), std::runtime_error) << int(f);
            EXPECT_EQ(ReadBytes(path), before) << int(f);
        }
    // A write-protected picture is not replaced through its folder.
    ::chmod(path.c_str(), 0444);
    EXPECT_THROW(SaveBmp(big, path), std::runtime_error);
    EXPECT_EQ(ReadBytes(path), before);
    // The folder still holds only the picture.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left behind";
}
