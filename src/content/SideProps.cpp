#include "content/SideProps.h"

#include "content/FinishAreas.h"
#include "content/SceneKit.h"
#include "platform/graphics/Camera.h"

#include <array>
#include <string>

using namespace platform;

namespace {

constexpr float kSideX = 8.3f; // just beyond the track's edge
constexpr float kScale = 1.3f;
constexpr float kSpacing = 10.0f; // between props on one side
constexpr float kFirstZ = 6.0f;
constexpr std::array<const char*, 3> kKinds{"prop_lollipop", "prop_bush", "prop_fence"};

} // namespace

void NearbyProps::Update() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const float eye = camera->transform().Position().z;
    Transform& props = transform();
    for (int i = 0; i < props.ChildCount(); ++i) {
        GameObject& prop = props.GetChild(i).gameObject();
        const float z = prop.transform().Position().z;
        const bool near = z > eye - behind && z < eye + ahead;
        if (prop.ActiveSelf() != near) prop.SetActive(near);
    }
}

GameObject& BuildSideProps(GameObject& parent, float length, const SceneMaterials& m) {
    GameObject& props = kit::Child(parent, "Props");
    props.AddComponent<NearbyProps>();
    const float end = length - kFinishAreaLength;
    int count = 0;
    for (const float side : {-1.0f, 1.0f}) {
        // The right side starts half a step later, so the two sides never mirror each other.
        const float first = kFirstZ + (side > 0.0f ? kSpacing * 0.5f : 0.0f);
        for (float z = first; z < end; z += kSpacing, ++count) {
            const std::size_t kind = static_cast<std::size_t>(count * 7 + (side > 0.0f ? 1 : 0)) % kKinds.size();
            const MaterialRef& colour = m.props.at(static_cast<std::size_t>(count) % m.props.size());
            GameObject& prop = kit::MeshChild(props, "Prop" + std::to_string(count), kKinds[kind], colour,
                                              {side * kSideX, 0.0f, z}, Vec3(kScale));
            // Each faces the track a little, so lollipops and fences are seen from the camera's side.
            prop.transform().SetLocalEulerAngles({0.0f, side * -20.0f, 0.0f});
        }
    }
    return props;
}
