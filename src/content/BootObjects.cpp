/*
 * Creates the objects that outlive a scene and wires them to one another. MakeBootObjects first
 * checks for Data, then builds the ads object, the data and settings objects, the sound sources
 * and finally the pop-up pool. The pool receives a template, so the pop-up's look is described
 * once, in PopupTemplate.
 */
#include "content/BootObjects.h"

#include "meta/SoundManager.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/ObjectPool.h"
#include "run/PopupMotion.h"
#include "services/AdsManager.h"
#include "services/Data.h"
#include "services/RemoteSettings.h"

using namespace platform;

namespace {

// A price pop-up: child 0 carries the world-space text, large, in the display face, with a dark rim.
TemplateRef PopupTemplate() {
    return MakeTemplate("PricePopup", [](GameObject& popup) {
        popup.AddComponent<RectTransform>().sizeDelta = {2.0f, 1.0f};
        popup.AddComponent<PopupMotion>();
        RectTransform& label = RectTransform::Create("Label", &popup.transform(), {2.6f, 1.0f});
        auto& text = label.gameObject().AddComponent<Text>();
        text.fontSize = 30;
        text.text = "+$0";
        text.outline = {0.08f, 0.06f, 0.12f, 1.0f};
    });
}

void SoundObjects() {
    GameObject& sound = GameObject::Create("SoundManager");
    auto& manager = sound.AddComponent<SoundManager>();
    manager.EffectsSource = GameObject::Create("EffectsSource", &sound.transform()).AddComponent<AudioSource>();
    auto& music = GameObject::Create("MusicSource", &sound.transform()).AddComponent<AudioSource>();
    // Only the music source is set to loop; the effects source keeps its default.
    music.SetLoop(true);
    manager.MusicSource = music;
}

} // namespace

bool MakeBootObjects() {
    // Data stands for the whole set: if it is found, an earlier call has made the others too, and
    // going on would duplicate them.
    if (Data::Find()) return false;
    // Made before Data, whose AdsManager field is pointed at this object.
    GameObject& ads = GameObject::Create("AdsManager");
    ads.AddComponent<AdsManager>();
    GameObject::Create("Data").AddComponent<Data>().AdsManager = ads;
    GameObject::Create("RemoteSettings").AddComponent<RemoteSettings>();
    SoundObjects();
    auto& pool = GameObject::Create("ObjectPool").AddComponent<ObjectPool>();
    pool.objectToPool = PopupTemplate();
    pool.amountToPool = kPopupPoolSize;
    return true;
}
