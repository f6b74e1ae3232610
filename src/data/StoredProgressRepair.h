#pragma once
// Stored values that would keep the level menu from ever showing again (a level below 1, a replay index past
// the levels, more bonus levels played than levels), prices that would pay the player, a balance stored in
// another type and owned-item texts of another form are set to the nearest sound value at launch, with one
// warning line each, so the player keeps whatever progress can be read.

void RepairStoredProgress(int regularLevelCount);
