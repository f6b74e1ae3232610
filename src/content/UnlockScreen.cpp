/*
 * Fills the unlock panel and the claim panel and wires both to one UnlockShape component on the
 * unlock panel. BuildUnlockScreen adds the component first, then the helpers create the pictures,
 * bar and buttons and store them in its fields. The order of the helpers fixes the child indexes.
 * ConnectUnlockStore is a separate later step, for when the store panel exists.
 */
#include "content/UnlockScreen.h"

#include "content/UiKit.h"
#include "meta/Store.h"
#include "meta/UnlockShape.h"
#include "platform/Operations.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

using uikit::kWhite;

using uikit::Element;
using uikit::Label;
using uikit::Picture;

// Sets the length of the sprite name lists and the number of models per holder, so that one target
// index, 0 to 4, fits them all.
constexpr int kTargets = 5;
constexpr Vec4 kBarColour{1.0f, 1.0f, 1.0f, 0.3f};
constexpr Vec4 kLineColour{1.0f, 0.9f, 0.2f, 1.0f};

// A button calling an UnlockShape operation on the unlock panel; child 0 is its caption.
GameObject& PushButton(GameObject& parent, std::string name, std::string caption, GameObject& unlockPanel,
                       std::string operation, Vec2 position, OperationArgs args = Json::array()) {
    // Binds to the unlock panel and not to the parent: the claim panel's buttons have another
    // parent, but the component they call is on the unlock panel.
    return uikit::PushButton(parent, std::move(name), std::move(caption), position,
                             Operations::Bind(unlockPanel, std::move(operation), std::move(args)));
}

// Fills in the index for each target: "Render_{:02}" gives Render_00 to Render_04. The pattern is
// a runtime argument, so fmt cannot check it at compile time and a malformed one throws.
std::vector<std::string> Sprites(const char* pattern) {
    std::vector<std::string> names;
    for (int i = 0; i < kTargets; ++i)
        names.push_back(fmt::format(fmt::runtime(pattern), i));
    return names;
}

// The models turn slowly while shown; a claim stops the turn for its punch.
std::shared_ptr<const AnimatorController> Turntable() {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState({"Turn", 4.0f, true});
    return controller;
}

// Creates the models in index order, all hidden, so the child index is the target index. One
// animator on the holder serves all five, whichever is shown.
GameObject& Models(GameObject& parent, std::string name, const char* sprite) {
    GameObject& holder = Element(parent, std::move(name), {}, {400.0f, 400.0f});
    for (int i = 0; i < kTargets; ++i)
        Picture(holder, fmt::format("Model{}", i), {}, {360.0f, 360.0f}, kWhite, fmt::format(fmt::runtime(sprite), i))
            .gameObject()
            .SetActive(false);
    holder.AddComponent<Animator>(Turntable());
    return holder;
}

void Target(UnlockShape& unlock, GameObject& panel) {
    // The game names the pictures of the target it shows; these are the first target's.
    Image& outline = Picture(panel, "Target", {-120.0f, 250.0f}, {420.0f, 420.0f}, kWhite, "ShapeBorder_00");
    // At 400 inside the 420 outline, the picture leaves a border of 10 on each side.
    Image& picture = Picture(outline.gameObject(), "Picture", {}, {400.0f, 400.0f}, kWhite, "Render_00");
    picture.type = ImageType::Filled;
    picture.fillMethod = FillMethod::Vertical;
    unlock.shapeImage = outline;
    unlock.renderImage = picture;

    GameObject& models = Element(panel, "Models", {-120.0f, 250.0f}, {400.0f, 400.0f});
    unlock.Shape3D = Models(models, "Shape3D", "Shape3D_{:02}");
    unlock.Hand3D = Models(models, "Hand3D", "Hand3D_{:02}");
    // Starts as a second reference to the hands' holder, not as a third set of models.
    unlock.Image3D = unlock.Hand3D;
}

// The bar runs from -330 (0 percent) to 330 (100 percent); the lines mark the bonus window on it.
void Bar(UnlockShape& unlock, GameObject& panel) {
    // Positions on the bar count from its centre, so a percentage p lies at p * 6.6 - 330: 25
    // percent is at -165 and 50 percent at 0.
    Image& bar = Picture(panel, "Bar", {360.0f, 250.0f}, {60.0f, 660.0f}, kBarColour);
    // Each pair holds the address of a field, which lets one loop body create a line and store its
    // RectTransform. Both lines start hidden at the centre, with no window placed yet.
    for (const auto& [name, line] :
         {std::pair{"StartLine", &unlock.startLine}, std::pair{"EndLine", &unlock.endLine}}) {
        Image& mark = Picture(bar.gameObject(), name, {}, {120.0f, 8.0f}, kLineColour);
        *line = mark.gameObject().GetComponent<RectTransform>();
        mark.gameObject().SetActive(false);
    }
    unlock.shapePercentText = Label(bar.gameObject(), "Percent", "0%", {}, 48, {200.0f, 80.0f});
}

void Controls(UnlockShape& unlock, GameObject& panel) {
    GameObject& ad = PushButton(panel, "BonusButton", "", panel, "UnlockShape.WatchVideo", {0.0f, -350.0f});
    // The button is made with an empty caption, and that text, child 0, becomes the percentage
    // text.
    unlock.buttonPercenttext = ad.transform().GetChild(0).gameObject().GetComponent<Text>();
    unlock.unlockButton = ad;
    unlock.skipButton =
        PushButton(panel, "Skip", "No thanks", panel, "UnlockShape.NextLevel", {0.0f, -550.0f}, Json::array({false}));
}

void ClaimPanel(UnlockShape& unlock, GameObject& unlockPanel, GameObject& claim) {
    // The claim covers the unlock panel's controls: only its own buttons take clicks.
    claim.GetComponent<Image>()->raycastTarget = true;
    unlock.claimImage = Picture(claim, "Picture", {0.0f, 200.0f}, {400.0f, 400.0f}, kWhite);
    PushButton(claim, "Claim", "Claim", unlockPanel, "UnlockShape.ClaimReward", {0.0f, -300.0f});
    PushButton(claim, "GiveUp", "Lose it", unlockPanel, "UnlockShape.NextLevel", {0.0f, -480.0f}, Json::array({true}));
    unlock.ui_ClaimPanel = claim;
}

} // namespace

// Target adds children 1 and 2, Bar adds 3 and Controls adds 4 and 5, after the title at 0.
// Reordering these calls would shift the indexes the game reads.
UnlockShape& BuildUnlockScreen(GameObject& unlockPanel, GameObject& claimPanel) {
    auto& unlock = unlockPanel.AddComponent<UnlockShape>();
    unlock.shapes = Sprites("Render_{:02}");
    unlock.shapesHand = Sprites("Render_{:02}");
    unlock.shapesBorder = Sprites("ShapeBorder_{:02}");
    unlock.shapesHandBorder = Sprites("HandBorder_{:02}");
    Target(unlock, unlockPanel);
    Bar(unlock, unlockPanel);
    Controls(unlock, unlockPanel);
    ClaimPanel(unlock, unlockPanel, claimPanel);
    return unlock;
}

void ConnectUnlockStore(GameManager& manager) {
    if (auto* unlock = manager.ui_unlockShape->GetComponent<UnlockShape>())
        unlock->tempStore = manager.ui_Store->GetComponent<Store>();
}
