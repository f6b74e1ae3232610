/*
 * Reads the win screen, the fail panel, the finish, the power-ups and the labels on screen into
 * report sections. Each starts from an object that may not exist: the game manager, the chain or
 * the current World. Without it the section is null as a whole, except for the power-ups, which
 * keep their keys. Small helpers turn a reference with no object into null, which keeps it apart
 * from false or an empty text. The labels come from a recursive walk that shares one LabelWalk
 * over all canvases.
 */
#include "app/GameReportSections.h"

#include "app/GameWatch.h"
#include "data/GameConstants.h"
#include "meta/FailLevel.h"
#include "meta/WinMultiplier.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"

#include <string>

using namespace platform;

namespace {

// Turns the magnet's fill into seconds: a fill of 0.5 reports 7.5 s left. It has to agree with the
// time over which the fill runs from 1 to 0, or timeLeft is wrong.
constexpr float kMagnetSeconds = 15.0f;

// Null both when the object is gone and when it lacks the component, so callers need a single
// check.
template <class T> T* ComponentOf(const ObjectRef& object) {
    GameObject* target = object.Get();
    return target ? target->GetComponent<T>() : nullptr;
}

ReportJson TextOf(const Ref<Text>& text) {
    return text ? ReportJson(text->text) : ReportJson();
}

// Null means no object; false means an object that is there but not active in the hierarchy.
ReportJson Shown(const ObjectRef& object) {
    const GameObject* target = object.Get();
    return target ? ReportJson(target->ActiveInHierarchy()) : ReportJson();
}

// The image on an indicator's child 0 shows the time left as its fill.
const Image* IndicatorFill(const ObjectRef& indicator) {
    const GameObject* object = indicator.Get();
    if (!object || object->transform().ChildCount() == 0) return nullptr;
    return object->transform().GetChild(0).gameObject().GetComponent<Image>();
}

// The fill drops once per half-second tick to the share of the time left, so fill times length is that time
// as of the last tick.
ReportJson PowerUp(bool active, const ObjectRef& indicator, float seconds) {
    // The fill is reported whether or not the power-up is active, but timeLeft stays 0 unless it
    // is, so a fill left over on an idle indicator does not count as time.
    const Image* fill = IndicatorFill(indicator);
    ReportJson powerUp = {{"active", active}, {"timeLeft", 0.0}, {"shown", Shown(indicator)}, {"fill", nullptr}};
    if (fill) powerUp["fill"] = ReportNumber(fill->fillAmount);
    if (active && fill) powerUp["timeLeft"] = ReportNumber(fill->fillAmount * seconds);
    return powerUp;
}

// The cake's name is its holder's ("End..."); a character's is the face's grandparent's.
ReportJson FinishName(const SnakeController& chain) {
    // Each step up the hierarchy is checked, so a mouth without a parent, or a face without a
    // grandparent, gives null instead of a name.
    if (chain.cakeEnding) {
        const GameObject* mouth = chain.mouth.Get();
        const Transform* holder = mouth ? mouth->transform().Parent() : nullptr;
        return holder ? ReportJson(holder->gameObject().Name()) : ReportJson();
    }
    const GameObject* face = chain.m_Face.Get();
    const Transform* parent = face ? face->transform().Parent() : nullptr;
    const Transform* character = parent ? parent->Parent() : nullptr;
    return character ? ReportJson(character->gameObject().Name()) : ReportJson();
}

// Each multiplier box carries its text on its child 0; other children of the holder are no boxes.
ReportJson BoxTexts(const ObjectRef& holder) {
    ReportJson texts = ReportJson::array();
    const GameObject* layout = holder.Get();
    if (!layout) return texts;
    const Transform& boxes = layout->transform();
    for (int i = 0; i < boxes.ChildCount(); ++i) {
        const Transform& box = boxes.GetChild(i);
        // Keeps GetChild(0) valid. Skipped children leave no gap in the list: with a box, a bare
        // child and another box, the second box's text is at index 1, not 2.
        if (box.ChildCount() == 0) continue;
        if (const Text* label = box.GetChild(0).gameObject().GetComponent<Text>()) texts.push_back(label->text);
    }
    return texts;
}

// State of one walk. `path` is the names from the canvas down to the object being visited; each
// call of WalkLabels restores it before returning. Texts and buttons are numbered apart, so an
// object with both can have the same key in each.
struct LabelWalk {
    ReportJson texts = ReportJson::object();
    ReportJson buttons = ReportJson::object();
    std::string path;
};

// Siblings may share a name: the second and later of a path get "#2", "#3", ...
std::string UniqueKey(const ReportJson& seen, const std::string& path) {
    // Ends at the first free number: with "Menu/Row" and "Menu/Row#2" taken, the third gets
    // "Menu/Row#3".
    if (!seen.contains(path)) return path;
    for (int n = 2;; ++n)
        if (std::string key = path + "#" + std::to_string(n); !seen.contains(key)) return key;
}

// Visits an object before its children, in child order, which decides who gets the plain key and
// who a number. An inactive object hides its whole subtree. The number is not part of `walk.path`:
// a Label under the second Row is keyed "Menu/Row/Label#2", not "Menu/Row#2/Label".
void WalkLabels(const GameObject& object, LabelWalk& walk) {
    if (!object.ActiveInHierarchy()) return;
    // Remembered so that the path can be cut back at the end; without that the next sibling would
    // be listed below this object.
    const std::size_t length = walk.path.size();
    walk.path += (length ? "/" : "") + object.Name();
    if (const Text* text = object.GetComponent<Text>()) walk.texts[UniqueKey(walk.texts, walk.path)] = text->text;
    if (const Button* button = object.GetComponent<Button>())
        walk.buttons[UniqueKey(walk.buttons, walk.path)] = button->interactable;
    const Transform& at = object.transform();
    for (int i = 0; i < at.ChildCount(); ++i)
        WalkLabels(at.GetChild(i).gameObject(), walk);
    walk.path.resize(length);
}

// Keeps canvases of other modes out of the labels. It is asked of root objects, so the canvas must
// sit on the root itself for a walk to start.
bool IsScreenCanvas(const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->mode == CanvasMode::Screen;
}

} // namespace

ReportJson WinSection() {
    const GameManager* manager = GameWatch::Manager();
    WinMultiplier* win = manager ? ComponentOf<WinMultiplier>(manager->ui_winMultiplier) : nullptr;
    // Past this line the manager exists too, since `win` is looked up only through it; the code
    // below uses it unchecked.
    if (!win) return nullptr;
    RectTransform* pointer = win->_imgPos.Get();
    return {{"shown", Shown(manager->ui_winMultiplier)},
            {"currentCoins", win->currentCoins},
            {"multiplyVal", win->multiplyVal},
            {"watchAdsCoins", win->watchAdsCoins},
            {"m_stop", win->m_stop},
            {"once", win->once},
            {"pointerX", pointer ? ReportJson(ReportNumber(pointer->AnchoredPosition().x)) : ReportJson()},
            {"currentCoinsText", TextOf(win->currentCoinsText)},
            {"multiplyCoinsText", TextOf(win->multiplyCoinsText)},
            {"buttonName", win->buttonName}};
}

ReportJson FailSection() {
    const GameManager* manager = GameWatch::Manager();
    const FailLevel* fail = manager ? ComponentOf<FailLevel>(manager->ui_levelFail) : nullptr;
    if (!fail) return nullptr;
    // The button whose state is reported is on child 1 of reviveBtn, not on reviveBtn itself. With
    // fewer than two children `interactable` is null.
    const GameObject* control = fail->reviveBtn.Get();
    const Button* button = control && control->transform().ChildCount() > 1
                               ? control->transform().GetChild(1).gameObject().GetComponent<Button>()
                               : nullptr;
    const Image* fill = fail->reviveFill.Get();
    return {{"shown", Shown(manager->ui_levelFail)},
            {"revive", Shown(fail->revivePanel)},
            {"gameOver", Shown(fail->gameOverPanel)},
            {"fill", fill ? ReportJson(ReportNumber(fill->fillAmount)) : ReportJson()},
            {"interactable", button ? ReportJson(button->interactable) : ReportJson()},
            {"ticksLeft", fail->TicksLeft()}};
}

ReportJson FinishSection() {
    const SnakeController* chain = GameWatch::Chain();
    if (!chain) return nullptr;
    // The same cakeEnding flag chooses the ending here and the way FinishName looks for the name,
    // so the two agree.
    return {{"ending", chain->cakeEnding ? "cake" : "character"},
            {"name", FinishName(*chain)},
            {"crossed", chain->finishlineCrossed},
            {"blockLayout", BoxTexts(chain->blockLayout)},
            {"fed", chain->fedPieces},
            {"reward", chain->fedReward}};
}

ReportJson PowerupsSection() {
    // The shield time and the score are static values and are reported even without a chain; the
    // three nulls are replaced only when there is one.
    ReportJson powerups = {{"magnet", nullptr},
                           {"shield", nullptr},
                           {"isShieldActive", nullptr},
                           {"shieldTime", ReportNumber(GameConstants::shieldTime)},
                           {"scoreToAdd", GameConstants::scoreToAdd}};
    const SnakeController* chain = GameWatch::Chain();
    if (!chain) return powerups;
    powerups["magnet"] = PowerUp(chain->isMagnetic, chain->MagnetImg, kMagnetSeconds);
    // Scaled by the same shieldTime that is reported above: at a fill of 0.5 the time left is half
    // of it.
    powerups["shield"] = PowerUp(chain->isShieldActive, chain->ShieldImg, GameConstants::shieldTime);
    powerups["isShieldActive"] = chain->isShieldActive;
    return powerups;
}

ReportJson LabelsSection() {
    LabelWalk walk;
    if (!World::current) return nullptr;
    // One walk serves all roots, so numbering runs across canvases: two root canvases of the same
    // name, each with a Title, give "Canvas/Title" and "Canvas/Title#2". A handle that no longer
    // resolves is skipped.
    for (Handle handle : World::current->Roots())
        if (const GameObject* root = World::current->Resolve(handle); root && IsScreenCanvas(*root))
            WalkLabels(*root, walk);
    return {{"texts", std::move(walk.texts)}, {"buttons", std::move(walk.buttons)}};
}
