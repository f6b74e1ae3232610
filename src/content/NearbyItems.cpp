#include "content/NearbyItems.h"

#include "data/GameConstants.h"
#include "platform/GameObject.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Collider.h"
#include "run/SnakeBody.h"

#include <algorithm>
#include <numeric>

using namespace platform;

namespace {

// How far along the track an item and its children reach: a unicorn stands well beyond its button, a drop's area
// runs on past its start.
void Extent(const GameObject& item, float& nearZ, float& farZ) {
    const Transform& at = item.transform();
    nearZ = farZ = at.Position().z;
    auto widen = [&](const GameObject& object, float z) {
        nearZ = std::min(nearZ, z);
        farZ = std::max(farZ, z);
        if (const Collider* collider = object.GetComponent<Collider>()) {
            const Bounds bounds = collider->WorldBounds();
            nearZ = std::min(nearZ, bounds.min.z);
            farZ = std::max(farZ, bounds.max.z);
        }
    };
    widen(item, nearZ);
    for (int i = 0; i < at.ChildCount(); ++i) {
        const Transform& child = at.GetChild(i);
        widen(child.gameObject(), child.Position().z);
    }
}

} // namespace

// A level shown again (the same level played twice without a scene load) starts with every item there.
void NearbyItems::OnEnable() {
    for (Item& item : items_)
        if (GameObject* object = item.object.Get(); object && item.mine) {
            item.mine = false;
            object->SetActive(true);
        }
    items_.clear();
    indexed_ = false;
}

void NearbyItems::Update() {
    if (!GameConstants::IsPlayerMoving) return;
    const Camera* camera = Camera::Main();
    if (!camera) return;
    if (!indexed_) IndexChildren();
    MoveWindow(camera->transform().Position().z);
}

void NearbyItems::IndexChildren() {
    const Transform& holder = transform();
    items_.clear();
    for (int i = 0; i < holder.ChildCount(); ++i) {
        GameObject& object = holder.GetChild(i).gameObject();
        if (object.GetComponentInChildren<Animator>(true) || object.GetComponentInChildren<SnakeBody>(true)) continue;
        Item item{object, 0.0f, 0.0f};
        Extent(object, item.nearZ, item.farZ);
        items_.push_back(item);
    }
    const auto count = static_cast<std::uint32_t>(items_.size());
    auto ranked = [&](std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& rank, auto key) {
        order.resize(count);
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return key(items_[a]) < key(items_[b]); });
        rank.resize(count);
        for (std::uint32_t r = 0; r < count; ++r)
            rank[order[r]] = r;
    };
    ranked(byNear_, nearRank_, [](const Item& item) { return item.nearZ; });
    ranked(byFar_, farRank_, [](const Item& item) { return item.farZ; });
    // Every item is on until the window first moves: as if all were within reach.
    started_ = count;
    passed_ = 0;
    indexed_ = true;
}

// Moves the edges to the camera's place, switching each item whose side of an edge changed; the camera mostly runs
// forward a little each frame, so that is a few items at most.
void NearbyItems::MoveWindow(float eye) {
    const float farEdge = eye + ahead;
    const float nearEdge = eye - behind;
    const std::size_t count = items_.size();
    while (started_ < count && items_[byNear_[started_]].nearZ < farEdge) {
        const std::uint32_t item = byNear_[started_++];
        if (farRank_[item] >= passed_) Switch(item, true);
    }
    while (started_ > 0 && items_[byNear_[started_ - 1]].nearZ >= farEdge) {
        const std::uint32_t item = byNear_[--started_];
        if (farRank_[item] >= passed_) Switch(item, false);
    }
    while (passed_ < count && items_[byFar_[passed_]].farZ < nearEdge) {
        const std::uint32_t item = byFar_[passed_++];
        if (nearRank_[item] < started_) Switch(item, false);
    }
    while (passed_ > 0 && items_[byFar_[passed_ - 1]].farZ >= nearEdge) {
        const std::uint32_t item = byFar_[--passed_];
        if (nearRank_[item] < started_) Switch(item, true);
    }
}

// Only items still on the holder are switched, and only those this switched off come on again: one the game hid,
// or picked up, stays as the game left it.
void NearbyItems::Switch(std::uint32_t index, bool on) {
    Item& item = items_[index];
    GameObject* object = item.object.Get();
    if (!object || object->IsDestroyPending() || object->transform().Parent() != &transform()) return;
    if (on) {
        if (!item.mine) return;
        item.mine = false;
        object->SetActive(true);
    } else if (object->ActiveSelf()) {
        item.mine = true;
        object->SetActive(false);
    }
}
