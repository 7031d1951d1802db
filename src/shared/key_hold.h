// src/shared/key_hold.h: how many consecutive Frames each key has been down.
#pragma once

// Once at the start of every Frame's update: counts up the keys that are down, zeroes the others.
// The counters are never cleared, not even by a reset.
void CountHeldKeys();
// A new session only: every counter back to 0, as at program start.
void ForgetHeldKeys();

// Consecutive Frames the key with this scan code has been down, 0 when up.
int KeyHold(int scanCode);
