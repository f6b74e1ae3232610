/*
 * Bakes four fonts into one sheet of signed distance fields and lays text out as quads that point
 * into it. Each face keeps its metrics in pixels at its bake size, and the layout functions scale
 * them by the wanted size over the bake size. The default atlas first tries a cache file whose key
 * covers the fonts and the program, and bakes and saves only when that fails. Text goes from UTF-8
 * to codepoints, then to lines, then to glyph quads in a box whose origin is the bottom left;
 * FittedSize repeats the line breaking to find a size that fits.
 */
#include "render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace render {

namespace {

constexpr int kPadding = 5;
// The field is 180 on the glyph's edge and falls by 36 for each baked pixel outwards, so it
// reaches 0 exactly at the padding of 5 pixels. OutsideEdge relies on the same two numbers.
constexpr float kDistanceScale = 180.0f / kPadding;
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/";
constexpr float kSmallestShare = 0.25f;

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read font file " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Printable ASCII plus a few more. A character missing here is drawn as a question mark, unless it
// is among the icons.
std::u32string BakedCharacters() {
    std::u32string characters;
    for (char32_t c = 32; c < 127; ++c)
        characters.push_back(c);
    characters += U"\u00d7\u2026\u20ac\u00e9\u2212\u2605";
    return characters;
}

// The icon font's codepoints the game may name (Font Awesome 4.7).
std::u32string BakedIcons() {
    return U"\uf155\uf03d\uf144\uf013\uf028\uf026\uf001\uf10b\uf0f3\uf06b\uf07a\uf023\uf0e7\uf005\uf132"
           U"\uf076\uf00d\uf004\uf111\uf0c8\uf25a\uf256\uf00c\uf091\uf073\uf10c\uf006\uf04b\uf05e\uf0a6"
           U"\uf021\uf034\uf06e\uf219\uf1b2\uf06d\uf043\uf0a3\uf04d\uf07e\uf0d7\uf1fc\uf0e0\uf135\uf1e2"
           U"\uf0c0\uf14a\uf096\uf0eb\uf06c\uf0f4\uf1fd\uf0d6\uf09d\uf041\uf017\uf062\uf063\uf1cb\uf2dc";
}

// The cache lives in the user's cache folder; none when there is no home to put it in.
std::filesystem::path BakedCacheFile() {
    // An empty variable counts as unset.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache && *cache) return std::filesystem::path(cache) / "frimblo" / "font-atlas.bin";
    if (home && *home) return std::filesystem::path(home) / ".cache" / "frimblo" / "font-atlas.bin";
    return {};
}

// Path, size and modification time stand in for the content, so no font has to be read to check
// the cache. An empty result means the file could not be examined.
std::string FileStamp(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return {};
    // The web library's clock counts in a 128-bit integer; 64 bits hold any file time there is.
    const auto changed =
        static_cast<long long>(std::filesystem::last_write_time(path, error).time_since_epoch().count());
    if (error) return {};
    return path.string() + ":" + std::to_string(size) + ":" + std::to_string(changed);
}

constexpr std::uint32_t kCacheMagic = 0x46524d41; // "FRMA"

// Copies the raw bytes, so it suits only trivially copyable types. The byte layout is the
// program's own, which is enough because the cache key changes with the program file.
template <class T> void Put(std::ostream& out, const T& value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof(T));
}
template <class T> bool Take(std::istream& in, T& value) {
    return bool(in.read(reinterpret_cast<char*>(&value), sizeof(T)));
}

} // namespace

// Bake gives every face an entry for the question mark, so the fallback lookup succeeds.
const Glyph& FontFace::Find(char32_t codepoint) const {
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
    return glyphs.at(U'?');
}

// Advances are summed at the bake size and scaled once at the end: were the bake size 50, advances
// totalling 100 would measure 50 at pixel size 25. Neighbouring letters are not kerned, here or in
// LayOutText, so both agree on where a line ends.
float FontFace::Width(std::u32string_view line, float pixelSize) const {
    float width = 0.0f;
    for (char32_t c : line)
        width += Find(c).advance;
    return width * pixelSize / bakeSize;
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the length of the sequence; 0 marks a byte that cannot
        // start one.
        const int length = byte < 0x80           ? 1
                           : (byte >> 5) == 0x6  ? 2
                           : (byte >> 4) == 0xe  ? 3
                           : (byte >> 3) == 0x1e ? 4
                                                 : 0;
        // A sequence cut off by the end of the text is handled like a stray byte, which also keeps
        // the loop below within the string.
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) {
            out.push_back(U'?'); // a stray byte shows as a question mark, and the rest still reads
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for lengths
        // 2, 3 and 4. The bytes E2 82 AC start as 2, become 0x82 and end as 0x20AC.
        char32_t c = length == 1 ? byte : byte & (0x7f >> length);
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

namespace {

// Splits into lines at line breaks and, when the box has a width, at the last space that keeps a line inside it.
std::vector<std::u32string> BreakLines(const FontFace& face, const std::u32string& text, float pixelSize, float width) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    // The comparison includes the end, so an empty text gives one empty line and a closing line
    // break gives an empty last line.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string paragraph = text.substr(start, end - start);
        while (width > 0.0f && face.Width(paragraph, pixelSize) > width) {
            std::size_t cut = paragraph.rfind(U' ');
            // Tries the spaces from the right until the part before one fits. The test for a cut
            // above 0 keeps the subtraction from wrapping round.
            while (cut != std::u32string::npos && cut > 0 && face.Width(paragraph.substr(0, cut), pixelSize) > width)
                cut = paragraph.rfind(U' ', cut - 1);
            if (cut == std::u32string::npos || cut == 0) break; // one word wider than the box stays whole
            lines.push_back(paragraph.substr(0, cut));
            // The space at the break goes too, so the next line does not start with it, and each
            // pass shortens the paragraph, which ends the loop.
            paragraph.erase(0, cut + 1);
        }
        lines.push_back(std::move(paragraph));
        start = end + 1;
    }
    return lines;
}

} // namespace

TextLayout LayOutText(const FontFace& face, std::string_view utf8, float pixelSize, Vec2 box,
                      platform::TextAlignment alignment) {
    TextLayout layout;
    const std::vector<std::u32string> lines = BreakLines(face, DecodeUtf8(utf8), pixelSize, box.x);
    const float scale = pixelSize / face.bakeSize;
    const float lineHeight = face.LineHeight(pixelSize);
    const float ascent = face.ascent * scale;
    // The gap belongs between lines, so the one after the last line is taken off; otherwise
    // centred text would sit off the middle.
    const float blockHeight = lineHeight * static_cast<float>(lines.size()) - face.lineGap * scale;
    // This relies on the order of TextAlignment, three columns to a row: MiddleRight is 5, which
    // gives column 2 and row 1.
    const int column = static_cast<int>(alignment) % 3; // left, centre, right
    const int row = static_cast<int>(alignment) / 3;    // upper, middle, lower
    // This is the block's upper edge, with y running up. In a box 100 high, a block of 40 in the
    // middle starts at 70, leaving 30 above and 30 below.
    const float top = row == 0 ? box.y : row == 1 ? (box.y + blockHeight) * 0.5f : blockHeight;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float width = face.Width(lines[i], pixelSize);
        const float startX = column == 0 ? 0.0f : column == 1 ? (box.x - width) * 0.5f : box.x - width;
        const float baseline = top - ascent - lineHeight * static_cast<float>(i);
        layout.lineStarts.push_back(startX);
        layout.lineWidths.push_back(width);
        layout.baselines.push_back(baseline);
        float pen = startX;
        for (char32_t c : lines[i]) {
            const Glyph& glyph = face.Find(c);
            // A glyph without a bitmap, such as a space, adds no quad but still moves the pen.
            if (glyph.size.x > 0.0f) {
                const Vec2 min = Vec2(pen, baseline) + glyph.offset * scale;
                layout.glyphs.push_back({min, min + glyph.size * scale, glyph.uvMin, glyph.uvMax});
            }
            pen += glyph.advance * scale;
        }
    }
    return layout;
}

// The face and size must be those the layout was made with, since the layout keeps widths but no
// line height. The height follows the same rule as in LayOutText, without a gap after the last
// line.
Vec2 LayoutExtent(const TextLayout& layout, const FontFace& face, float pixelSize) {
    float width = 0.0f;
    for (float w : layout.lineWidths)
        width = std::max(width, w);
    const float scale = pixelSize / face.bakeSize;
    const float lines = static_cast<float>(layout.lineWidths.size());
    return {width, face.LineHeight(pixelSize) * lines - face.lineGap * scale};
}

float FittedSize(const FontFace& face, std::string_view utf8, float pixelSize, Vec2 box) {
    // A box without an extent gives nothing to fit to, so the size stays as asked.
    if (box.x <= 0.0f || box.y <= 0.0f) return pixelSize;
    const std::u32string text = DecodeUtf8(utf8);
    const auto fits = [&](float size) {
        // Lines are broken again at each size, because smaller text gets more words on a line and
        // may need fewer lines.
        const std::vector<std::u32string> lines = BreakLines(face, text, size, box.x);
        float width = 0.0f;
        for (const std::u32string& line : lines)
            width = std::max(width, face.Width(line, size));
        const float height =
            face.LineHeight(size) * static_cast<float>(lines.size()) - face.lineGap * size / face.bakeSize;
        // Half a pixel of tolerance keeps rounding from shrinking text that just fits.
        return width <= box.x + 0.5f && height <= box.y + 0.5f;
    };
    float size = pixelSize;
    const float smallest = pixelSize * kSmallestShare;
    // Shrinks by 6 percent a step: 20 becomes 18.8, then about 17.7, and stops at 5. The smallest
    // size is returned without testing whether it fits.
    while (size > smallest && !fits(size))
        size *= 0.94f;
    return std::max(size, smallest);
}

FontAtlas::FontAtlas(const FontFiles& files) {
    constexpr int kMaxHeight = 2048;
    // Baking starts on a sheet of the full height, as the rows needed are known only once all
    // glyphs are placed.
    pixels_.assign(static_cast<std::size_t>(width_) * kMaxHeight, 0);
    // The pen is passed through all four bakes, so each font goes on where the one before it
    // stopped.
    int penX = 0, penY = 0, rowHeight = 0;
    regular_ = Bake(files.regular, BakedCharacters(), penX, penY, rowHeight);
    bold_ = Bake(files.bold, BakedCharacters(), penX, penY, rowHeight);
    display_ = Bake(files.display, BakedCharacters(), penX, penY, rowHeight);
    const FontFace icons = Bake(files.icons, BakedIcons(), penX, penY, rowHeight);
    height_ = penY + rowHeight;
    // Cutting off the unused rows leaves the others in place, since the width does not change.
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (FontFace* face : {&regular_, &bold_, &display_}) {
        for (const auto& [c, glyph] : icons.glyphs)
            if (c != U'?') face->glyphs[c] = glyph;
        for (auto& [c, glyph] : face->glyphs) {
            // Until here v counts rows, because the final height was not known during baking. This
            // must run once for each face and after the icons are copied in, as theirs are still
            // in rows too.
            glyph.uvMin.y /= static_cast<float>(height_);
            glyph.uvMax.y /= static_cast<float>(height_);
        }
    }
}

FontFiles FontAtlas::DefaultFiles() {
    const std::string folder = kFontFolder;
    return {folder + "dejavu/DejaVuSans.ttf", folder + "dejavu/DejaVuSans-Bold.ttf",
            folder + "comfortaa/Comfortaa-Bold.ttf", folder + "font-awesome/fontawesome-webfont.ttf"};
}

FontAtlas& FontAtlas::Default() {
    // Baked or loaded at the first call and shared from then on.
    static FontAtlas atlas(DefaultFiles(), BakedCacheFile());
    return atlas;
}

FontAtlas::FontAtlas(const FontFiles& files, const std::filesystem::path& cacheFile) {
    const std::string key = CacheKey(files);
    // A failed Load may leave the members half filled; the assignment below replaces them all. An
    // empty key turns off both loading and saving.
    if (!key.empty() && Load(cacheFile, key)) return;
    *this = FontAtlas(files);
    if (!key.empty()) Save(cacheFile, key);
}

// The field's value, from 0 to 1, at a distance in baked pixels outside the edge: 0 gives about
// 0.71, 2.5 gives about 0.35, and 5 or more gives 0.
float FontAtlas::OutsideEdge(float pixels) {
    return std::max(0.0f, (180.0f - pixels * kDistanceScale) / 255.0f);
}

FontFace FontAtlas::Bake(const std::string& path, const std::u32string& characters, int& penX, int& penY,
                         int& rowHeight) {
    // The font info points into this buffer, so it must live until the last glyph is baked.
    const std::vector<unsigned char> data = ReadFile(path);
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        throw std::runtime_error("not a TrueType font: " + path);
    FontFace face;
    // Turns the font's own units into pixels at the bake size; all metrics below go through it.
    const float scale = stbtt_ScaleForPixelHeight(&info, face.bakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    face.ascent = static_cast<float>(ascent) * scale;
    face.descent = static_cast<float>(descent) * scale;
    face.lineGap = static_cast<float>(gap) * scale;
    for (char32_t c : characters + U"?") {
        const int codepoint = static_cast<int>(c);
        if (face.glyphs.contains(c)) continue;
        // Index 0 means that the font lacks the character. An ordinary one is left out and shows
        // as a question mark, while a missing icon stops the bake. The question mark itself goes
        // on regardless, so that the fallback exists.
        if (stbtt_FindGlyphIndex(&info, codepoint) == 0 && c != U'?') {
            if (c >= 0xf000)
                throw std::runtime_error("the icon font " + path + " has no glyph for an icon the game names");
            continue;
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
        Glyph glyph;
        glyph.advance = static_cast<float>(advance) * scale;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf =
            stbtt_GetCodepointSDF(&info, scale, codepoint, kPadding, 180, kDistanceScale, &w, &h, &xoff, &yoff);
        // Null for a glyph with no outline, such as a space, which then stores only its advance.
        if (sdf) {
            // Glyphs fill rows from left to right, and a new row starts below the tallest glyph of
            // the last. On a sheet 1024 wide, a glyph of 30 at pen position 1000 would end at
            // 1030, so it wraps. The spare pixel between neighbours keeps filtered sampling from
            // picking up the next glyph.
            if (penX + w > width_) {
                penX = 0;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            if (penY + h > static_cast<int>(pixels_.size()) / width_) {
                stbtt_FreeSDF(sdf, nullptr);
                throw std::runtime_error("font atlas is full");
            }
            for (int row = 0; row < h; ++row)
                std::memcpy(&pixels_[static_cast<std::size_t>((penY + row) * width_ + penX)], sdf + row * w,
                            static_cast<std::size_t>(w));
            stbtt_FreeSDF(sdf, nullptr);
            // The bitmap's rows run top down, the layout's y runs up: the quad's bottom row is the last one.
            glyph.offset = {static_cast<float>(xoff), -static_cast<float>(yoff + h)};
            glyph.size = {static_cast<float>(w), static_cast<float>(h)};
            // The minimum is the quad's lower left, so it takes the bitmap's last row and the
            // maximum takes the first. Only u is already a fraction; the constructor divides v.
            glyph.uvMin = {static_cast<float>(penX) / static_cast<float>(width_), static_cast<float>(penY + h)};
            glyph.uvMax = {static_cast<float>(penX + w) / static_cast<float>(width_), static_cast<float>(penY)};
            penX += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
        face.glyphs[c] = glyph;
    }
    if (!face.glyphs.contains(U'?')) throw std::runtime_error("font has no question mark: " + path);
    return face;
}

// The fonts and the program itself: a new build may bake differently, so it bakes again.
std::string FontAtlas::CacheKey(const FontFiles& files) {
    // This path leads to the running executable on Linux. Where it does not exist the stamp is
    // empty, and the atlas is baked without a cache.
    std::string key = FileStamp("/proc/self/exe");
    for (const std::string* file : {&files.regular, &files.bold, &files.display, &files.icons}) {
        const std::string stamp = FileStamp(*file);
        if (key.empty() || stamp.empty()) return {};
        key += "|" + stamp;
    }
    return key;
}

bool FontAtlas::Load(const std::filesystem::path& file, const std::string& key) {
    if (file.empty()) return false;
    std::ifstream in(file, std::ios::binary);
    std::uint32_t magic = 0, keyLength = 0;
    // A file that is absent or too short fails at the first Take. The key's length is compared
    // before the string is allocated, so a damaged length cannot ask for a huge one.
    if (!Take(in, magic) || magic != kCacheMagic || !Take(in, keyLength) || keyLength != key.size()) return false;
    std::string stored(keyLength, '\0');
    if (!in.read(stored.data(), keyLength) || stored != key) return false;
    // The dimensions are checked before the pixels are allocated, for the same reason.
    if (!Take(in, width_) || !Take(in, height_) || width_ != 1024 || height_ <= 0 || height_ > 2048) return false;
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    if (!in.read(reinterpret_cast<char*>(pixels_.data()), static_cast<std::streamsize>(pixels_.size()))) return false;
    // The faces come in the order in which Save writes them, icons included and v already divided,
    // so nothing is left to work out after reading.
    for (FontFace* face : {&regular_, &bold_, &display_}) {
        std::uint32_t count = 0;
        if (!Take(in, face->bakeSize) || !Take(in, face->ascent) || !Take(in, face->descent) ||
            !Take(in, face->lineGap) || !Take(in, count) || count > 4096)
            return false;
        face->glyphs.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            char32_t c = 0;
            Glyph glyph;
            if (!Take(in, c) || !Take(in, glyph)) return false;
            face->glyphs.emplace(c, glyph);
        }
    }
    return true;
}

// Written aside and renamed, so that a process that stops half way or a second one writing at once leaves no
// torn file; a cache that cannot be written only costs the next start its bake.
void FontAtlas::Save(const std::filesystem::path& file, const std::string& key) const {
    if (file.empty()) return;
    std::error_code error;
    // An error here is passed over, as opening the file below then fails and ends the attempt.
    std::filesystem::create_directories(file.parent_path(), error);
    // The process id keeps two writers apart, and staying in the same folder lets the rename
    // replace the old file in one step.
    const std::filesystem::path aside = file.string() + "." + std::to_string(::getpid());
    {
        // The inner scope closes the stream, and so writes out its buffer, before the file is
        // renamed.
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        Put(out, kCacheMagic);
        Put(out, static_cast<std::uint32_t>(key.size()));
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        Put(out, width_);
        Put(out, height_);
        out.write(reinterpret_cast<const char*>(pixels_.data()), static_cast<std::streamsize>(pixels_.size()));
        for (const FontFace* face : {&regular_, &bold_, &display_}) {
            // The order and types of these fields must match Load exactly, as the file carries no
            // field names.
            Put(out, face->bakeSize);
            Put(out, face->ascent);
            Put(out, face->descent);
            Put(out, face->lineGap);
            Put(out, static_cast<std::uint32_t>(face->glyphs.size()));
            for (const auto& [c, glyph] : face->glyphs) {
                Put(out, c);
                Put(out, glyph);
            }
        }
        if (!out) {
            std::filesystem::remove(aside, error);
            return;
        }
    }
    std::filesystem::rename(aside, file, error);
    if (error) std::filesystem::remove(aside, error);
}

} // namespace render
