#pragma once
// Registers, by name, every public operation of the game's components that a button, an animation event or a
// scripted scenario may call ("GameManager.ShowStore", "SnakeController.StartMovement", ...).

void RegisterOperations();
