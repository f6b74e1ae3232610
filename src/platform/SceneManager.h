#pragma once
// Scenes by build index, each built by a function. Loads happen at the scene-activation step of the frame:
// the objects of the old scene are destroyed, surviving ones are kept, and the new scene is built and then
// activated as a whole.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class World;

// An asynchronous load: progress grows to 0.9 while the scene "loads" and waits there until activation is
// allowed; the scene then activates and the load is done.
struct SceneLoad {
    int buildIndex = 0;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class SceneManager {
public:
    using Builder = std::function<void()>;

    explicit SceneManager(World& world) : world_(world) {}

    void AddScene(std::string name, Builder build);
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    int ActiveSceneIndex() const { return active_; }
    const std::string& ActiveSceneName() const;

    // Loads at this frame's scene-activation step. A bad index throws std::out_of_range.
    void LoadScene(int buildIndex);
    std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
    // Simulated loading time of an asynchronous load, from 0 to 0.9.
    void SetAsyncLoadSeconds(float seconds) { asyncLoadSeconds_ = seconds; }

    // Frame step: advances asynchronous loads and activates a scene that is due.
    void RunActivation(float deltaTime);

private:
    void Activate(int buildIndex);

    struct Scene {
        std::string name;
        Builder build;
    };
    World& world_;
    std::vector<Scene> scenes_;
    int active_ = -1;
    int pendingLoad_ = -1;
    std::shared_ptr<SceneLoad> asyncLoad_;
    float asyncLoadSeconds_ = 0.5f;
};

} // namespace platform
