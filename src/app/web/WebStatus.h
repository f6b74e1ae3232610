#pragma once
// What the page tells about the running game, for the browser test and anyone looking at the console: a small
// JSON object on window.frimbloStatus, refreshed a few times a second, and a console line
// "frimblo: status {...}" each time the game's state changes (menu, running, won, failed).

#include <string>

struct WebCounters {
    double framesPerSecond = 0.0; // over the last second
    double frameMs = 0.0;         // mean time the game took for a frame (simulation and drawing), same second
    long frames = 0;
    long pointerDowns = 0; // presses of the finger or the mouse the game was given
    long backPresses = 0;  // presses of Back: Escape, Backspace or the back gesture
    long returns = 0;      // times the page came back after it was hidden
};

class WebStatus {
public:
    // After a frame of the running game.
    void Update(const WebCounters& counters);
    // The game cannot go on: the page shows why.
    static void Stopped(const std::string& state, const std::string& reason);

private:
    std::string state_;
    int framesSincePublished_ = 0;
};
