#pragma once
// Live level editing (`frimblo --watch`): every half second of play, looks at the level layout files; when one
// has changed and still reads as a layout, the game scene is loaded again, which builds every level from its file
// and sets the current level up afresh. A file that no longer reads is named in an error line and the game goes
// on with the layout it had.

#include "platform/RuntimeSystem.h"

#include <filesystem>
#include <map>

namespace platform {
class Runtime;
}

class LevelWatch : public platform::RuntimeSystem {
public:
    LevelWatch(platform::Runtime& runtime, std::filesystem::path folder);

    void EndFrame() override;
    // Looks at the files now; true when the scene is being loaded again for a changed layout.
    bool Poll();

private:
    using Stamps = std::map<std::filesystem::path, std::filesystem::file_time_type>;
    Stamps Read() const;

    platform::Runtime& runtime_;
    std::filesystem::path folder_;
    Stamps stamps_;
    double nextLook_ = 0.0;
};
