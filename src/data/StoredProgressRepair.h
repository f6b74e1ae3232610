#pragma once
// Stored values that would keep the level menu from ever showing again (a level below 1, a replay index past
// the levels, more bonus levels played than levels, a price index past its table), prices that would pay the
// player, store indices outside the six items, a balance stored in another type and owned-item texts of another
// form are set to the nearest sound value at each level start, with one warning line each, so the player keeps
// whatever progress can be read.

void RepairStoredProgress(int regularLevelCount);
