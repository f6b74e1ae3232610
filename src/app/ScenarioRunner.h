#pragma once
// Runs a scenario in a headless game and collects its reports: one for each "report" step and one labelled
// "end" after the last step. A step that cannot be carried out (an "until" that times out, a click on a hidden
// button) becomes an error line in the log and the scenario goes on.

#include "app/GameReport.h"
#include "app/GameSession.h"
#include "app/Scenario.h"

// Launches with `launch` (see ScenarioLaunch) and runs the steps. Throws ScenarioError when the game cannot be
// launched as asked.
ReportJson RunScenario(const Scenario& scenario, const LaunchSettings& launch);

// The launch settings of a scenario: its options over `base`, except what `base` was told on the command line.
struct CommandLineChoices {
    bool seed = false, memoryMb = false, network = false, appVersion = false;
};
LaunchSettings ScenarioLaunch(const Scenario& scenario, LaunchSettings base, const CommandLineChoices& given);
