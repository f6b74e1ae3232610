#pragma once
// The game's low-poly meshes ("donut", "hand_left", "gate", "character_" + a name, ...), added to the engine's
// mesh catalogue beside its primitives. Scenes name them by id.

void RegisterGameMeshes();
