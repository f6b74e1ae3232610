#pragma once
// A player for tests and level checks: reads the track ahead, plans a path across it lane by lane (collect the
// donuts, take the paying gates and customers, keep the hand off obstacles and the chain out of drops, thieves
// and shops, sell only where keeping the pieces costs more) and drags the finger along that path. The good
// setting looks far and plans every frame; the beginner looks a short way, reacts late and wobbles. Both are
// seeded, so a seed plays the same run every time.

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/OrientedBox.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace platform {
class GameObject;
class World;
} // namespace platform

enum class PilotSkill { Good, Beginner };

// What the pilot sees of the track: every item ahead as a box on the ground and what it is.
struct TrackThing {
    enum Kind { Donut, Cash, Obstacle, Drop, Magnet, Sell, Shop, Thief, Customer, Unicorn, Gate };
    Kind kind = Donut;
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
};

struct TrackView {
    platform::Vec3 head;
    int pieces = 1;          // the chain's length
    float speed = 20.0f;     // the hand's forward speed
    bool thrownBack = false; // the hand runs backwards for a moment after a knock-off
    std::vector<TrackThing> things;
};

class Autopilot {
public:
    explicit Autopilot(PilotSkill skill = PilotSkill::Good, std::uint32_t seed = 1);

    PilotSkill skill() const { return skill_; }
    float lookAhead = 45.0f;  // track read ahead of the hand
    float steerSpeed = 14.0f; // units per second the finger moves sideways
    float clearance = 0.5f;   // kept between the hand or the chain and a hazard
    int replanFrames = 1;     // frames between two looks at the track
    float wobble = 0.0f;      // the most the aim is off, either way

    // The x the hand should move towards now, within [-xLimit, xLimit].
    float ChooseX(const TrackView& view, float xLimit) const;
    // The scene's track as the pilot sees it, from the hand on.
    TrackView Look() const;
    // Reads the scene (every few frames) and gives the x for the finger this frame: one frame's worth towards the
    // aim.
    float NextFingerX(float deltaTime);

    static constexpr int kTagCount = 14; // the tags the pilot reads, in the order it reads them
    // An object with one of them, and the parts of it the pilot reads.
    struct Sighting {
        platform::Handle object;
        platform::Handle piece;    // its chain piece, if it can be one
        platform::Handle collider; // its own collider, else the first in its active children
        // The collider's last world box, kept while its transform and shape stay as they were then; until the box is
        // needed, only how far along z it can reach.
        std::uint64_t boundsStamp = 0;
        platform::BoxShape boundsShape;
        bool boundsKnown = false;
        float originZ = 0.0f, reachZ = 0.0f;
        platform::Bounds bounds;
    };

private:
    // Where the tagged objects hang in the scene: each object with a tag, the objects leading to them, and the
    // objects that were switched off when last walked, whose children are read once they come on. Kept until an
    // object is created, destroyed, moved in the hierarchy or retagged, or a component added or destroyed, and then
    // read again only below the objects such a change reached; switching objects on and off only walks this tree
    // again.
    struct Node {
        platform::Handle object;
        int tag = -1;          // into the pilot's tags, or none
        bool explored = false; // its children are known
        bool ownCollider = false;
        std::uint32_t firstChild = 0, childCount = 0; // in `links`
        std::uint64_t read = 0;                       // the scene stamp when its children were read
        // Where the last listing that reached it put its tagged objects (itself and those below), in `listed`.
        std::uint64_t listedIn = 0; // that listing's number
        std::uint32_t listedFrom = 0, listedCount = 0;
        Sighting sighting;
    };
    struct RootRead {
        platform::Handle root;
        std::uint64_t stamp = 0; // its tree's stamp when read
        std::uint32_t node = 0;  // or none
    };
    // The scene's objects with those tags, by tag in scene order (as nodes), found again only when the scene changes,
    // and then only below the objects a change reached: the rest are copied from the last listing.
    struct Sightings {
        std::vector<Node> nodes;
        std::vector<std::uint32_t> links; // each explored node's children in scene order, one run per node
        std::vector<RootRead> roots;
        std::vector<std::uint32_t> pending; // children found while reading, before they become a node's run
        std::array<std::vector<std::uint32_t>, kTagCount> byTag;
        std::vector<std::uint32_t> listed, lastListed; // the tagged objects that are on, in scene order
        std::uint64_t listing = 1;  // numbers each listing; a rebuild skips one, so no node was listed in the last
        std::vector<Node> oldNodes; // the last read's, while the next is made
        std::vector<std::uint32_t> oldLinks;
        std::vector<RootRead> oldRoots;
        // While a changed root is read again: the last read's node of each object in its tree, by object slot.
        std::vector<std::uint32_t> oldNodeOf;
        const void* world = nullptr;
        std::uint64_t structure = 0;
        std::uint64_t stamp = 0;
    };
    Sightings& Tagged() const;
    void LookInto(TrackView& view) const;
    void Rebuild(const platform::World& world) const;
    std::uint32_t Explore(const platform::GameObject& object) const;
    std::uint32_t Expand(const platform::GameObject& object) const;
    void Read(std::uint32_t stub, const platform::GameObject& object) const;
    std::uint32_t Keep(std::uint32_t old) const;
    std::uint32_t KeepUnchanged(const platform::GameObject& object) const;
    const Node* OldNode(const platform::GameObject& object) const;
    void NoteOldNodes(std::uint32_t old, bool note) const;
    void List(std::uint32_t node) const;

    mutable Sightings tagged_;
    TrackView view_; // the last look
    PilotSkill skill_;
    std::mt19937 random_;
    int framesToReplan_ = 0;
    float aim_ = 0.0f;
};
