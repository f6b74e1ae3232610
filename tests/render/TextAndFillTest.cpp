/*
 * Checks the geometry of fills and panel corners, text layout on baked fonts, and the font atlas
 * with its cache file. The fill test turns the triangle list into an area through a small helper
 * and compares that with the share asked for. The layout tests lay text out with the default
 * atlas's regular face and compare lines and baselines with the same face's own widths and
 * metrics. The atlas tests mostly build their own atlas from the default font files, with one path
 * swapped to provoke an error or with a cache path. In the cache test the order of steps matters,
 * as each stage works on the file the one before it left behind.
 */
#include "render/FontAtlas.h"
#include "render/UiGeometry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace render;
using platform::FillMethod;
using platform::TextAlignment;

namespace {

// Sums half the absolute cross product of two edges for every three consecutive points. The
// absolute value makes winding irrelevant, and overlapping triangles count twice, so a fill that
// covers ground twice shows up as too large. An empty list gives 0.
float Area(const std::vector<Vec2>& triangles) {
    float area = 0.0f;
    // Adding 2 to the index rather than subtracting it from the size keeps the unsigned comparison
    // right for an empty list, and leftover points that make no whole triangle are skipped.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = triangles[i + 1] - triangles[i];
        const Vec2 b = triangles[i + 2] - triangles[i];
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

const FontFace& Face() {
    return FontAtlas::Default().Regular();
}

} // namespace

TEST(UiFill, CoversTheFilledShareOfTheRectangle) {
    struct Case {
        FillMethod method;
        float amount;
        float area;
    };
    // Amounts outside 0 to 1 are clamped (1.7 fills all, -1 nothing) and NaN counts as 0. A radial
    // share equals its area only at multiples of an eighth: 0.125 ends at the corner, giving a
    // triangle with legs of 0.5 and area 0.125, while a sixteenth would cover about 0.052 rather
    // than 0.0625.
    for (const Case& c : {Case{FillMethod::Horizontal, 0.3f, 0.3f}, Case{FillMethod::Vertical, 0.75f, 0.75f},
                          Case{FillMethod::Radial360, 0.125f, 0.125f}, Case{FillMethod::Radial360, 0.25f, 0.25f},
                          Case{FillMethod::Radial360, 0.5f, 0.5f}, Case{FillMethod::Radial360, 1.0f, 1.0f},
                          Case{FillMethod::Horizontal, 1.7f, 1.0f}, Case{FillMethod::Radial360, -1.0f, 0.0f},
                          Case{FillMethod::Vertical, std::nanf(""), 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " at " << c.amount);
        const std::vector<Vec2> triangles = FillTriangles(c.method, c.amount);
        EXPECT_NEAR(Area(triangles), c.area, 1e-4f);
        for (const Vec2& p : triangles) {
            EXPECT_GE(p.x, -1e-5f);
            EXPECT_LE(p.x, 1.0f + 1e-5f);
            EXPECT_GE(p.y, -1e-5f);
            EXPECT_LE(p.y, 1.0f + 1e-5f);
        }
    }
}

TEST(UiFill, RadialFillStartsAtTheTopAndTurnsClockwise) {
    // A quarter reaches from twelve o'clock to three: all of it right of centre and above the middle line.
    for (const Vec2& p : FillTriangles(FillMethod::Radial360, 0.25f)) {
        // Both bounds are lower ones because y grows upwards here: the upper right quarter of the
        // unit square is x and y from 0.5 to 1.
        EXPECT_GE(p.x, 0.5f - 1e-5f);
        EXPECT_GE(p.y, 0.5f - 1e-5f);
    }
}

TEST(UiCorners, PanelsRoundTheirCornersButFullScreenBackdropsDoNot) {
    EXPECT_FLOAT_EQ(CornerRadius({1080.0f, 1920.0f}, {1080.0f, 1920.0f}), 0.0f);
    // The radius is no fixed share of the shorter side: 8 is a fifth of 40, but 24 is only 6% of
    // 400.
    EXPECT_FLOAT_EQ(CornerRadius({100.0f, 40.0f}, {1080.0f, 1920.0f}), 8.0f);
    EXPECT_FLOAT_EQ(CornerRadius({600.0f, 400.0f}, {1080.0f, 1920.0f}), 24.0f);
}

TEST(TextLayout, WidthsGrowWithTheTextAndScaleWithTheSize) {
    EXPECT_GT(Face().Width(U"WWWW", 20.0f), Face().Width(U"iiii", 20.0f));
    EXPECT_NEAR(Face().Width(U"Level 12", 40.0f), 2.0f * Face().Width(U"Level 12", 20.0f), 1e-3f);
    EXPECT_FLOAT_EQ(Face().Width(U"", 40.0f), 0.0f);
    EXPECT_GT(FontAtlas::Default().Bold().Width(U"Store", 40.0f), Face().Width(U"Store", 40.0f));
}

TEST(TextLayout, AlignsEachLineInItsBox) {
    const Vec2 box{400.0f, 100.0f};
    struct Case {
        TextAlignment alignment;
        int column; // 0 left, 1 centre, 2 right
        int row;    // 0 upper, 1 middle, 2 lower
    };
    for (const Case& c : {Case{TextAlignment::UpperLeft, 0, 0}, Case{TextAlignment::MiddleCenter, 1, 1},
                          Case{TextAlignment::LowerRight, 2, 2}}) {
        const TextLayout layout = LayOutText(Face(), "$25", 30.0f, box, c.alignment);
        ASSERT_EQ(layout.lineWidths.size(), 1u);
        const float start = layout.lineStarts[0];
        const float width = layout.lineWidths[0];
        // The column scales the free space left beside the line: with a width of 60 in the box of
        // 400 the line starts at 0, 170 or 340.
        EXPECT_NEAR(start, (box.x - width) * 0.5f * static_cast<float>(c.column), 1e-3f);
        const float baseline = layout.baselines[0];
        // The face keeps its metrics at the size it was baked at, so they are scaled to 30 before
        // use.
        const float ascent = Face().ascent * 30.0f / Face().bakeSize;
        const float descent = Face().descent * 30.0f / Face().bakeSize;
        // Baselines are measured upwards from the bottom of the box, and descent is negative. With
        // an ascent of 24 and a descent of -6 the line is 30 high, and the three baselines are 76,
        // 41 and 6; the last puts the lowest part of the text exactly on the bottom edge.
        const float expected[] = {box.y - ascent, (box.y + ascent - descent) * 0.5f - ascent,
                                  ascent - descent - ascent};
        EXPECT_NEAR(baseline, expected[c.row], 1e-3f);
        EXPECT_EQ(layout.glyphs.size(), 3u);
    }
}

TEST(TextLayout, WrapsAtSpacesToTheBoxWidthAndBreaksAtNewlines) {
    const TextLayout wrapped =
        LayOutText(Face(), "A new shape is waiting in the store", 64.0f, {600.0f, 80.0f}, TextAlignment::MiddleCenter);
    ASSERT_GT(wrapped.lineWidths.size(), 1u);
    for (float width : wrapped.lineWidths)
        EXPECT_LE(width, 600.0f);
    // Later lines stand lower, which means smaller baselines as y grows upwards.
    for (std::size_t i = 1; i < wrapped.baselines.size(); ++i)
        EXPECT_LT(wrapped.baselines[i], wrapped.baselines[i - 1]);

    // Neither part has a space to wrap at, so the second line comes from the newline alone, even
    // in a box of zero size.
    EXPECT_EQ(LayOutText(Face(), "one\ntwo", 20.0f, {0.0f, 0.0f}, TextAlignment::UpperLeft).lineWidths.size(), 2u);
    // A single word wider than the box stays whole rather than vanish.
    const TextLayout word = LayOutText(Face(), "Congratulations", 64.0f, {100.0f, 80.0f}, TextAlignment::MiddleCenter);
    EXPECT_EQ(word.lineWidths.size(), 1u);
    EXPECT_EQ(word.glyphs.size(), 15u);
}

TEST(TextLayout, DecodesUtf8AndShowsBadBytesAsQuestionMarks) {
    EXPECT_EQ(DecodeUtf8("x10 \xc3\x97"), U"x10 \u00d7");
    // The literal is split because a hex escape takes in as many hex digits as follow, and "b" is
    // one.
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b"),
              U"a?b");
    // The first byte announces a sequence of three and the third is absent, so both bytes present
    // become a question mark of their own.
    EXPECT_EQ(DecodeUtf8("\xe2\x82"), U"??");
    // A glyph the font lacks falls back to the question mark rather than failing.
    EXPECT_FLOAT_EQ(Face().Width(U"\u4e2d", 20.0f), Face().Width(U"?", 20.0f));
}

TEST(FontAtlas, MissingFontFileIsAClearError) {
    FontFiles files = FontAtlas::DefaultFiles();
    // The pointer to member picks one path per pass, and the fresh copy keeps the other two valid,
    // so the error can only come from the file under test.
    for (std::string FontFiles::*file : {&FontFiles::regular, &FontFiles::display, &FontFiles::icons}) {
        FontFiles broken = files;
        broken.*file = "/nonexistent/font.ttf";
        try {
            FontAtlas atlas(broken);
            ADD_FAILURE() << "expected an error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
        }
    }
    // A text font in the icons' place lacks the icons the game names.
    files.icons = files.regular;
    // Braces are needed: with parentheses the statement would declare a variable named files
    // instead of building an atlas from it.
    EXPECT_THROW(FontAtlas{files}, std::runtime_error);
}

TEST(FontAtlas, IconsDrawInlineInEveryFaceAndTextShrinksToFitItsBox) {
    const FontAtlas& fonts = FontAtlas::Default();
    for (const FontFace* face : {&fonts.Regular(), &fonts.Bold(), &fonts.Display()}) {
        EXPECT_GT(face->Find(U'\uf155').size.x, 0.0f) << "the coin icon";
        // Find returns a reference, and a missing glyph falls back to the question mark's, so a
        // different address shows that the face has the icon itself.
        EXPECT_NE(&face->Find(U'\uf155'), &face->Find(U'?'));
    }
    const FontFace& face = fonts.Display();
    const Vec2 box{200.0f, 60.0f};
    const float fitted = FittedSize(face, "Claim your new shape", 48.0f, box);
    EXPECT_LT(fitted, 48.0f);
    const Vec2 extent = LayoutExtent(LayOutText(face, "Claim your new shape", fitted, box, {}), face, fitted);
    EXPECT_LE(extent.x, box.x + 0.5f);
    EXPECT_LE(extent.y, box.y + 0.5f);
    EXPECT_FLOAT_EQ(FittedSize(face, "OK", 48.0f, box), 48.0f) << "text that fits keeps its size";
    EXPECT_FLOAT_EQ(FittedSize(face, "OK", 48.0f, Vec2(0.0f)), 48.0f) << "a zero box is no limit";
}

// A second start reads the bake back; a cache cut short or of other fonts is baked again and replaced.
TEST(FontAtlas, CachedBakeReadsBackTheSameAtlasAndABadCacheIsBakedAgain) {
    // The process id keeps test processes running at the same time out of each other's cache
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("frimblo-atlas-" + std::to_string(::getpid()));
    const std::filesystem::path file = dir / "atlas.bin";
    const FontFiles fonts = FontAtlas::DefaultFiles();
    // No cache exists yet, so this atlas is baked from the fonts and writes the file that the
    // later stages read.
    const FontAtlas baked(fonts, file);
    ASSERT_TRUE(std::filesystem::exists(file));
    auto same = [&](const FontAtlas& atlas) {
        EXPECT_EQ(atlas.Height(), baked.Height());
        EXPECT_EQ(atlas.Pixels(), baked.Pixels());
        EXPECT_EQ(atlas.Bold().glyphs.size(), baked.Bold().glyphs.size());
        EXPECT_FLOAT_EQ(atlas.Regular().Width(U"Store 12", 40.0f), baked.Regular().Width(U"Store 12", 40.0f));
        EXPECT_FLOAT_EQ(atlas.Bold().ascent, baked.Bold().ascent);
    };
    same(FontAtlas(fonts, file));
    {
        // Marks the first pixel in the file: the next atlas shows the mark, so it came from the cache.
        std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
        std::uint32_t keyLength = 0;
        // The length of the key is a 32-bit number at byte 4, and the pixels begin 16 bytes plus
        // that length into the file: a key of 100 bytes puts them at 116. The inner scope closes
        // the stream, so the changed byte is written out before the next atlas opens the file.
        io.seekg(4);
        io.read(reinterpret_cast<char*>(&keyLength), 4);
        io.seekp(16 + keyLength);
        io.put(char(baked.Pixels()[0] ^ 0x55));
    }
    EXPECT_EQ(FontAtlas(fonts, file).Pixels()[0], baked.Pixels()[0] ^ 0x55);
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    // The cut file still carries the marked pixel, so matching the first bake shows that the
    // pixels were made anew and not taken from it.
    same(FontAtlas(fonts, file));
    EXPECT_GT(std::filesystem::file_size(file), baked.Pixels().size());
    same(FontAtlas(fonts, file)); // rewritten whole
    std::filesystem::remove_all(dir);
}
