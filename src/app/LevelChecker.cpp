/*
 * Checks level layouts in two stages, first by geometry and then by letting the autoplay pilot
 * play them. CheckLevels hands each level to CheckLevel, which plays it only if LayoutProblems
 * finds nothing; every play is a new GameSession with a given skill and seed, and PlayProblems
 * turns the outcomes into messages. Wins, duration and jolts are judged for the good setting
 * alone, while the beginner's runs add their error lines and a count of the levels it can win.
 * Tables go to one stream, problems to another.
 */
#include "app/LevelChecker.h"

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "content/FinishAreas.h"
#include "platform/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>

namespace {

// The edge itself is allowed: a gate reaches 2.5 to each side, so it fits with x from -3.5 to 3.5.
constexpr float kTrackHalfWidth = 6.0f;
constexpr float kStartClear = 5.0f;  // the hand starts at z 0 with its first donut
constexpr float kFinishClear = 5.0f; // kept free before the finish area

// An item's footprint on the ground, as the track builder lays it.
struct Footprint {
    float minX, maxX, minZ, maxZ;
};

// A box is centred on the item, but a drop starts at its z and runs forward: z 20 with length 6
// covers 20 to 26.
Footprint FootprintOf(const LayoutItem& item) {
    auto box = [&](float halfX, float halfZ) {
        return Footprint{item.x - halfX, item.x + halfX, item.z - halfZ, item.z + halfZ};
    };
    switch (item.type) {
    case ItemType::Donut:
        // A walking donut takes up its whole path and its own x is not used: posX -2 with l 4
        // covers x -2.5 to 2.5.
        if (item.walk)
            return {item.walk->posX - 0.5f, item.walk->posX + item.walk->l + 0.5f, item.z - 0.5f, item.z + 0.5f};
        return box(0.5f, 0.5f);
    case ItemType::Cash:
        return box(0.5f, 0.5f);
    case ItemType::Obstacle:
        return item.cube ? box(1.25f, 1.25f) : box(1.5f, 0.3f);
    case ItemType::Drop:
        return {item.x - item.width * 0.5f, item.x + item.width * 0.5f, item.z, item.z + item.length};
    case ItemType::Magnet:
        return box(0.6f, 0.6f);
    case ItemType::Sell:
    case ItemType::Shop:
        return box(2.0f, 0.5f);
    case ItemType::Thief:
    case ItemType::Customer:
    case ItemType::Unicorn:
        return box(1.0f, 0.5f);
    case ItemType::Gate:
        return box(2.5f, 0.5f);
    case ItemType::AdBoard:
        return box(2.0f, 0.1f);
    }
    return box(0.5f, 0.5f);
}

std::string Where(const LevelLayout& layout, std::size_t index, const LayoutItem& item) {
    return fmt::format("{} item {} ({} at x {}, z {})", layout.name, index, ItemTypeName(item.type), item.x, item.z);
}

void PlacementProblems(const LevelLayout& layout, std::vector<std::string>& problems) {
    // Items must end by this z: a layout of length 200 leaves 195 less the length of the finish
    // area.
    const float lastZ = layout.length - kFinishAreaLength - kFinishClear;
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        const LayoutItem& item = layout.items[i];
        if (item.type == ItemType::AdBoard) continue; // boards stand beside the track
        const Footprint f = FootprintOf(item);
        if (f.minX < -kTrackHalfWidth || f.maxX > kTrackHalfWidth)
            problems.push_back(fmt::format("{}: off the track (x {}..{}, the track is -6..6)", Where(layout, i, item),
                                           f.minX, f.maxX));
        if (f.minZ < kStartClear || f.maxZ > lastZ)
            problems.push_back(fmt::format("{}: off the track (z {}..{}, items go between z {} and {})",
                                           Where(layout, i, item), f.minZ, f.maxZ, kStartClear, lastZ));
        // Starting at i + 1 compares each pair once, so an overlap is reported under the earlier
        // item only.
        for (std::size_t j = i + 1; j < layout.items.size(); ++j) {
            if (layout.items[j].type == ItemType::AdBoard) continue;
            const Footprint g = FootprintOf(layout.items[j]);
            // Strict comparisons let edges touch. Two cash items at the same z with x 0 and 1
            // share the edge 0.5 and pass; at x 0.9 the second begins at 0.4 and overlaps.
            if (f.minX < g.maxX && g.minX < f.maxX && f.minZ < g.maxZ && g.minZ < f.maxZ)
                problems.push_back(fmt::format("{}: overlaps item {} ({})", Where(layout, i, item), j,
                                               ItemTypeName(layout.items[j].type)));
        }
    }
}

} // namespace

std::vector<std::string> LayoutProblems(const LevelLayout& layout, bool regular) {
    std::vector<std::string> problems;
    PlacementProblems(layout, problems);
    // Only an obstacle satisfies this rule, a drop or a thief does not; bonus levels are exempt.
    const bool canFail = std::any_of(layout.items.begin(), layout.items.end(),
                                     [](const LayoutItem& item) { return item.type == ItemType::Obstacle; });
    if (regular && !canFail) problems.push_back(layout.name + ": has no obstacle, so it cannot be failed");
    return problems;
}

namespace {

struct Run {
    PilotSkill skill;
    std::uint32_t seed;
    LevelOutcome outcome;
    std::vector<std::string> errors; // error lines the game logged while it played
};

// The memory store keeps saved progress from passing between runs. Game and pilot share the seed
// and frames keep their fixed step, so a reported skill and seed are enough to play the run again.
Run PlayOnce(const LevelLayout& layout, const std::vector<LevelLayout>& bonus, PilotSkill skill, std::uint32_t seed) {
    LaunchSettings launch;
    launch.seed = seed;
    launch.diskStore = false;
    launch.dataDir = std::filesystem::temp_directory_path();
    launch.logFile = launch.dataDir / "frimblo-check-levels.log";
    launch.start = ScenarioStart::Game;
    // The game wants at least three regular levels; the one after a win is the same one again.
    launch.levels = std::vector<LevelLayout>{layout, layout, layout};
    launch.bonusLevels = bonus;
    GameSession session(launch);
    AutoplaySettings settings;
    settings.skill = skill;
    settings.seed = seed;
    settings.takeBonusOffers = false;
    Run run{skill, seed, {}, {}};
    // The callback writes into run, and if it is called more than once the last outcome stays.
    RunAutoplay(session, settings, [&run](const LevelOutcome& outcome) { run.outcome = outcome; });
    for (const platform::LogLine& line : platform::Log::Captured())
        if (line.level == platform::LogLevel::Error) run.errors.push_back(line.text);
    return run;
}

const char* SkillName(PilotSkill skill) {
    return skill == PilotSkill::Good ? "good" : "beginner";
}

void PrintTable(const LevelLayout& layout, const std::vector<Run>& runs, std::ostream& out) {
    out << fmt::format("{} (length {}, {} ending{}{})\n", layout.name, layout.length,
                       layout.ending == EndingType::Cake ? "cake" : "character", layout.character.empty() ? "" : " ",
                       layout.character);
    out << fmt::format("  {:<9} {:>4}  {:<8} {:>5} {:>6} {:>11} {:>8} {:>6}\n", "setting", "seed", "result", "chain",
                       "cash", "decorations", "seconds", "jolts");
    for (const Run& run : runs) {
        const LevelOutcome& o = run.outcome;
        out << fmt::format("  {:<9} {:>4}  {:<8} {:>5} {:>6} {:>11} {:>8.1f} {:>6}\n", SkillName(run.skill), run.seed,
                           o.result, o.pieces, o.cash, o.decorations, o.seconds, o.jolts);
    }
}

// A beginner that loses is no problem; only its logged error lines count against the level. One
// run can yield several messages.
std::vector<std::string> PlayProblems(const LevelLayout& layout, const std::vector<Run>& runs,
                                      const LevelCheckSettings& settings) {
    std::vector<std::string> problems;
    for (const Run& run : runs) {
        const LevelOutcome& o = run.outcome;
        if (run.skill == PilotSkill::Good && o.result != "won")
            problems.push_back(fmt::format("{}: the good setting did not win it with seed {} ({}{})", layout.name,
                                           run.seed, o.result, o.note.empty() ? "" : ", " + o.note));
        // Duration is judged only on a win, so a lost run gets no second message about its length.
        // Both bounds are themselves allowed.
        if (run.skill == PilotSkill::Good && o.result == "won" &&
            (o.seconds < settings.minSeconds || o.seconds > settings.maxSeconds))
            problems.push_back(fmt::format("{}: lasts {:.1f} s with seed {}, outside {}-{} s", layout.name, o.seconds,
                                           run.seed, settings.minSeconds, settings.maxSeconds));
        for (const std::string& error : run.errors)
            problems.push_back(fmt::format("{}: error line while the {} setting played seed {}: {}", layout.name,
                                           SkillName(run.skill), run.seed, error));
        // Reaching maxJolts is already a problem: with a limit of 3, two jolts pass and three do
        // not.
        if (run.skill == PilotSkill::Good && o.jolts >= settings.maxJolts)
            problems.push_back(
                fmt::format("{}: the hand was thrown back {} times around z {:.0f} ({} setting, seed {})", layout.name,
                            o.jolts, o.joltZ, SkillName(run.skill), run.seed));
    }
    return problems;
}

// Returns 1 for a failed level however many problems it has, so the caller's sum counts levels.
int CheckLevel(const LevelLayout& layout, bool regular, const std::vector<LevelLayout>& bonus,
               const LevelCheckSettings& settings, std::ostream& out, std::ostream& errors, int& beginnerWins) {
    std::vector<std::string> problems = LayoutProblems(layout, regular);
    std::vector<Run> runs;
    // A layout with problems is not played and gets no table. With 3 seeds, any other is played
    // six times: good with seeds 1 to 3, then beginner with the same seeds.
    if (problems.empty()) {
        for (PilotSkill skill : {PilotSkill::Good, PilotSkill::Beginner})
            for (int seed = 1; seed <= settings.seeds; ++seed)
                runs.push_back(PlayOnce(layout, bonus, skill, static_cast<std::uint32_t>(seed)));
        PrintTable(layout, runs, out);
        const std::vector<std::string> play = PlayProblems(layout, runs, settings);
        problems.insert(problems.end(), play.begin(), play.end());
    }
    // A level adds at most 1 however many seeds the beginner wins; with no runs any_of gives false
    // and nothing is added.
    const bool beginnerWon = std::any_of(runs.begin(), runs.end(), [](const Run& run) {
        return run.skill == PilotSkill::Beginner && run.outcome.result == "won";
    });
    beginnerWins += beginnerWon ? 1 : 0;
    for (const std::string& problem : problems)
        errors << "check-levels: " << problem << '\n';
    return problems.empty() ? 0 : 1;
}

} // namespace

// Returns the number of levels with problems, 0 when all pass.
int CheckLevels(const std::vector<LevelLayout>& regular, const std::vector<LevelLayout>& bonus,
                const LevelCheckSettings& settings, std::ostream& out, std::ostream& errors) {
    int failed = 0;
    int beginnerWins = 0;
    // The game's own log lines would bury the tables; its error lines are reported with the level.
    platform::Log::SetConsoleEnabled(false);
    for (const LevelLayout& layout : regular)
        failed += CheckLevel(layout, true, bonus, settings, out, errors, beginnerWins);
    // false lifts the obstacle rule. PlayOnce puts the bonus layout in the regular slots, so it is
    // played as a regular level.
    for (const LevelLayout& layout : bonus)
        failed += CheckLevel(layout, false, bonus, settings, out, errors, beginnerWins);
    platform::Log::SetConsoleEnabled(true);
    const std::size_t total = regular.size() + bonus.size();
    // failed grows by at most 1 per level, so it cannot exceed total and the unsigned subtraction
    // does not wrap.
    out << fmt::format("{} levels ({} regular, {} bonus): {} pass the check; the beginner wins {} of them under at "
                       "least one of {} seeds\n",
                       total, regular.size(), bonus.size(), total - static_cast<std::size_t>(failed), beginnerWins,
                       settings.seeds);
    return failed;
}
