#pragma once
// A donut piece, loose on the track or in the chain: its price, its decorations and its contact rules.

#include "platform/Component.h"
#include "platform/Haptics.h"
#include "platform/Ref.h"
#include "run/DonutLayer.h"

namespace platform {
class Collider;
class MeshRenderer;
class ParticleEffect;
} // namespace platform

class SnakeController;

class SnakeBody : public platform::Component {
public:
    bool is_attached = false;
    bool is_filled = false;
    bool is_baked = false;
    int m_price = 1;
    bool once_gate = false;
    DonutLayerRef donutLayer = std::make_shared<DonutLayer>();
    platform::Ref<SnakeController> Player;

    // Start-up decoration flags read from the piece's children.
    bool bunties = false, chocobar = false, strawberry = false, bottomJuice = false, topJuice = false, redCream = false,
         sprinkles = false, cherry = false, pine = false, banana = false, plate = false, frame = false;

    platform::ObjectRef m_cream, m_cream2, m_cream3;
    platform::ObjectRef m_bottom_juice, m_top_juice;
    platform::ObjectRef m_frame;
    platform::Ref<platform::MeshRenderer> m_bottom_mesh, m_top_mesh;
    platform::ObjectRef donutPlate;
    platform::ObjectRef m_banana, m_cherry, m_pine, m_bunties, m_chocobar, m_strawberry, m_sprinkles;
    platform::Ref<platform::ParticleEffect> juiceParticle, drippingParticle;
    int UpperLimit = 0;
    int UpperCounter = 0;
    bool canStack = true;

    // The piece component of a donut object; a std::logic_error when the object is no donut piece.
    static SnakeBody& Of(platform::GameObject& piece);

    void InitializeReplace();
    void StopTween();
    void ResetScale(platform::GameObject& object);
    // Stops every tween on the piece and resets its scale, as a contact that takes the piece does.
    void StopPiece();

    // Decorations added by the gates.
    void AddBottomJuice(int matIndex);
    void AddTopJuice(int matIndex);
    void AddCreamPink(int pinkIndex, int yellowIndex);
    void AddBunties();
    void AddNuts();
    void AddStrawberry();
    void AddSprinkles();
    void AddCherry();
    void AddKivi();
    void AddPine();
    void AddPlate();
    void Fry();
    void ChangeShape(int shapeIndex);

    platform::Sequence DestroyPart(platform::ObjectRef tempObj);

    void OnEnable() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    // The common steps of a decoration.
    void SlowTo(float speed);
    void Pay(int price) { m_price += price; }
    void Cash(int amount);
    void Spin();
    void Punch();
    void Pulse(platform::HapticKind kind = platform::HapticKind::RigidImpact);
    void PlayStackSound();
    void AddTopping(bool DonutLayer::*has, const platform::ObjectRef& topping, int price, int cash);
    void SetUpPiece();
    void HandleObstacle(platform::GameObject& obstacle, int index);
    int Index() const;
};
