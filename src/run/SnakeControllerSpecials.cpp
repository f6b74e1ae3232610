// SnakeController: power-ups, the unicorn and the finish.

#include "run/SnakeController.h"

using namespace platform;

// The magnet, the shield, the unicorn and the finish sequence arrive with the power-ups and the finish.
void SnakeController::StartMagnetRoutine() {}
void SnakeController::StartShieldRoutine() {}
void SnakeController::BlastUnicorn(GameObject& /*unicorn*/) {}
void SnakeController::UnicornHitted(Vec3 /*spawnPosition*/) {}
void SnakeController::CompleteLevel() {}
