// src/kit/os/browser.h: what the browser build tells its page. Does nothing in other builds.
#pragma once

#include <cstdint>

namespace kit {

// After a file in the player's folder was written: copies the folder into the browser's storage
// (IndexedDB), which is otherwise only read at start-up, so the file survives a reload.
void KeepPlayerFiles();

// The Frame just shown, for the page's status (window.gameStatus.frame).
void ShowFrameToPage(std::uint64_t frame);

} // namespace kit
