/*
 * Turns scene load requests into activations at one point of the frame. LoadScene and
 * LoadSceneAsync check the index and record the request; RunActivation carries it out later
 * through Activate, which unloads the old objects before building the new scene. The SceneLoad is
 * shared with the caller, who can watch its progress and hold activation back.
 */
#include "platform/SceneManager.h"

#include "platform/Checked.h"
#include "platform/Log.h"
#include "platform/World.h"

#include <algorithm>

namespace platform {

void SceneManager::AddScene(std::string name, Builder build) {
    scenes_.push_back({std::move(name), std::move(build)});
}

const std::string& SceneManager::ActiveSceneName() const {
    static const std::string none;
    return active_ >= 0 ? scenes_[static_cast<std::size_t>(active_)].name : none;
}

void SceneManager::LoadScene(int buildIndex) {
    At(scenes_, buildIndex, "scene");
    pendingLoad_ = buildIndex;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    At(scenes_, buildIndex, "scene");
    asyncLoad_ = std::make_shared<SceneLoad>();
    asyncLoad_->buildIndex = buildIndex;
    return asyncLoad_;
}

void SceneManager::RunActivation(float deltaTime) {
    if (pendingLoad_ >= 0) {
        // Cleared before the builder runs, so a LoadScene made inside it stays pending for the
        // next frame.
        const int index = std::exchange(pendingLoad_, -1);
        Activate(index);
        return;
    }
    if (!asyncLoad_) return;
    SceneLoad& load = *asyncLoad_;
    if (load.progress < 0.9f) {
        const float step = asyncLoadSeconds_ > 0.0f ? 0.9f * deltaTime / asyncLoadSeconds_ : 0.9f;
        load.progress = std::min(0.9f, load.progress + step);
        return; // the loaded scene activates in a later frame at the earliest
    }
    if (!load.allowSceneActivation) return;
    // Moved out first, so an asynchronous load started by the builder is not lost.
    std::shared_ptr<SceneLoad> finished = std::move(asyncLoad_);
    Activate(finished->buildIndex);
    finished->progress = 1.0f;
    finished->isDone = true;
}

void SceneManager::Activate(int buildIndex) {
    world_.UnloadSceneObjects();
    active_ = buildIndex;
    world_.HoldActivation();
    try {
        scenes_[static_cast<std::size_t>(buildIndex)].build();
    } catch (const std::exception& e) {
        // A failed build still reaches ReleaseActivation below, and the new index stays active.
        Log::Error("Building scene {} failed: {}", scenes_[static_cast<std::size_t>(buildIndex)].name, e.what());
    }
    world_.ReleaseActivation();
}

} // namespace platform
