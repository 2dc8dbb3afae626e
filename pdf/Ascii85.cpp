/*
 * Encodes bytes as ASCII85 text for PDF streams. Each four-byte group, read big-endian, becomes
 * five characters from '!' to 'u'; a whole zero group becomes 'z'; a final group of n bytes is
 * zero-padded and cut to n+1 characters; "~>" ends the text. The one-shot encoders size a buffer
 * with Ascii85MaxLength, encode into it and shrink it to what was written. TAscii85Stream does the
 * same piece by piece: it holds up to three bytes in pending_ between writes and emits the tail
 * and "~>" only in Finish.
 */
#include "pdf/Ascii85.h"

#include <algorithm>

namespace pdf {

namespace {

inline std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Writes v as five base-85 digits, most significant first, each offset by 33. Since 85^5 exceeds
// 2^32, the last quotient is below 85; for example v = 1 gives "!!!!\"".
inline void Digits(std::uint32_t v, char* out)
{
    out[4] = char(v % 85 + 33); v /= 85;
    out[3] = char(v % 85 + 33); v /= 85;
    out[2] = char(v % 85 + 33); v /= 85;
    out[1] = char(v % 85 + 33); v /= 85;
    out[0] = char(v + 33);
}

// Encodes the whole groups of size bytes; returns the end of the text.
char* EncodeGroups(const std::uint8_t* data, std::size_t size, char* o)
{
    // The size % 4 bytes left over are not read here; callers encode them as a partial group.
    const std::size_t full = size / 4;
    for (std::size_t i = 0; i < full; ++i, data += 4) {
        const std::uint32_t v = BigEndian32(data);
        // A zero group takes one character instead of five, so the output can be shorter than the
        // bound callers reserve.
        if (v == 0) {
            *o++ = 'z';
        } else {
            Digits(v, o);
            o += 5;
        }
    }
    return o;
}

// Encodes into a buffer of at least Ascii85MaxLength(size) characters;
// returns the number written.
std::size_t EncodeInto(const std::uint8_t* data, std::size_t size, char* out)
{
    char* o = EncodeGroups(data, size, out);
    // Skips the whole groups just encoded: for size 10, 8 bytes are consumed and the remaining 2
    // give 3 characters.
    data += size / 4 * 4;
    const int rest = int(size % 4);
    if (rest > 0)
        o += Ascii85EncodeGroup(data, rest, o);
    *o++ = '~';
    *o++ = '>';
    return std::size_t(o - out);
}

} // namespace

int Ascii85EncodeGroup(const std::uint8_t* group, int count, char* out)
{
    if (count <= 0)
        return 0;
    if (count > 4)
        count = 4;
    // The missing bytes count as zeros; the digits they add are dropped by the n below.
    std::uint8_t padded[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        padded[i] = group[i];
    const std::uint32_t v = BigEndian32(padded);
    if (count == 4 && v == 0) {
        out[0] = 'z';
        return 1;
    }
    char digits[5];
    Digits(v, digits);
    const int n = count == 4 ? 5 : count + 1;   // "z" never stands for a partial group
    for (int i = 0; i < n; ++i)
        out[i] = digits[i];
    return n;
}

// An upper bound: every whole group at five characters, a partial group at rest+1, and 2 for "~>".
// For size 10 that is 5*2 + 3 + 2 = 15.
std::size_t Ascii85MaxLength(std::size_t size)
{
    const std::size_t rest = size % 4;
    return 5 * (size / 4) + (rest ? rest + 1 : 0) + 2;
}

void Ascii85Encode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    const std::size_t start = out.size();
    // Appends after existing content: grows by the bound, then shrinks to the real length once 'z'
    // groups are known.
    out.resize(start + Ascii85MaxLength(size));
    const std::size_t n = EncodeInto(data, size, reinterpret_cast<char*>(out.data() + start));
    out.resize(start + n);
}

std::string Ascii85Encode(const std::uint8_t* data, std::size_t size)
{
    std::string out(Ascii85MaxLength(size), '\0');
    out.resize(EncodeInto(data, size, out.data()));
    return out;
}

void Ascii85EncodeStream(const TMemoryStream& src, TStream& dst)
{
    std::vector<std::uint8_t> text;
    Ascii85Encode(src.Memory(), src.DataSize(), text);
    dst.WriteBuffer(text.data(), text.size());
}

// The stream only encodes; it cannot be read back.
std::size_t TAscii85Stream::Read(void*, std::size_t)
{
    throw EStreamError("Invalid stream operation");
}

std::size_t TAscii85Stream::Write(const void* buffer, std::size_t count)
{
    // Once Finish has written "~>", no more bytes may follow.
    if (finished_)
        throw EStreamError("Invalid stream operation");
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::size_t left = count;
    // Fewer than four bytes wait between writes; the bounds are spelt out
    // so that the compiler sees every copy stay inside the group.
    const std::size_t waiting = std::size_t(pendingCount_) % 4;
    if (waiting > 0) {
        // Complete the group begun by an earlier write.
        const std::size_t take = std::min(left, 4 - waiting);
        std::copy_n(in, take, pending_ + waiting);
        in += take;
        left -= take;
        // When the new bytes do not complete the group, they stay pending and left is now 0.
        pendingCount_ = int(waiting + take);
        if (pendingCount_ == 4) {
            char text[5];
            const int n = Ascii85EncodeGroup(pending_, 4, text);
            out_.insert(out_.end(), text, text + n);
            pendingCount_ = 0;
        }
    }
    const std::size_t whole = left / 4 * 4;
    if (whole > 0) {
        const std::size_t start = out_.size();
        // Room for five characters per group; zero groups come out shorter, so the resize below
        // trims to the returned end.
        out_.resize(start + whole / 4 * 5);
        char* end = EncodeGroups(in, whole, reinterpret_cast<char*>(out_.data() + start));
        out_.resize(std::size_t(reinterpret_cast<std::uint8_t*>(end) - out_.data()));
        in += whole;
    }
    // Bytes left over here follow a completed group (or none): they start one.
    if (const std::size_t rest = left % 4; rest > 0) {
        std::copy_n(in, rest, pending_);
        pendingCount_ = int(rest);
    }
    // Counts input bytes, not output characters; Seek reports this position.
    taken_ += std::int64_t(count);
    return count;
}

std::int64_t TAscii85Stream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    // Only seeks that do not move are allowed. After 10 bytes are written, Seek(10, soBeginning)
    // returns 10.
    if ((origin == TSeekOrigin::soCurrent && offset == 0) || (origin == TSeekOrigin::soBeginning && offset == taken_) ||
        (origin == TSeekOrigin::soEnd && offset == 0))
        return taken_;
    throw EStreamError("Invalid stream operation");
}

void TAscii85Stream::Finish()
{
    // A second Finish does nothing, so "~>" is written only once.
    if (finished_)
        return;
    char text[5];
    // With nothing pending, count 0 makes this write no characters.
    const int n = Ascii85EncodeGroup(pending_, pendingCount_, text);
    out_.insert(out_.end(), text, text + n);
    out_.push_back('~');
    out_.push_back('>');
    pendingCount_ = 0;
    finished_ = true;
}

} // namespace pdf
