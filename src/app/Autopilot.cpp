#include "app/Autopilot.h"

#include "app/GameWatch.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "run/PlayerMovement.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

using namespace platform;

namespace {

constexpr float kLaneStep = 0.25f;
constexpr int kMaxLanes = 64;
constexpr int kLaneBlock = 4;  // lanes weighed at once
constexpr float kSlice = 1.0f; // track length planned as one step
constexpr int kMaxSlices = 64;
constexpr float kHandHalfWidth = 1.0f;
constexpr float kColumnGap = 4.5f; // a new column of five stands this far ahead of the last
constexpr int kColumn = 5;
// A column follows the one before it sideways about 0.15 s late: in that time the hand runs 3 units, so the
// column 4.5 ahead shows where the hand was 3 units back.
constexpr float kSidewaysLag = 1.0f + 3.0f / kColumnGap;
constexpr float kLanelessDrop = 10.0f;       // wider than this, a drop leaves no lane for the hand
constexpr float kCustomerBeforeDrop = 40.0f; // a customer closer than this before such a drop grows the chain into it
constexpr float kTrapReach = 6.0f;           // a donut this close before a trap is collected into it
constexpr float kThrownBack = 8.0f;          // how far a knock-off throws the hand back: 0.4 s at the usual speed
constexpr std::uint32_t kNoNode = UINT32_MAX;
// An object with this many children keeps a node even with no tag below it (the chain's pieces, most often), so a
// change among its children reads only the children that changed.
constexpr int kWideObject = 8;

// What things are worth, in cash at the finish, where every piece is fed at a multiplier of about twelve.
constexpr float kPieceWorth = 12.0f;
constexpr float kDecorationWorth = 1.5f * kPieceWorth;
constexpr float kFail = 1.0e6f;
constexpr float kTurnCost = 0.02f; // per lane moved: a steady hand, all else equal

// The chain stands in one line ahead of the hand: the piece that meets something `ahead` units in front of the
// hand, and every piece after it.
int PiecesFrom(float ahead, int pieces) {
    const int firstColumn = ahead <= 0.0f ? 0 : static_cast<int>(std::ceil(ahead / kColumnGap));
    return std::max(0, pieces - firstColumn * kColumn);
}

float ChainLength(int pieces) {
    return static_cast<float>(std::max(0, pieces - 1) / kColumn) * kColumnGap + 0.5f;
}

struct Plan {
    int lanes = 0;
    int width = 0; // the lanes rounded up to whole blocks: the slots past them are never entered
    int slices = 0;
    int used = 0; // the slices up to here were given a cost; past them every lane is free
    float xLimit = 5.0f;

    // Slices that every thing covers alike share one row of costs. The things are gone over once, marking where each
    // cover begins and ends and keeping the cover; once the slices are cut into stretches between those marks, the
    // covers are added into the row of each stretch they span, so each row holds the same sums in the same order as a
    // row of its own for every slice would. Covers past what is kept are added by going over the things again.
    bool marking = true;
    std::uint64_t stretchStarts = 1;                 // bit s: a stretch begins at slice s
    std::array<std::uint8_t, kMaxSlices> stretchOf;  // each slice's stretch, up to the last in use
    std::array<std::uint8_t, kMaxSlices> stretchEnd; // each stretch's end: the slice after its last
    // Only the lanes and blocks of each stretch's row are cleared; the lane slots past the track cost too much to
    // enter.
    std::array<std::array<float, kMaxLanes>, kMaxSlices> rows;
    struct Cover {
        std::int16_t first, last, from, to; // slices and lanes
        float amount;
    };
    static constexpr int kMaxCovers = 1024;
    std::array<Cover, kMaxCovers> covers;
    int coverCount = 0; // past kMaxCovers: some were not kept

    const float* Cost(int slice) const { return rows[stretchOf[slice]].data(); }

    // Ends the marking: cuts the slices in use (at least the first) into stretches, each with a clear row.
    void Cut() {
        marking = false;
        const int end = std::max(used, 1);
        int stretch = -1;
        for (int s = 0; s < end; ++s) {
            if (stretchStarts >> s & 1u) {
                if (stretch >= 0) stretchEnd[stretch] = static_cast<std::uint8_t>(s);
                ++stretch;
                std::fill_n(rows[stretch].begin(), lanes, 0.0f);
                std::fill(rows[stretch].begin() + lanes, rows[stretch].begin() + width, INFINITY);
            }
            stretchOf[s] = static_cast<std::uint8_t>(stretch);
        }
        stretchEnd[stretch] = static_cast<std::uint8_t>(end);
    }

    float LaneX(int lane) const { return -xLimit + static_cast<float>(lane) * kLaneStep; }
    int Lane(float x) const {
        return std::clamp(static_cast<int>(std::lround((x + xLimit) / kLaneStep)), 0, lanes - 1);
    }
    // The lanes whose x lies within [minX, maxX]: lane x grows with the lane, so they are one run.
    struct Run {
        int from, to;
    };
    // Each end is looked for from the lane nearest it, stepping while the next lane still qualifies: the same lane a
    // walk in from the edge of the track finds.
    Run Within(float minX, float maxX) const {
        Run run{NearLane(minX), 0};
        while (run.from > 0 && LaneX(run.from - 1) >= minX)
            --run.from;
        while (run.from < lanes && !(LaneX(run.from) >= minX))
            ++run.from;
        run.to = std::max(run.from - 1, std::min(NearLane(maxX), lanes - 1));
        while (run.to + 1 < lanes && LaneX(run.to + 1) <= maxX)
            ++run.to;
        while (run.to >= run.from && !(LaneX(run.to) <= maxX))
            --run.to;
        return run;
    }
    // A lane in [0, lanes] close to x.
    int NearLane(float x) const {
        const float at = (x + xLimit) / kLaneStep;
        return at > 0.0f ? (at < static_cast<float>(lanes) ? static_cast<int>(at) : lanes) : 0;
    }
    // Adds `amount` to every slice from head z `fromZ` to `toZ` in the run's lanes.
    void Add(const TrackView& view, float fromZ, float toZ, Run run, float amount) {
        const int first = std::max(0, static_cast<int>(std::floor((fromZ - view.head.z) / kSlice)));
        const int last = std::min(slices - 1, static_cast<int>(std::floor((toZ - view.head.z) / kSlice)));
        if (run.from > run.to || first > last) return;
        if (!marking) return AddToRows(first, last, run, amount);
        used = std::max(used, last + 1);
        stretchStarts |= std::uint64_t{1} << first;
        if (last + 1 < kMaxSlices) stretchStarts |= std::uint64_t{1} << (last + 1);
        if (coverCount < kMaxCovers)
            covers[coverCount] = {static_cast<std::int16_t>(first), static_cast<std::int16_t>(last),
                                  static_cast<std::int16_t>(run.from), static_cast<std::int16_t>(run.to), amount};
        ++coverCount;
    }
    // Adds the covers kept while marking into the rows, in the order they were marked; false when some were not kept.
    bool AddKeptCovers() {
        if (coverCount > kMaxCovers) return false;
        for (int i = 0; i < coverCount; ++i)
            AddToRows(covers[i].first, covers[i].last, {covers[i].from, covers[i].to}, covers[i].amount);
        return true;
    }
    // The cover's ends were marked, so it is whole stretches.
    void AddToRows(int first, int last, Run run, float amount) {
        for (int s = first; s <= last; s = stretchEnd[stretchOf[s]]) {
            float* __restrict row = rows[stretchOf[s]].data();
            int lane = run.from;
            for (; lane + kLaneBlock <= run.to + 1; lane += kLaneBlock) // a block at a time, as one vector add
                for (int i = 0; i < kLaneBlock; ++i)
                    row[lane + i] += amount;
            for (; lane <= run.to; ++lane)
                row[lane] += amount;
        }
    }
};

struct Worth {
    float value = 0.0f; // what touching it with the whole chain gains (negative: loses)
    bool harmsEachSlice = false;
};

Worth WorthOf(const TrackThing& thing, const TrackView& view, PilotSkill skill) {
    const float pieces = static_cast<float>(view.pieces);
    const bool good = skill == PilotSkill::Good;
    switch (thing.kind) {
    case TrackThing::Donut:
        return {kPieceWorth};
    case TrackThing::Cash:
        return {2.0f};
    case TrackThing::Magnet:
        return {3.0f * kPieceWorth};
    case TrackThing::Unicorn:
        return {3.0f * kPieceWorth};
    case TrackThing::Gate:
        return {good ? pieces * kDecorationWorth : kPieceWorth};
    case TrackThing::Customer:
        return {good ? pieces * kPieceWorth : kPieceWorth};
    case TrackThing::Thief: // takes one piece, most likely a decorated one
        return {good ? -(kPieceWorth + kDecorationWorth) : 0.0f};
    case TrackThing::Sell: // every piece sold pays its price twice, but misses the finish
        return {good ? -pieces * (kPieceWorth - 2.0f) : 0.0f};
    case TrackThing::Obstacle:
    case TrackThing::Drop:
    case TrackThing::Shop:
        return {-kPieceWorth, true};
    }
    return {};
}

void AddThing(Plan& plan, const TrackView& view, const TrackThing& thing, PilotSkill skill, float clearance) {
    const Worth worth = WorthOf(thing, view, skill);
    if (worth.value == 0.0f) return;
    // A piece some way ahead is where the hand was a while ago: each column trails the one behind it sideways.
    const float reach = ChainLength(view.pieces) * kSidewaysLag;
    const float from = thing.minZ - reach;
    if (!worth.harmsEachSlice) {
        // Spread over the stretch where some piece meets it: the longer the chain stays in line, the surer. A
        // gain counts only well inside the reach, a loss already near it.
        const float margin = worth.value > 0.0f ? -0.3f : clearance;
        const float minX = thing.minX - kHandHalfWidth - margin, maxX = thing.maxX + kHandHalfWidth + margin;
        const float stretch = std::max(kSlice, thing.maxZ - from);
        plan.Add(view, from, thing.maxZ, plan.Within(minX, maxX), -worth.value * kSlice / stretch);
        return;
    }
    const Plan::Run lanes =
        plan.Within(thing.minX - kHandHalfWidth - clearance, thing.maxX + kHandHalfWidth + clearance);
    // The chain's loss grows as the hand comes closer; the hand itself on an obstacle fails the run.
    for (float z = std::max(from - clearance, view.head.z); z <= thing.maxZ; z += kSlice) {
        const int lost = PiecesFrom((thing.minZ - z) / kSidewaysLag, view.pieces);
        plan.Add(view, z, z, lanes, static_cast<float>(lost) * -worth.value);
    }
    if (thing.kind != TrackThing::Obstacle) return;
    // One slice more at either end: the hand is still moving there when it reaches the next slice.
    const float failFrom = thing.minZ - clearance - kHandHalfWidth - kSlice;
    const float failTo = thing.maxZ + kHandHalfWidth + kSlice;
    plan.Add(view, failFrom, failTo, lanes, kFail);
}

// What the rest of the path costs from each lane, with lanes off the track on either side that cost too much to
// move to, so every move can be weighed without a bounds check.
struct PathCosts {
    std::array<float, 3 * kMaxLanes> padded;
    PathCosts() { padded.fill(INFINITY); }
    float& operator[](int lane) { return padded[kMaxLanes + lane]; }
    float operator[](int lane) const { return padded[kMaxLanes + lane]; }
};
using LaneCosts = std::array<float, kMaxLanes>;
using BlockCosts = std::array<float, kLaneBlock>;

// The moves `d` lanes to the left and to the right, weighed for a block.
inline void WeighMoves(BlockCosts& best, const float* __restrict after, int block, int d) {
    const float turn = kTurnCost * static_cast<float>(d);
    for (int i = 0; i < kLaneBlock; ++i)
        best[i] = std::min(best[i], std::min(after[block + i - d], after[block + i + d]) + turn);
}

// A slice's cost from each lane on: its own cost and the cheapest way on from there, the best of the lanes within
// reach, each move costing its turn. The lanes are weighed a block at a time, so the inner loops have a fixed length
// and run several lanes at once; each pair of moves as far to the left and to the right is weighed together. The
// usual reaches are known when compiled (`Reach`), others are given (`reach`).
template <int Reach>
void StepBackWithin(const PathCosts& next, const float* cost, int from, int to, int reach, PathCosts& on) {
    const float* __restrict after = &next.padded[kMaxLanes];
    float* __restrict out = &on.padded[kMaxLanes];
    for (int block = from; block < to; block += kLaneBlock) {
        BlockCosts best;
        for (int i = 0; i < kLaneBlock; ++i)
            best[i] = after[block + i];
        if constexpr (Reach > 0) {
            // Written out move by move (a fold over 1..Reach): the compiler leaves a loop of three or more rolled.
            [&]<int... Ds>(std::integer_sequence<int, Ds...>) {
                (WeighMoves(best, after, block, Ds + 1), ...);
            }
            (std::make_integer_sequence<int, Reach>{});
        } else {
            for (int d = 1; d <= reach; ++d)
                WeighMoves(best, after, block, d);
        }
        for (int i = 0; i < kLaneBlock; ++i)
            out[block + i] = cost[block + i] + best[i];
    }
}

// Over the whole blocks from lane `from` to `to`.
void StepBack(const PathCosts& next, const float* cost, int from, int to, int reach, PathCosts& on) {
    switch (reach) {
    case 1:
        return StepBackWithin<1>(next, cost, from, to, reach, on);
    case 2:
        return StepBackWithin<2>(next, cost, from, to, reach, on);
    case 3:
        return StepBackWithin<3>(next, cost, from, to, reach, on);
    case 4:
        return StepBackWithin<4>(next, cost, from, to, reach, on);
    default:
        return StepBackWithin<0>(next, cost, from, to, reach, on);
    }
}

// The same, also keeping the lane each one moves to: the first of equal cost, weighed from the leftmost move on.
void BestMovesWithSteps(const PathCosts& next, int from, int to, int reach, LaneCosts& best,
                        std::array<int, kMaxLanes>& step) {
    std::fill(best.begin() + from, best.begin() + to, INFINITY);
    for (int d = -reach; d <= reach; ++d) {
        const float turn = kTurnCost * static_cast<float>(std::abs(d));
        for (int lane = from; lane < to; ++lane)
            if (const float total = next[lane + d] + turn; total < best[lane]) {
                best[lane] = total;
                step[lane] = lane + d;
            }
    }
}

// Cheapest path from the far end back to the hand; the lane to be in `aheadSlices` from now. The moves are only
// kept for those first slices: the path is followed no further.
float CheapestLane(const Plan& plan, int startLane, int reachPerSlice, int aheadSlices) {
    const int lanes = plan.lanes;
    const int reach = std::min(reachPerSlice, lanes - 1); // a longer move leaves the track
    // Past the last slice with a cost, every lane costs nothing to the far end: the path may start there.
    const int slices = std::clamp(plan.used, 1, plan.slices);
    const int kept = std::min(aheadSlices, slices);
    // Only the lanes the path can reach from the hand are weighed: by a slice's reach more in each slice ahead. The
    // slices whose moves are kept are weighed lane by lane, the others in whole blocks.
    std::array<int, kMaxSlices> from, to;
    int whole = 0; // from this slice on, every block is weighed
    for (int low = startLane, high = startLane; whole < slices; ++whole) {
        const int s = whole;
        from[s] = s < kept ? low : low / kLaneBlock * kLaneBlock;
        to[s] = s < kept ? high + 1 : (high / kLaneBlock + 1) * kLaneBlock;
        if (s >= kept && from[s] == 0 && to[s] == plan.width) break;
        low = std::max(0, from[s] - reach);
        high = std::min(s + 1 < kept ? lanes - 1 : plan.width - 1, to[s] - 1 + reach);
    }
    std::fill(from.begin() + whole, from.begin() + slices, 0);
    std::fill(to.begin() + whole, to.begin() + slices, plan.width);
    PathCosts costs[2]; // the slice's, and the one after it
    LaneCosts best;
    std::array<std::array<int, kMaxLanes>, kMaxSlices> step;
    for (int s = slices - 1; s >= 0; --s) {
        const PathCosts& next = costs[(s + 1) % 2];
        PathCosts& on = costs[s % 2];
        const float* __restrict cost = plan.Cost(s);
        if (s + 1 < slices && s >= kept) {
            StepBack(next, cost, from[s], to[s], reach, on);
            continue;
        }
        if (s + 1 >= slices) { // the far end: staying put costs nothing
            for (int lane = from[s]; lane < to[s]; ++lane) {
                best[lane] = 0.0f;
                step[s][lane] = lane;
            }
        } else {
            BestMovesWithSteps(next, from[s], to[s], reach, best, step[s]);
        }
        // The slots past the track cost too much to enter, and those past the blocks are never written.
        for (int lane = from[s]; lane < to[s]; ++lane)
            on[lane] = cost[lane] + best[lane];
    }
    // Only as far as the hand runs before the next look: further along, the path may already be swinging back for
    // what comes after.
    int lane = startLane;
    for (int s = 0; s < kept; ++s)
        lane = step[s][lane];
    return plan.LaneX(lane);
}

constexpr std::array<std::string_view, Autopilot::kTagCount> kPilotTags{
    Tag::Coin,  Tag::Cash,     Tag::Obstacle,      Tag::Drop,         Tag::Magnet,   Tag::Sell,      Tag::Shop,
    Tag::Thief, Tag::Customer, Tag::UnicornButton, Tag::GateFragment, Tag::GateStar, Tag::GateHeart, Tag::GateStarry};

// The gate tags and fragments read as gates.
TrackThing::Kind KindOf(std::string_view tag) {
    static constexpr std::array<std::pair<std::string_view, TrackThing::Kind>, 10> kinds{{
        {Tag::Coin, TrackThing::Donut},
        {Tag::Cash, TrackThing::Cash},
        {Tag::Obstacle, TrackThing::Obstacle},
        {Tag::Drop, TrackThing::Drop},
        {Tag::Magnet, TrackThing::Magnet},
        {Tag::Sell, TrackThing::Sell},
        {Tag::Shop, TrackThing::Shop},
        {Tag::Thief, TrackThing::Thief},
        {Tag::Customer, TrackThing::Customer},
        {Tag::UnicornButton, TrackThing::Unicorn},
    }};
    for (const auto& [name, kind] : kinds)
        if (tag == name) return kind;
    return TrackThing::Gate;
}

// How far along z any point of the collider's box can lie from its transform's origin, whatever the transform's own
// rotation: the box turns about that origin, so its points stay within the scaled box's reach of it, and the parent
// stretches that reach along z by at most the length of its matrix's z row. Sums of magnitudes stand for the lengths:
// never shorter, and no square root.
float SumOfMagnitudes(const Vec3& v) {
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
}
void KeepReach(const Collider& collider, const BoxShape& shape, Autopilot::Sighting& sighting) {
    const Transform& at = collider.transform();
    const Vec3 scale = at.LocalScale();
    const float reach = SumOfMagnitudes(scale * shape.center) + SumOfMagnitudes(scale * shape.size) * 0.5f;
    const Vec3 local = at.LocalPosition();
    const Transform* parent = at.Parent();
    if (!parent) {
        sighting.originZ = local.z, sighting.reachZ = reach;
        return;
    }
    const glm::mat4& m = parent->LocalToWorld();
    const Vec3 rowZ{m[0][2], m[1][2], m[2][2]};
    sighting.originZ = glm::dot(rowZ, local) + m[3][2], sighting.reachZ = SumOfMagnitudes(rowZ) * reach;
}

// Most things on the track stand still: what is known of their boxes is worked out again only once they move or
// change shape. One that cannot reach into [nearZ, farZ] (cash turning far down the track, most often) is passed
// over without working its box out; the margin covers what rounding may put between that reach and the box.
bool BoxWithin(const Collider& collider, Autopilot::Sighting& sighting, float nearZ, float farZ, Bounds& box) {
    constexpr float kRoundingMargin = 1.0f;
    const std::uint64_t stamp = collider.transform().ChangeStamp();
    const BoxShape shape = collider.Shape();
    if (stamp != sighting.boundsStamp || !(shape == sighting.boundsShape)) {
        KeepReach(collider, shape, sighting);
        sighting.boundsStamp = stamp;
        sighting.boundsShape = shape;
        sighting.boundsKnown = false;
    }
    if (!sighting.boundsKnown) {
        if (sighting.originZ + sighting.reachZ + kRoundingMargin < nearZ ||
            sighting.originZ - sighting.reachZ - kRoundingMargin > farZ)
            return false;
        sighting.bounds = collider.WorldBounds();
        sighting.boundsKnown = true;
    }
    box = sighting.bounds;
    return true;
}

bool Seen(Autopilot::Sighting& sighting, const Vec3& head, float lookAhead, TrackThing& thing) {
    const World& world = *World::current;
    const GameObject* object = world.Resolve(sighting.object);
    if (!object || !object->ActiveInHierarchy()) return false;
    if (const auto* body = static_cast<const SnakeBody*>(world.ResolveComponent(sighting.piece));
        body && body->is_attached)
        return false;
    // Behind the hand too: a knock-off throws it back over what it has just passed.
    const float nearZ = head.z - kThrownBack - kHandHalfWidth, farZ = head.z + lookAhead;
    Bounds box;
    if (const auto* collider = static_cast<const Collider*>(world.ResolveComponent(sighting.collider))) {
        if (!BoxWithin(*collider, sighting, nearZ, farZ, box)) return false;
    } else {
        const Vec3 at = object->transform().Position();
        box = {at - Vec3(0.5f), at + Vec3(0.5f)};
    }
    if (box.max.z < nearZ || box.min.z > farZ) return false;
    thing.minX = box.min.x, thing.maxX = box.max.x, thing.minZ = box.min.z, thing.maxZ = box.max.z;
    return true;
}

} // namespace

Autopilot::Autopilot(PilotSkill skill, std::uint32_t seed) : skill_(skill), random_(seed) {
    if (skill == PilotSkill::Beginner) {
        lookAhead = 16.0f;
        steerSpeed = 9.0f;
        clearance = 0.1f;
        replanFrames = 15;
        wobble = 0.8f;
    } else {
        wobble = 0.05f; // seeds play apart a little
    }
}

namespace {

// Thrown back, the hand runs backwards for a moment over what it has just passed: out of the way of every obstacle
// there, by the shortest move. Thrown back by a drop ahead, into the lane with the fewest loose donuts ahead: those
// are the pieces just knocked off, and collected again they would be carried straight back in.
std::optional<float> Escape(const TrackView& view, float xLimit, float clearance) {
    using Band = std::pair<float, float>;
    std::vector<Band> obstacles, customers;
    std::vector<float> loose;
    bool dropAhead = false;
    const float reach = ChainLength(view.pieces) * kSidewaysLag + kSlice;
    for (const TrackThing& thing : view.things) {
        if (thing.kind == TrackThing::Obstacle && thing.maxZ + kHandHalfWidth >= view.head.z - kThrownBack &&
            thing.minZ - kHandHalfWidth <= view.head.z + kSlice)
            obstacles.emplace_back(thing.minX - kHandHalfWidth - clearance, thing.maxX + kHandHalfWidth + clearance);
        if (thing.kind == TrackThing::Drop && thing.minZ <= view.head.z + reach && thing.maxZ >= view.head.z)
            dropAhead = true;
        if (thing.kind == TrackThing::Donut && thing.minZ >= view.head.z)
            loose.push_back((thing.minX + thing.maxX) * 0.5f);
        if (thing.kind == TrackThing::Customer && thing.maxZ >= view.head.z - kThrownBack &&
            thing.minZ <= view.head.z + reach)
            customers.emplace_back(thing.minX - kHandHalfWidth - clearance, thing.maxX + kHandHalfWidth + clearance);
    }
    // Passed again on the way back in, a customer adds to the chain each time: more pieces for the drop to throw off.
    if (dropAhead) obstacles.insert(obstacles.end(), customers.begin(), customers.end());
    if (obstacles.empty() && !dropAhead) return std::nullopt;
    const auto blocked = [&](float x) {
        return std::any_of(obstacles.begin(), obstacles.end(),
                           [x](const Band& b) { return x >= b.first && x <= b.second; });
    };
    const auto near = [&](float x) {
        return dropAhead ? std::count_if(loose.begin(), loose.end(), [x](float d) { return std::fabs(d - x) < 1.5f; })
                         : 0;
    };
    std::optional<float> best;
    for (float d = 0.0f; d <= 2.0f * xLimit; d += kLaneStep)
        for (float x : {view.head.x - d, view.head.x + d})
            if (std::fabs(x) <= xLimit && !blocked(x) && (!best || near(x) < near(*best))) best = x;
    return best ? best : std::optional<float>(view.head.x);
}

// A donut lying in a drop or against an obstacle (one knocked off there, most often): the chain that collects it
// carries it straight back into the trap, which throws it off again and the hand back with it, over and over.
//
// A customer shortly before a drop that fills the track: the pieces he adds only feed the drop, and every piece it
// throws off throws the hand back past him again, where he adds more.
bool InTrap(const TrackThing& thing, const std::vector<TrackThing>& things) {
    if (thing.kind == TrackThing::Customer)
        return std::any_of(things.begin(), things.end(), [&](const TrackThing& drop) {
            return drop.kind == TrackThing::Drop && drop.maxX - drop.minX >= kLanelessDrop && drop.minZ >= thing.maxZ &&
                   drop.minZ - thing.maxZ < kCustomerBeforeDrop;
        });
    if (thing.kind != TrackThing::Donut) return false;
    return std::any_of(things.begin(), things.end(), [&](const TrackThing& trap) {
        const bool traps =
            trap.kind == TrackThing::Drop || trap.kind == TrackThing::Obstacle || trap.kind == TrackThing::Shop;
        return traps && thing.maxX > trap.minX - kHandHalfWidth && thing.minX < trap.maxX + kHandHalfWidth &&
               thing.maxZ > trap.minZ - kTrapReach && thing.minZ < trap.maxZ;
    });
}

// Costs what a thief does: one piece.
TrackThing AsLoss(TrackThing thing) {
    thing.kind = TrackThing::Thief;
    return thing;
}

} // namespace

float Autopilot::ChooseX(const TrackView& view, float xLimit) const {
    if (view.thrownBack)
        if (const std::optional<float> away = Escape(view, xLimit, clearance)) return *away;
    Plan plan;
    plan.xLimit = xLimit;
    plan.lanes = std::min(kMaxLanes, static_cast<int>(2.0f * xLimit / kLaneStep) + 1);
    plan.width = (plan.lanes + kLaneBlock - 1) / kLaneBlock * kLaneBlock;
    plan.slices = std::clamp(static_cast<int>(lookAhead / kSlice), 1, kMaxSlices);
    const auto addThings = [&] {
        for (const TrackThing& thing : view.things)
            AddThing(plan, view, InTrap(thing, view.things) ? AsLoss(thing) : thing, skill_, clearance);
    };
    addThings(); // marks where each thing's cover begins and ends
    plan.Cut();
    if (!plan.AddKeptCovers()) addThings();
    const float sideways = steerSpeed * kSlice / std::max(1.0f, view.speed);
    const int reach = std::max(1, static_cast<int>(sideways / kLaneStep));
    const float runUntilNextLook = static_cast<float>(replanFrames) * view.speed / 60.0f;
    return CheapestLane(plan, plan.Lane(view.head.x), reach, std::max(1, static_cast<int>(runUntilNextLook / kSlice)));
}

namespace {

int TagIndex(const GameObject& object) {
    if (object.CompareTag(kUntagged)) return -1;
    for (std::size_t tag = 0; tag < kPilotTags.size(); ++tag)
        if (object.CompareTag(kPilotTags[tag])) return static_cast<int>(tag);
    return -1;
}

// The collider read for an object without one of its own: the first among its active children.
Handle ChildCollider(const GameObject& object) {
    const Collider* collider = object.GetComponentInChildren<Collider>();
    return collider ? collider->GetHandle() : Handle{};
}

} // namespace

// A tree walk, not the scene's: only objects that were on when last walked are known below, and of those only the
// ones leading to a tag or to an object then off.
Autopilot::Sightings& Autopilot::Tagged() const {
    const World& world = *World::current;
    if (tagged_.world == &world && tagged_.stamp == world.SceneStamp()) return tagged_;
    if (tagged_.world != &world || tagged_.structure != world.StructureStamp()) Rebuild(world);
    std::swap(tagged_.listed, tagged_.lastListed);
    tagged_.listed.clear();
    ++tagged_.listing;
    for (std::size_t i = 0; i < tagged_.roots.size(); ++i)
        if (const std::uint32_t node = tagged_.roots[i].node; node != kNoNode) List(node);
    for (auto& objects : tagged_.byTag)
        objects.clear();
    for (const std::uint32_t node : tagged_.listed)
        tagged_.byTag[static_cast<std::size_t>(tagged_.nodes[node].tag)].push_back(node);
    tagged_.stamp = world.SceneStamp();
    return tagged_;
}

// A root whose tree has not changed at all since it was last read keeps its nodes; the others are read again below
// the objects a change reached, with the last read's nodes at hand for the rest.
void Autopilot::Rebuild(const World& world) const {
    const bool sameWorld = tagged_.world == &world;
    std::swap(tagged_.nodes, tagged_.oldNodes);
    std::swap(tagged_.links, tagged_.oldLinks);
    std::swap(tagged_.roots, tagged_.oldRoots);
    tagged_.nodes.clear();
    tagged_.links.clear();
    tagged_.roots.clear();
    for (Handle root : world.Roots())
        if (const GameObject* object = world.Resolve(root)) {
            const std::uint64_t stamp = world.TreeStamp(*object);
            const auto read = std::find_if(tagged_.oldRoots.begin(), tagged_.oldRoots.end(),
                                           [&](const RootRead& old) { return old.root == root; });
            const bool readBefore = sameWorld && read != tagged_.oldRoots.end();
            std::uint32_t node = kNoNode;
            if (readBefore && read->stamp == stamp) {
                if (read->node != kNoNode) node = Keep(read->node);
            } else if (readBefore && read->node != kNoNode) {
                NoteOldNodes(read->node, true);
                node = Explore(*object);
                NoteOldNodes(read->node, false);
            } else {
                node = Explore(*object);
            }
            tagged_.roots.push_back({root, stamp, node});
        }
    tagged_.world = &world;
    tagged_.structure = world.StructureStamp();
    ++tagged_.listing; // the last listing's runs name the nodes as they were
}

// Moves a node kept from the last read, and those below it, into the new one.
std::uint32_t Autopilot::Keep(std::uint32_t old) const {
    const std::size_t mark = tagged_.pending.size();
    const Node& kept = tagged_.oldNodes[old];
    for (std::uint32_t i = 0; i < kept.childCount; ++i)
        tagged_.pending.push_back(Keep(tagged_.oldLinks[kept.firstChild + i]));
    const auto index = static_cast<std::uint32_t>(tagged_.nodes.size());
    Node& node = tagged_.nodes.emplace_back(kept);
    node.firstChild = static_cast<std::uint32_t>(tagged_.links.size());
    tagged_.links.insert(tagged_.links.end(), tagged_.pending.begin() + static_cast<std::ptrdiff_t>(mark),
                         tagged_.pending.end());
    tagged_.pending.resize(mark);
    return index;
}

// Notes (or forgets) the slot of every object in the last read's tree under `old`.
void Autopilot::NoteOldNodes(std::uint32_t old, bool note) const {
    const Node& kept = tagged_.oldNodes[old];
    const std::uint32_t slot = kept.object.index;
    if (tagged_.oldNodeOf.size() <= slot) tagged_.oldNodeOf.resize(slot + 1, kNoNode);
    tagged_.oldNodeOf[slot] = note ? old : kNoNode;
    for (std::uint32_t i = 0; i < kept.childCount; ++i)
        NoteOldNodes(tagged_.oldLinks[kept.firstChild + i], note);
}

// The object's node in the last read of the tree being read again, if it had one.
const Autopilot::Node* Autopilot::OldNode(const GameObject& object) const {
    const Handle handle = object.GetHandle();
    if (handle.index >= tagged_.oldNodeOf.size()) return nullptr;
    const std::uint32_t old = tagged_.oldNodeOf[handle.index];
    return old != kNoNode && tagged_.oldNodes[old].object == handle ? &tagged_.oldNodes[old] : nullptr;
}

// An object nothing has reached since its parent's children were last read: what that read found.
std::uint32_t Autopilot::KeepUnchanged(const GameObject& object) const {
    const Node* old = OldNode(object);
    return old ? Keep(static_cast<std::uint32_t>(old - tagged_.oldNodes.data())) : kNoNode;
}

// The object's node, or kNoNode when nothing at or below it has a tag. An object that is off is read once it comes
// on, unless it has no children: most of those never come on, and reading one costs as little as keeping it.
std::uint32_t Autopilot::Explore(const GameObject& object) const {
    if (object.ActiveInHierarchy() || object.transform().ChildCount() == 0) return Expand(object);
    const auto stub = static_cast<std::uint32_t>(tagged_.nodes.size());
    tagged_.nodes.emplace_back().object = object.GetHandle();
    return stub;
}

// Reads the object and its children, each child's node before its own.
std::uint32_t Autopilot::Expand(const GameObject& object) const {
    const World& world = *World::current;
    const std::size_t mark = tagged_.pending.size();
    // Read again, the children no change has reached since they were last read are kept as read then.
    const Node* old = OldNode(object);
    const std::uint64_t readBefore = old ? old->read : 0;
    const std::vector<Handle>& children = object.transform().ChildHandles();
    for (const Handle handle : children) {
        const GameObject* child = world.Resolve(handle);
        if (!child) continue; // not met: destroying an object takes it out of its parent's list
        const std::uint32_t kept = world.SubtreeStamp(*child) <= readBefore ? KeepUnchanged(*child) : Explore(*child);
        if (kept != kNoNode) tagged_.pending.push_back(kept);
    }
    const int tag = TagIndex(object);
    if (tag < 0 && tagged_.pending.size() == mark && children.size() < std::size_t{kWideObject}) return kNoNode;
    const auto index = static_cast<std::uint32_t>(tagged_.nodes.size());
    Node& node = tagged_.nodes.emplace_back();
    node.object = object.GetHandle();
    node.tag = tag;
    node.explored = true;
    node.read = world.SceneStamp();
    node.firstChild = static_cast<std::uint32_t>(tagged_.links.size());
    node.childCount = static_cast<std::uint32_t>(tagged_.pending.size() - mark);
    tagged_.links.insert(tagged_.links.end(), tagged_.pending.begin() + static_cast<std::ptrdiff_t>(mark),
                         tagged_.pending.end());
    tagged_.pending.resize(mark);
    if (tag >= 0) {
        const Collider* collider = object.GetComponent<Collider>();
        const SnakeBody* piece = object.GetComponent<SnakeBody>();
        node.ownCollider = collider != nullptr;
        node.sighting.object = object.GetHandle();
        node.sighting.piece = piece ? piece->GetHandle() : Handle{};
        node.sighting.collider = collider ? collider->GetHandle() : Handle{};
    }
    return index;
}

// A subtree left unread while it was off, read now that it is on, in the place of its stub.
void Autopilot::Read(std::uint32_t stub, const GameObject& object) const {
    const std::uint32_t read = Expand(object);
    if (read == kNoNode) {
        tagged_.nodes[stub].explored = true;
        tagged_.nodes[stub].read = World::current->SceneStamp();
        return;
    }
    tagged_.nodes[stub] = tagged_.nodes[read]; // the last node
    tagged_.nodes.pop_back();
}

// Lists the node's tagged objects that are on, in scene order, as one walk of the active scene would. A node the
// last listing reached, with nothing at or below it changed since, lists what it listed then: it is still on (its
// parent is, and switching itself would have changed it), and so is all that was on below it.
void Autopilot::List(std::uint32_t node) const {
    const World& world = *World::current;
    const GameObject* object = world.Resolve(tagged_.nodes[node].object);
    if (!object) return;
    if (Node& again = tagged_.nodes[node];
        again.listedIn + 1 == tagged_.listing && world.SubtreeStamp(*object) <= tagged_.stamp) {
        const auto from = tagged_.lastListed.begin() + again.listedFrom;
        again.listedFrom = static_cast<std::uint32_t>(tagged_.listed.size());
        again.listedIn = tagged_.listing;
        tagged_.listed.insert(tagged_.listed.end(), from, from + again.listedCount);
        return;
    }
    if (!object->ActiveInHierarchy()) return;
    if (!tagged_.nodes[node].explored) Read(node, *object);
    const auto listedFrom = static_cast<std::uint32_t>(tagged_.listed.size());
    Node& listed = tagged_.nodes[node];
    if (listed.tag >= 0) {
        // Which child's collider is read follows what is on now.
        if (!listed.ownCollider)
            if (const Handle collider = ChildCollider(*object); !(collider == listed.sighting.collider)) {
                listed.sighting.collider = collider;
                listed.sighting.boundsStamp = 0; // no transform's stamp: what is known of its box is worked out again
            }
        tagged_.listed.push_back(node);
    }
    const std::uint32_t first = listed.firstChild, count = listed.childCount;
    for (std::uint32_t i = 0; i < count; ++i)
        List(tagged_.links[first + i]);
    Node& done = tagged_.nodes[node];
    done.listedIn = tagged_.listing;
    done.listedFrom = listedFrom;
    done.listedCount = static_cast<std::uint32_t>(tagged_.listed.size()) - listedFrom;
}

TrackView Autopilot::Look() const {
    TrackView view;
    LookInto(view);
    return view;
}

// Into a view kept from the last look, so a frame's look allocates nothing.
void Autopilot::LookInto(TrackView& view) const {
    std::vector<TrackThing> things = std::move(view.things);
    things.clear();
    view = TrackView{};
    view.things = std::move(things);
    PlayerMovement* hand = GameWatch::Hand();
    if (!hand) return;
    view.head = hand->transform().Position();
    view.thrownBack = hand->moveBack;
    view.speed = hand->playerSpeed;
    if (const SnakeController* chain = GameWatch::Chain()) view.pieces = static_cast<int>(chain->BodyParts.size());
    TrackThing thing;
    Sightings& tagged = Tagged();
    for (int tag = 0; tag < kTagCount; ++tag)
        for (const std::uint32_t node : tagged.byTag[static_cast<std::size_t>(tag)])
            if (Sighting& sighting = tagged.nodes[node].sighting; Seen(sighting, view.head, lookAhead, thing)) {
                thing.kind = KindOf(kPilotTags[static_cast<std::size_t>(tag)]);
                view.things.push_back(thing);
            }
}

float Autopilot::NextFingerX(float deltaTime) {
    PlayerMovement* hand = GameWatch::Hand();
    if (!hand) return 0.0f;
    const float x = hand->transform().Position().x;
    if (--framesToReplan_ <= 0) {
        framesToReplan_ = replanFrames;
        std::uniform_real_distribution<float> off(-wobble, wobble);
        LookInto(view_);
        aim_ = std::clamp(ChooseX(view_, hand->xLimit) + off(random_), -hand->xLimit, hand->xLimit);
    }
    const float step = steerSpeed * deltaTime;
    return x + std::clamp(aim_ - x, -step, step);
}
