#pragma once
// The run fixture with decorated donut templates, the juice materials and a pop-up pool.

#include "RunFixture.h"

#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "run/Gates.h"
#include "run/ObjectPool.h"
#include "run/PopupMotion.h"

namespace runtest {

// A decorated donut: child 0 the body, 1 the raw frame, 2 the cream, 3 the juice layers (bottom, top), then the
// toppings and the plate, hidden. Three children show, so it starts at a price of 4.
inline TemplateRef DecoratedDonut(const std::string& name) {
    return MakeTemplate(name, [](GameObject& root) {
        root.AddComponent<BoxCollider>(Vec3{0.0f}, Vec3{1.0f, 0.4f, 1.0f}, true);
        root.AddComponent<Rigidbody>().SetKinematic(true);
        auto child = [&root](const char* childName, bool shown, Transform* parent = nullptr) -> GameObject& {
            GameObject& part = GameObject::Create(childName, parent ? parent : &root.transform());
            part.SetActive(shown);
            return part;
        };
        child("Body", true).AddComponent<MeshRenderer>("torus");
        GameObject& frame = child("Frame", true);
        GameObject& cream = child("Cream", false);
        GameObject& juice = child("Juice", true);
        GameObject& bottom = child("BottomJuice", false, &juice.transform());
        GameObject& top = child("TopJuice", false, &juice.transform());
        SnakeBody& body = root.AddComponent<SnakeBody>();
        body.m_frame = frame;
        body.m_cream = cream;
        body.m_cream2 = child("Cream2", false);
        body.m_cream3 = child("Cream3", false);
        body.m_bottom_juice = bottom;
        body.m_top_juice = top;
        body.m_bottom_mesh = bottom.AddComponent<MeshRenderer>("juice");
        body.m_top_mesh = top.AddComponent<MeshRenderer>("juice");
        body.m_bunties = child("Bunties", false);
        body.m_chocobar = child("Nuts", false);
        body.m_strawberry = child("Strawberry", false);
        body.m_sprinkles = child("Sprinkles", false);
        body.m_cherry = child("Cherry", false);
        body.m_banana = child("Kiwi", false);
        body.m_pine = child("Pine", false);
        body.donutPlate = child("Plate", false);
    });
}

struct DecorationFixture : RunFixture {
    void BuildDecorated() {
        Build();
        // 0 Star, 1 Heart, 2 Octa, 3 Dough, 4 Ring, 5 the default, 6 Ring, 7 the unicorn's.
        const char* names[] = {"Star Dounut", "Heart Dounut",   "Octa Dounut",  "Dough",
                               "Ring Dounut", "Classic Dounut", "Twist Dounut", "Unicorn Dounut"};
        chain->shapeTemplates.clear();
        for (const char* name : names)
            chain->shapeTemplates.push_back(DecoratedDonut(name));
        chain->donutMaterial = {MakeMaterial("Plain"), MakeMaterial("Fried", {0.6f, 0.35f, 0.1f, 1.0f})};
        for (int i = 0; i < 8; ++i)
            manager->donutMaterials.push_back(
                MakeMaterial("Juice " + std::to_string(i), {0.1f * static_cast<float>(i), 0.5f, 0.9f, 1.0f}));
        GameObject& pool = GameObject::Create("Pool");
        ObjectPool& popups = pool.AddComponent<ObjectPool>();
        popups.objectToPool = MakeTemplate("Popup", [](GameObject& root) {
            root.AddComponent<RectTransform>();
            root.AddComponent<PopupMotion>();
            RectTransform::Create("Label", &root.transform(), {2.0f, 1.0f}).gameObject().AddComponent<Text>();
        });
        popups.amountToPool = 4;
    }

    // A chain of `count` pieces standing on a still head, each collected like a loose donut.
    void StandingChain(int count) {
        BuildDecorated();
        StartLevel();
        steering->SetEnabled(false);
        GameConstants::IsPlayerMoving = true;
        for (int i = 1; i < count; ++i) {
            GameObject& donut = LooseDonut(HeadPosition() + Vec3{0.0f, 0.0f, 30.0f});
            chain->GrowSnake(donut);
            donut.SetTag(Tag::Untagged);
            runtime.RunSeconds(0.3);
        }
        runtime.RunSeconds(1.0);
    }

    SnakeBody& Piece(std::size_t index) { return *chain->BodyParts.at(index)->GetComponent<SnakeBody>(); }

    // A gate trigger of kind T around `position`.
    template <class T> T& Gate(const Vec3& position, std::string_view tag = "Gate") {
        GameObject& gate = Trigger(tag, position, {12.0f, 0.1f, 0.5f}, "Gate");
        return gate.AddComponent<T>();
    }
};

} // namespace runtest
