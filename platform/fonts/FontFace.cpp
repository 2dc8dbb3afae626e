/*
 * Opens font faces through FreeType, either from a path and face index or by asking fontconfig for
 * the best file for a family, weight and slant, and derives metrics scaled to a pixel size from
 * them. Open builds an Impl holding the FT_Face and records whether a Unicode map was selected.
 * Impl::Glyph turns every character lookup into a glyph index, so symbol faces go through their
 * private-use codes. Advances are cached per character in font units. Every scaled value passes
 * through Pixels. TextMetrics and OutlineMetrics prefer the OS/2 and post tables and fall back to
 * FreeType's face fields when those are absent.
 */
#include "platform/fonts/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace plat {

namespace {

// The library is created on first use and shared by every face. A failed initialisation is kept as
// null, so every later Open returns null without trying again.
FT_Library Library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

// Only the first four bytes are read. A file that cannot be opened, or is shorter than four bytes,
// counts as no collection. Open uses this check alongside num_faces, so a collection holding a
// single face is still recognised.
bool StartsWithCollectionTag(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char tag[4] = {};
    const bool isTtc = std::fread(tag, 1, 4, f) == 4 && tag[0] == 't' && tag[1] == 't' && tag[2] == 'c' && tag[3] == 'f';
    std::fclose(f);
    return isTtc;
}

// The family nibble of the pitch-and-family byte, from the face's PANOSE
// classification as Windows derives it.
std::uint8_t FamilyFromPanose(const FT_Byte* panose)
{
    // panose[0] is the family kind, panose[1] the serif style and panose[3] the proportion.
    // Proportion is tested first, so {2, 11, _, 9} gives Modern, not Swiss.
    switch (panose[0]) {
    case 2:   // Latin text
        if (panose[3] == 9)   // monospaced
            return kFamilyModern;
        if (panose[1] >= 11 && panose[1] <= 15)   // the sans-serif styles
            return kFamilySwiss;
        if (panose[1] >= 2 && panose[1] <= 10)    // the serif styles
            return kFamilyRoman;
        return 0;
    case 3: return kFamilyScript;       // hand-written
    case 4: return kFamilyDecorative;
    case 5: return kFamilyDecorative;   // pictures (symbol faces)
    default: return 0;
    }
}

} // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    bool unicode = false;   // a Unicode character map is selected
    // Filled lazily by the const AdvanceUnits, hence mutable. It grows by one entry for each
    // distinct character asked, and failures are stored as 0.
    mutable std::unordered_map<char32_t, int> advances;   // font units

    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
    }

    // A result of 0 is FreeType's missing-glyph index, and HasGlyph relies on it. In a face
    // without a Unicode map, characters from 0x100 up never map.
    FT_UInt Glyph(char32_t ch) const
    {
        if (unicode)
            return FT_Get_Char_Index(face, ch);
        // Symbol faces map their codes into the private use area.
        if (ch < 0x100)
            return FT_Get_Char_Index(face, 0xF000 + ch);
        return 0;
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::~FontFace() = default;

// Returns null when FreeType is unavailable or the face cannot be loaded. On that path face is
// reset to null before impl is destroyed, so ~Impl does not call FT_Done_Face.
std::unique_ptr<FontFace> FontFace::Open(const std::string& path, int index)
{
    FT_Library lib = Library();
    if (!lib)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(lib, path.c_str(), index, &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    FT_Face f = impl->face;
    impl->unicode = FT_Select_Charmap(f, FT_ENCODING_UNICODE) == 0;
    if (!impl->unicode)
        FT_Select_Charmap(f, FT_ENCODING_MS_SYMBOL);

    std::unique_ptr<FontFace> face(new FontFace(std::move(impl)));
    face->path_ = path;
    face->family_ = f->family_name ? f->family_name : "";
    FT_ULong glyfLength = 0;
    // Passing a null buffer asks only for the table's length. trueType_ therefore means an sfnt
    // face with a glyf table, that is, TrueType outlines.
    face->trueType_ = FT_IS_SFNT(f) && FT_Load_Sfnt_Table(f, TTAG_glyf, 0, nullptr, &glyfLength) == 0;
    face->collection_ = f->num_faces > 1 || StartsWithCollectionTag(path);
    // A face reporting 0 units per em falls back to 1000, so Pixels never divides by zero.
    face->unitsPerEm_ = f->units_per_EM > 0 ? f->units_per_EM : 1000;
    return face;
}

// Returns null when no pattern can be made, nothing matches, or the match names no file. If the
// match has no FC_INDEX, face 0 of the file is opened.
std::unique_ptr<FontFace> FontFace::Match(const std::string& family, bool bold, bool italic)
{
    // fontconfig's set-up reads every configuration file: once per program.
    static std::once_flag init;
    std::call_once(init, [] { FcInit(); });

    // Owned, so that a face that cannot be opened (out of memory) loses neither.
    struct PatternDestroy {
        void operator()(FcPattern* p) const { FcPatternDestroy(p); }
    };
    using Pattern = std::unique_ptr<FcPattern, PatternDestroy>;
    const Pattern pattern(FcPatternCreate());
    if (!pattern)
        return nullptr;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The configuration's substitutions and then the defaults must be applied before FcFontMatch,
    // so that aliases and missing properties are filled in for the match.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return nullptr;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    return Open(reinterpret_cast<const char*>(file), index);
}

// For example, 1638 units at ppem 20 in a 2048-unit em gives 15.996, which rounds to 16. Rounding
// uses the current mode, which is to nearest by default.
int FontFace::Pixels(long units, int ppem) const
{
    // A huge size times a big metric leaves int, where converting would be undefined.
    const double pixels = std::nearbyint(static_cast<double>(units) * ppem / unitsPerEm_);
    return static_cast<int>(std::clamp(pixels, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

bool FontFace::HasGlyph(char32_t ch) const
{
    return impl_->Glyph(ch) != 0;
}

// Works in unscaled font units. A character without a glyph is measured as glyph 0, and an advance
// FreeType cannot read is cached as 0, so it is not retried.
int FontFace::AdvanceUnits(char32_t ch) const
{
    auto it = impl_->advances.find(ch);
    if (it != impl_->advances.end())
        return it->second;
    FT_Fixed advance = 0;
    if (FT_Get_Advance(impl_->face, impl_->Glyph(ch), FT_LOAD_NO_SCALE, &advance) != 0)
        advance = 0;
    const int units = static_cast<int>(advance);
    impl_->advances.emplace(ch, units);
    return units;
}

int FontFace::AdvancePixels(char32_t ch, int ppem) const
{
    return Pixels(AdvanceUnits(ch), ppem);
}

FontTextMetrics FontFace::TextMetrics(int ppem, const FontCodeMap& codes, bool italic) const
{
    FT_Face f = impl_->face;
    FontTextMetrics m;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST));
    // Version 0xFFFF is FreeType's mark for a face without an OS/2 table. FreeType's descender is
    // negative, so the fallback negates it to keep Descent positive, as usWinDescent is.
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
        m.Ascent = Pixels(os2->usWinAscent, ppem);
        m.Descent = Pixels(os2->usWinDescent, ppem);
    } else {
        m.Ascent = Pixels(f->ascender, ppem);
        m.Descent = Pixels(-static_cast<long>(f->descender), ppem);
    }

    // Control codes are never text: the range starts at the blank at the earliest.
    int first = -1, last = -1;
    // codes maps each byte value to a character, and 0 means unmapped. If no byte maps to a glyph,
    // FirstChar and LastChar keep their FontTextMetrics defaults.
    for (int b = 32; b < 256; ++b) {
        if (codes[static_cast<std::size_t>(b)] != 0 && HasGlyph(codes[static_cast<std::size_t>(b)])) {
            if (first < 0)
                first = b;
            last = b;
        }
    }
    if (first >= 0) {
        m.FirstChar = static_cast<std::uint8_t>(first);
        m.LastChar = static_cast<std::uint8_t>(last);
    }

    // Bit 0 of fsSelection is the italic bit.
    const bool faceItalic = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0 || (os2 && (os2->fsSelection & 1));
    m.Italic = italic || faceItalic;

    // The post table's flag is preferred over FreeType's fixed-width flag. The pitch bit is set
    // only for variable pitch.
    const bool fixedPitch = post ? post->isFixedPitch != 0 : FT_IS_FIXED_WIDTH(f);
    std::uint8_t pf = fixedPitch ? 0 : kVariablePitch;
    if (FT_IS_SCALABLE(f))
        pf |= kVectorFont;
    if (trueType_)
        pf |= kTrueTypeFont;
    if (os2 && os2->version != 0xFFFF)
        pf |= FamilyFromPanose(os2->panose);
    m.PitchAndFamily = pf;
    return m;
}

FontOutlineMetrics FontFace::OutlineMetrics(int ppem) const
{
    FT_Face f = impl_->face;
    FontOutlineMetrics m;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST));
    if (post)
        m.ItalicAngle = static_cast<int>(std::nearbyint(static_cast<double>(post->italicAngle) / 65536.0 * 10.0));
    m.UnderscoreSize = Pixels(f->underline_thickness, ppem);
    m.UnderscorePosition = Pixels(f->underline_position, ppem);
    if (os2 && os2->version != 0xFFFF) {
        m.FsType = os2->fsType;
        // A negative strikeout size is taken as 0 before scaling, so the unsigned field never
        // receives a negative value.
        m.StrikeoutSize = static_cast<unsigned>(Pixels(os2->yStrikeoutSize < 0 ? 0 : os2->yStrikeoutSize, ppem));
        m.StrikeoutPosition = Pixels(os2->yStrikeoutPosition, ppem);
    } else {
        // No OS/2 table: a stroke as thick as the underline, at a quarter of the em.
        m.StrikeoutSize = static_cast<unsigned>(m.UnderscoreSize < 0 ? 0 : m.UnderscoreSize);
        m.StrikeoutPosition = Pixels(unitsPerEm_ / 4, ppem);
    }
    return m;
}

// Returns false for a file that cannot be read and also for an empty file. On any failure out is
// left empty. The size is taken by seeking to the end.
bool FontFace::ReadFile(std::vector<std::uint8_t>& out) const
{
    out.clear();
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    if (!ok)
        out.clear();
    return ok && !out.empty();
}

} // namespace plat
