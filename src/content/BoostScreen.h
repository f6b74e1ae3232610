#pragma once
// The boost buttons' faces and the bonus offer's controls. Each boost button (ui_IncreaseSpeed,
// ui_IncreaseScore, ui_Shield) gets, after its caption: 1 the coin face (0 coin icon, 1 the price text),
// 2 the ad face. The bonus offer gets its BonusLevel component and the watch-ad, play and skip buttons.

#include "platform/GameObject.h"

class GameManager;
class SnakeController;

// Needs the boost buttons set on `manager`; the boosts' particles ride on `chain`'s hand.
void BuildBoostFaces(GameManager& manager, SnakeController& chain);
void BuildBonusOffer(platform::GameObject& panel);
