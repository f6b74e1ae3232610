// SnakeController: the cash pop-ups, sale points, thieves and finish stands.

#include "platform/Random.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "run/ObjectPool.h"
#include "run/SnakeController.h"

using namespace platform;

void SnakeController::ItemPricePopup(int amount) {
    ObjectPool* pool = ObjectPool::SharedInstance.Get();
    GameObject* popup = pool ? pool->GetPooledObject() : nullptr;
    if (!popup || !canvasObj) return;
    Transform& canvas = canvasObj->transform();
    popup->transform().SetParent(&canvas, true);
    popup->transform().SetPosition(canvas.GetChild(0).Position());
    popup->SetActive(true);
    Text& label = *popup->transform().GetChild(0).gameObject().GetComponent<Text>();
    if (amount < 0) {
        label.color = {1.0f, 0.0f, 0.0f, 1.0f};
        label.text = "-$" + std::to_string(-amount);
    } else {
        label.color = {0.0f, 1.0f, 0.0509f, 1.0f};
        label.text = "+$" + std::to_string(amount);
    }
    const float rise = static_cast<float>(Random::Range(2, 7));
    Tween::Move(popup->transform(), popup->transform().Position() + Vec3{0.0f, rise, 0.0f}, 1.0f);
    StartSequence("FalseActiveObject", FalseActiveObject(*popup));
}

// Sale points, thieves and finish stands arrive with the selling rules.
void SnakeController::SellDonut(int /*index*/, Vec3 /*direction*/) {}
void SnakeController::GrabDonut(GameObject& /*donut*/, GameObject& /*thief*/) {}
void SnakeController::PassDonut(int /*index*/, GameObject& /*target*/) {}
