#pragma once
// The chain head: owns the ordered pieces standing on the hand and in front of it, lays them out in columns
// every physics step, grows and cuts the chain, and keeps the run's cash.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Template.h"

#include <memory>
#include <vector>

namespace platform {
class BoxCollider;
class Collider;
class Material;
class MeshRenderer;
class ParticleEffect;
class SkinnedMesh;
class Text;
} // namespace platform

class SnakeBody;

class SnakeController : public platform::Component {
public:
    // Adds its operations to the by-name registry (buttons, clip events, scenarios).
    static void RegisterOperations();

    static inline int m_cash = 1;

    platform::Ref<platform::Text> m_cashText;
    int topLimit = 5;
    float donutGap = 4.5f;
    platform::ObjectRef m_BodyParts;
    std::vector<platform::ObjectRef> BodyParts;
    std::vector<platform::ObjectRef> DroppedParts;
    bool finishlineCrossed = false;
    float m_levelProgress = 0.0f;
    float maxFloorLength = 0.0f;
    bool gateCrossed = false;
    float deltaTime = 0.0f;
    int xCount = 1;
    platform::Ref<platform::Text> fpsMeter;
    std::vector<platform::TemplateRef> shapeTemplates;
    std::vector<platform::ObjectRef> donuts;
    platform::ObjectRef mouth;
    platform::ObjectRef MagnetImg;
    platform::ObjectRef ShieldImg;
    platform::ObjectRef blockLayout;
    platform::ObjectRef MagnetObject;
    bool changeScale = false;
    bool isMagnetic = false;
    bool isShieldActive = false;
    platform::ObjectRef canvasObj;
    platform::ObjectRef camTarget;
    platform::ObjectRef passedDonuts;
    platform::Ref<platform::BoxCollider> magnetCollider;
    platform::Ref<platform::BoxCollider> floorCollider;
    platform::ObjectRef m_Face;
    platform::Ref<platform::SkinnedMesh> m_FaceSkin;
    int blendShapeIndex = 0;
    bool cakeEnding = true;
    bool reachEnd = false;
    platform::ObjectRef objectToFlicker;
    platform::Ref<platform::ParticleEffect> MagnetParticle;
    platform::TemplateRef multiplyPref; // a multiplier box: a mesh with a text label on its child 0
    std::vector<std::shared_ptr<platform::Material>> blockColors;
    std::vector<platform::ObjectRef> DonutTargets;
    // What the finish has fed so far, pieces and the cash their multipliers brought; what reports show.
    int fedPieces = 0;
    int fedReward = 0;

    // Appearance: shapes and hands.
    std::vector<std::shared_ptr<platform::Material>> donutMaterial; // 0 plain, 1 fried
    platform::Ref<platform::MeshRenderer> handObjLeft;
    platform::Ref<platform::MeshRenderer> handObjRight;
    platform::ObjectRef handBackLeft;
    platform::ObjectRef handBackRight;
    std::vector<std::shared_ptr<platform::Material>> handMaterial;
    std::vector<std::shared_ptr<platform::Material>> handCapMaterial;
    std::vector<std::shared_ptr<platform::Material>> handTrailMaterial;

    // Level set-up, start and the chain itself.
    void InitializeLevel();
    void StartMovement();
    void GrowSnake(platform::GameObject& donut);
    void RemoveBodyParts(int index);
    void GrowUpward(int index);
    void DeleteDroppedParts();
    void CheckSnakeDonut();
    void SlowSpeed(float speed);
    void NormalSpeed();
    void ResetScale(platform::GameObject& object);
    void UpwardDonut(int index);
    int IndexOf(const platform::GameObject& piece) const;
    // The run's cash changed by `amount`: counter and pop-up.
    void AddCash(int amount);
    // A cash bill met by the head or a piece: plus 2, with a tick and a sparkle.
    void TakeCashBill(platform::GameObject& bill);
    // The chain's velocity while it runs, zero while it stands.
    platform::Vec3 RunVelocity() const;
    // A magnet pickup touched by the head or a piece: the magnet at once, or after a rewarded ad if one is
    // loaded, the run pausing meanwhile.
    void TakeMagnetPickup(platform::GameObject& magnet);
    // A shielded hit: the obstacle is consumed and its parts fall; returns how many parts it has.
    static int ReleaseObstacleParts(platform::GameObject& obstacle);

    // Cash display.
    void UpdateScore(int amount);
    void ItemPricePopup(int amount);

    // Selling, thieves and finish stands.
    void SellDonut(int index, platform::Vec3 direction);
    void GrabDonut(platform::GameObject& donut, platform::GameObject& thief);
    void PassDonut(int index, platform::GameObject& target);

    // Shapes and hands.
    void ChangeShape();
    void ChangePlayerHand();
    void ReplaceObject(int index, int shapeIndex);
    void RemoveSameGate(int index);
    void FryDonut(int index);
    platform::Sequence ReplaceAllDonuts(int index);
    platform::Sequence ReplaceHand(int index);

    // Power-ups and the unicorn.
    void StartMagnetRoutine();
    void StartShieldRoutine();
    void ShowMagnetImage();
    void ShowShieldImage();
    void UpdatePowerupsUI();
    void BlastUnicorn(platform::GameObject& unicorn);
    void UnicornHitted(platform::Vec3 spawnPosition);

    // The finish and the revive.
    void CompleteLevel();
    platform::Sequence Level_Complete_Init();
    platform::Sequence Level_Complete_Init2();
    platform::Sequence Revive();

    // Timed sequences started by name.
    platform::Sequence ResetSpeed();
    platform::Sequence Jump_False();
    platform::Sequence FalseActiveObject(platform::ObjectRef objToFalse);
    platform::Sequence DestroyPart(platform::ObjectRef tempObj);
    platform::Sequence MoveCharacter(platform::ObjectRef character, platform::ObjectRef part,
                                     platform::ObjectRef target);
    platform::Sequence AddPartAnimation(platform::ObjectRef piece, platform::ObjectRef lastPiece);
    platform::Sequence ActivateMagnet();
    platform::Sequence ActivateShield();
    platform::Sequence FadeShot(platform::ObjectRef objFade);
    platform::Sequence ShotCanon(platform::ObjectRef canon);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    // The steps both power-ups share: `active` is the flag, `indicator` the draining image.
    platform::Sequence RunPowerUp(bool SnakeController::*active, platform::ObjectRef indicator, float seconds,
                                  bool bothShown, bool pullArea);
    void LayOutIndicators(bool bothShown);
    // How an ending receives its pieces: the size of their multiplier boxes, and whether they pile up on the
    // receiver and stay there (the cake) or are eaten (the character).
    struct FeedStyle {
        platform::Vec3 boxScale;
        bool pile = false;
    };
    // One piece fed at the finish: its box, its multiplied cash; false when it no longer exists.
    bool FeedPiece(std::size_t index, int& multiplier, const platform::Vec3& boxScale);
    platform::Sequence FeedChain(FeedStyle style);
    platform::Sequence FinishEmpty();
    void EndFinish();
    platform::ObjectRef PrepareCharacterFinish();
    platform::Sequence EatFedPieces();
    void PrepareCakeFinish();
    platform::Sequence CrownCake();
    void SetDragEnabled(bool enabled);
    platform::Sequence ShowUnservedCustomers();
    platform::Sequence Chew();
    void ShowLevelText(bool shown);
    void SetMouthWeight(float weight);
    void StopForFinish();
    void ChooseFinish();
    void ClearChainObjects();
    // Lays out the pieces DropDestroyedEntries resolved this step.
    void LayOutColumns(float headY);
    void DropDestroyedEntries();
    // BodyParts' objects in order as DropDestroyedEntries left them (null for an entry destroyed and not yet dropped),
    // so the layout resolves no handle again; kept between steps for its storage only.
    std::vector<platform::GameObject*> pieces_;
    void KnockOff(platform::GameObject& piece, int& lostPrice);
    void HandleObstacle(platform::GameObject& obstacle);
    platform::GameObject* LastPiece() const;
};
