#pragma once
// The unlock panel shown after every won level: the next hand or donut shape to be won, a bar that gains 39
// points a visit, a bonus marker swinging over the next 19 points for a rewarded ad, and at 100 percent the
// claim panel that gives the item for a rewarded ad.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Image;
class RectTransform;
class Text;
} // namespace platform

class Store;

class UnlockShape : public platform::Component {
public:
    // Adds its operations to the by-name registry (buttons, clip events, scenarios).
    static void RegisterOperations();

    platform::Ref<platform::Image> shapeImage;  // outline of the target
    platform::Ref<platform::Image> renderImage; // picture of the target; its fill is the remaining fraction
    platform::Ref<platform::Image> claimImage;
    platform::ObjectRef Image3D; // Shape3D or Hand3D, whichever is in use
    platform::ObjectRef Shape3D, Hand3D;
    platform::Ref<platform::RectTransform> startLine, endLine;
    // By target index 0 to 4; the pictures are named "Render_00" to "Render_04", which is how a claim knows them.
    std::vector<std::string> shapes, shapesHand;
    std::vector<std::string> shapesBorder, shapesHandBorder;
    platform::ObjectRef unlockButton;
    platform::ObjectRef skipButton;
    platform::Ref<platform::Text> shapePercentText, buttonPercenttext;
    platform::ObjectRef ui_ClaimPanel;
    platform::Ref<Store> tempStore;
    bool m_stop = false;
    float renderValue = 1.0f;
    int shapeIndex = 0;
    int unlockingHand = 1;
    int recallCounter = 0;

    void SetButton();
    void StartDonutUnlock();
    void WatchVideo();
    void GetReward();
    void ClaimReward();
    void GetUnlockReward();
    void NextLevel(bool changeShape);
    void StartNextLevel() { NextLevel(false); }

    // Chain code and store item of a target picture: "Render_00" to "Render_04" give 0..4 and 1..5, any other 5
    // and 0 (nothing to own).
    struct Prize {
        int chainCode;
        int storeItem;
    };
    static Prize PrizeOf(std::string_view pictureName);
    // The percentage text of a remaining fraction: `full` minus the fraction in points, whole, with "%".
    static std::string PercentText(float remaining, float full = 100.0f);

    void OnEnable() override;

private:
    platform::Sequence UnlockDounut();
    platform::Sequence BonusUnlock();
    platform::Sequence ShakeButton();
    void ShowPercent(float remaining, float full = 100.0f);
    void ShowClaimPanel();
    void PlaceBonusWindow(float percent);
    void SetAnimatorEnabled(bool enabled);
};
