// src/kit/os/safe_file_testing.h: test hooks into the file replacement, to stage races between two
// processes. Both are empty unless a test sets them. They exist only in a build of safe_file.cpp
// with ZORBATHEX_RACE_HOOKS defined (the save racer's own copy), never in the game.
#pragma once

namespace kit::safe_file_testing {

void SetBeforeLock(void (*hook)());  // called as a FileLock starts waiting
void SetBeforeWrite(void (*hook)()); // called as ReplaceFile starts, the lock held

} // namespace kit::safe_file_testing
