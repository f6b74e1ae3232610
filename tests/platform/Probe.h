/*
 * Turns life-cycle calls into data a test can compare: most callbacks append text through Note,
 * while the two frame callbacks raise counters.
 */
#pragma once
// A component that writes each life-cycle call it gets into a shared journal, as "name.Callback".

#include "platform/Component.h"
#include "platform/GameObject.h"

#include <string>
#include <vector>

namespace platform::testing {

class Probe : public Component {
public:
    explicit Probe(std::vector<std::string>& journal, std::string label = {})
        : journal_(journal), label_(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        if (logUpdates) Note("Update");
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    int updates = 0;
    int fixedUpdates = 0;
    bool logUpdates = false;

private:
    // Without a label the owning object's name is read at each call, so two probes on one object
    // need labels to be told apart.
    void Note(const char* callback) {
        journal_.push_back((label_.empty() ? gameObject().Name() : label_) + "." + callback);
    }
    // Must outlive the probe, whose OnDestroy still writes to it.
    std::vector<std::string>& journal_;
    std::string label_;
};

} // namespace platform::testing
