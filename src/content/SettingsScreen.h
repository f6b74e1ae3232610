#pragma once
// The settings, exit and daily-reward panels' content, each under its titled panel (child 0 the title):
//   ui_SettingPanel: 1 haptic, 2 sound, 3 music switch (each a button calling GameManager.Toggle..., children
//     0 shown while on, 1 while off), 4 "Close" calling GameManager.SettingButtonClicked.
//   ui_exitPanel: 1 "Stay" calling GameManager.HideExitPanel, 2 "Leave" calling GameManager.CloseApp.
//   ui_dailyRewardPanel: 1 the calendar, 2 "Close" calling GameManager.HideDailyRewardpanel; the panel's
//     DailyRewardPanel opens the calendar's reward each time it is shown.

#include "platform/GameObject.h"

class GameManager;

void BuildSettingsScreen(platform::GameObject& panel, GameManager& manager);
void BuildExitScreen(platform::GameObject& panel, GameManager& manager);
void BuildDailyRewardScreen(platform::GameObject& panel, GameManager& manager);
