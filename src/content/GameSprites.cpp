/*
 * Describes pictures as data and puts them in the sprite catalogue under fixed names, then checks
 * scene images against those names. Entries start from one small builder that sets back, colour
 * and glyphs; switches, thumbnails and the panel then change the returned look before adding it.
 * Thumbnails use mesh parts coloured from the palette instead of glyphs. Registration comes first
 * in the scene build and the check last, because the check can judge only images that already
 * exist.
 */
#include "content/GameSprites.h"

#include "meta/Store.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteCatalogue.h"

#include <array>
#include <fmt/format.h>
#include <string>

using namespace platform;

namespace {

// Font Awesome 4.7 codepoints, as UTF-8.
constexpr const char* kCoin = "\uf155";
constexpr const char* kVideo = "\uf03d";
constexpr const char* kLock = "\uf023";
constexpr const char* kPointer = "\uf25a";
constexpr const char* kCaretDown = "\uf0d7";
constexpr const char* kMobile = "\uf10b";
constexpr const char* kVolumeUp = "\uf028";
constexpr const char* kVolumeOff = "\uf026";
constexpr const char* kMusic = "\uf001";
constexpr const char* kBan = "\uf05e";
constexpr const char* kTextHeight = "\uf034";
constexpr const char* kEye = "\uf06e";

constexpr Vec4 kGold{1.0f, 0.76f, 0.03f, 1.0f};
constexpr Vec4 kAdPurple{0.49f, 0.30f, 1.0f, 1.0f};
constexpr Vec4 kFreeGreen{0.26f, 0.75f, 0.45f, 1.0f};
constexpr Vec4 kOnGreen{0.30f, 0.73f, 0.42f, 1.0f};
constexpr Vec4 kOffGrey{0.55f, 0.55f, 0.6f, 1.0f};
constexpr Vec4 kCream{1.0f, 0.97f, 0.9f, 1.0f};
constexpr Vec4 kBanRed{0.95f, 0.25f, 0.25f, 1.0f};

// Fields not set here keep SpriteLook's own defaults, so callers can fill in a model, an overlay
// or a card on the returned value.
SpriteLook Icon(SpriteBack back, Vec4 backColour, std::string glyphs, float height = 0.62f) {
    SpriteLook look;
    look.back = back;
    look.backColour = backColour;
    look.glyphs = std::move(glyphs);
    look.glyphHeight = height;
    return look;
}

// The chain's shapes in template order, as the store and the unlock panel name them by chain code.
struct ShapeModel {
    // Also the stem of the glaze mesh's name, so a mesh listed here needs a partner ending in
    // "_glaze".
    const char* mesh;
    // A palette key, which has to match the palette's spelling exactly, "Dounut" included.
    const char* glaze;
};
// The position in this table is the chain code, so reordering rows changes which shape a thumbnail
// shows. Codes 3 and 5 share the "donut" mesh and differ only in glaze colour.
constexpr std::array<ShapeModel, 6> kShapeModels{{
    {"donut_star", "Dounut_Star_Glaze"},
    {"donut_heart", "Dounut_Heart_Glaze"},
    {"donut_octa", "Dounut_Octa_Glaze"},
    {"donut", "Dough_Glaze"},
    {"donut_square", "Dounut_Square_Glaze"},
    {"donut", "Dounut_Glaze"},
}};

// The chain code must be 0 to 5. Anything else makes at() throw std::out_of_range, a negative code
// too, since the cast turns it into a huge index.
SpriteLook ShapeThumbnail(const Palette& palette, int chainCode) {
    const ShapeModel& shape = kShapeModels.at(static_cast<std::size_t>(chainCode));
    SpriteLook look = Icon(SpriteBack::None, Vec4(1.0f), "");
    // Two parts make the picture: the plain dough and the glaze in its own colour. Code 0 gives
    // "donut_star" with "donut_star_glaze".
    look.model = {{shape.mesh, palette.Colour("Dough_Plain"), {}},
                  {std::string(shape.mesh) + "_glaze", palette.Colour(shape.glaze), {0.0f, 0.12f, 0.0f}}};
    return look;
}

SpriteLook HandThumbnail(const Palette& palette, int chainCode) {
    SpriteLook look = Icon(SpriteBack::None, Vec4(1.0f), "");
    // The colour is looked up by a name built from the code, so code 5 asks the palette for
    // "Hand_5".
    look.model = {{"hand_right", palette.Colour(fmt::format("Hand_{}", chainCode)), {}}};
    return look;
}

// Adds a pair of entries, so "Sound" yields "Sound_on" and "Sound_off". The off look has a grey
// disc and a red ban sign over it, which is why callers may pass the same glyph for both states.
void AddSwitch(const std::string& name, const char* on, const char* off) {
    SpriteCatalogue::Add(name + "_on", Icon(SpriteBack::Disc, kOnGreen, on, 0.5f));
    SpriteLook muted = Icon(SpriteBack::Disc, kOffGrey, off, 0.5f);
    muted.overlay = kBan;
    muted.overlayColour = kBanRed;
    SpriteCatalogue::Add(name + "_off", muted);
}

void AddThumbnails(const Palette& palette) {
    for (int item = 0; item < Store::kItemCount; ++item) {
        // Item number and chain code are separate numberings: the item goes into the sprite's
        // name, the code picks the picture.
        const int code = Store::ChainCode(item);
        SpriteCatalogue::Add(fmt::format("Shape{}", item), ShapeThumbnail(palette, code));
        SpriteCatalogue::Add(fmt::format("Hand{}", item), HandThumbnail(palette, code));
        SpriteCatalogue::Add(fmt::format("Shape3D_{}", item), ShapeThumbnail(palette, code));
        SpriteCatalogue::Add(fmt::format("Hand3D_{}", item), HandThumbnail(palette, code));
    }
    // The unlock panel names its five targets by chain code.
    for (int code = 0; code < Store::kItemCount - 1; ++code) {
        // The two-digit padding keeps these names apart from the store's: "Shape3D_3" is store
        // item 3 with whatever code it maps to, while "Shape3D_03" is chain code 3 itself.
        SpriteCatalogue::Add(fmt::format("Render_{:02}", code), ShapeThumbnail(palette, code));
        SpriteCatalogue::Add(fmt::format("Shape3D_{:02}", code), ShapeThumbnail(palette, code));
        SpriteCatalogue::Add(fmt::format("Hand3D_{:02}", code), HandThumbnail(palette, code));
        // The borders look the same for every code; they are registered per code so that a name
        // can be formed from the code alone.
        SpriteCatalogue::Add(fmt::format("ShapeBorder_{:02}", code),
                             Icon(SpriteBack::Disc, Vec4(1.0f, 1.0f, 1.0f, 0.25f), ""));
        SpriteCatalogue::Add(fmt::format("HandBorder_{:02}", code),
                             Icon(SpriteBack::Disc, Vec4(1.0f, 1.0f, 1.0f, 0.25f), ""));
    }
}

} // namespace

void RegisterGameSprites(const Palette& palette) {
    SpriteCatalogue::Add("button", Icon(SpriteBack::Raised, Vec4(1.0f), ""));
    SpriteCatalogue::Add("round_button", Icon(SpriteBack::Disc, Vec4(1.0f), ""));
    SpriteLook panel = Icon(SpriteBack::Card, Vec4(0.0f, 0.0f, 0.0f, 0.55f), "");
    // The card brings its own body and header colours, separate from the translucent black of the
    // back.
    panel.card = {.size = {980.0f, 1560.0f},
                  .colour = {0.23f, 0.17f, 0.42f, 1.0f},
                  .header = {1.0f, 0.48f, 0.66f, 1.0f},
                  .headerHeight = 130.0f,
                  .headerFromTop = 115.0f};
    SpriteCatalogue::Add("panel", panel);
    SpriteCatalogue::Add("coin", Icon(SpriteBack::Disc, kGold, kCoin, 0.6f));
    // The std::string is needed because two C strings cannot be joined with +.
    SpriteCatalogue::Add("watch_ad", Icon(SpriteBack::Rounded, kAdPurple, std::string(kVideo) + " AD", 0.6f));
    SpriteCatalogue::Add("free", Icon(SpriteBack::Rounded, kFreeGreen, "FREE", 0.6f));
    SpriteCatalogue::Add("lock", Icon(SpriteBack::None, Vec4(1.0f), kLock, 0.9f));
    SpriteCatalogue::Add("pointer", Icon(SpriteBack::None, Vec4(1.0f), kPointer, 0.9f));
    SpriteCatalogue::Add("win_pointer", Icon(SpriteBack::None, Vec4(1.0f), kCaretDown, 1.0f));
    SpriteCatalogue::Add("selected", Icon(SpriteBack::Frame, kGold, ""));
    SpriteCatalogue::Add("tab_mark", Icon(SpriteBack::Rounded, kGold, ""));
    SpriteCatalogue::Add("item_frame", Icon(SpriteBack::Raised, kCream, ""));
    SpriteCatalogue::Add("multiplier_zone", Icon(SpriteBack::Raised, Vec4(1.0f), ""));
    AddSwitch("Haptic", kMobile, kMobile);
    // The one switch with a different glyph for each state; the others rely on the disc colour and
    // the ban sign.
    AddSwitch("Sound", kVolumeUp, kVolumeOff);
    AddSwitch("Music", kMusic, kMusic);
    AddSwitch("LargeText", kTextHeight, kTextHeight);
    AddSwitch("ReducedMotion", kEye, kEye);
    AddThumbnails(palette);
}

// Needs a current world. Images without a sprite name are skipped, and so are roots whose handle
// no longer resolves.
int ReportUnknownSprites() {
    int unknown = 0;
    for (const Handle root : World::current->Roots())
        if (GameObject* object = World::current->Resolve(root))
            for (const Image* image : object->GetComponentsInChildren<Image>(true))
                if (!image->sprite.empty() && !SpriteCatalogue::Find(image->sprite)) {
                    // Logged per image, not per name: three images naming the same missing sprite
                    // give three lines and add three to the result.
                    Log::Error("image '{}' names the sprite '{}', which has no picture", image->gameObject().Name(),
                               image->sprite);
                    ++unknown;
                }
    return unknown;
}
