// The names of every file the save code keeps in the game's folder: the
// collection, its temporary file while a save replaces it, and the names a
// damaged collection is kept aside under. Hosts that tidy the folder (the
// browser page's "Start over") read them here.
#pragma once

constexpr const char* kSaveFileName = "Cards.dat";
constexpr const char* kSaveTempFileName = "Cards.dat.tmp";
// Where a damaged "Cards.dat" is kept as it was found: the first free name.
constexpr const char* kDamagedSaveFileNames[] = {
    "Cards.dat.bad",  "Cards.dat.bad2", "Cards.dat.bad3", "Cards.dat.bad4", "Cards.dat.bad5",
    "Cards.dat.bad6", "Cards.dat.bad7", "Cards.dat.bad8", "Cards.dat.bad9",
};
static_assert(sizeof kDamagedSaveFileNames / sizeof kDamagedSaveFileNames[0] == 9, "nine names to keep files aside");
