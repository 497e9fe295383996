#pragma once
// The map snapshot for game authors and for checking games: one map drawn through the
// field's tile path (panorama, lower layer, upper layer) into a PNG, without running
// the game.

#include <string>

#include "base/AssetLookup.h"
#include "graphics/GlintSheet.h"
#include "shell/CommandLine.h"

// Loads the database and map tree of the game in the lookup's folder, enters the map
// and draws it into the 320 x 240 board. Missing pictures are reported on `warnings`
// and drawn as the game would draw them (stand-ins, or with --show-missing nothing and a
// placeholder panorama); anything else that fails raises its error.
void DrawMapSnapshot(const TAssetLookup& lookup, const TMapSnapshotRequest& request, TGlintBoard& board,
                     std::string& warnings);

// The whole command: draws the snapshot and writes it to the last --screenshot file.
// Returns the exit status (0, or 1 after reporting an error on standard error).
int RunMapSnapshot(const TGameOptions& options);
