// src/player/player_testing.h: for tests only: direct access to the ship's record, to put the
// ship into a state (ship type, QUORV level, weapon level...) that a replay reaches only slowly.
#pragma once

#include "player/player_record.h"

Player& PlayerForTesting();
