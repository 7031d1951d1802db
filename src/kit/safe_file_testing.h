// src/kit/safe_file_testing.h: test hooks into the file replacement, to stage races between two
// processes. Both are empty unless a test sets them.
#pragma once

namespace kit::safe_file_testing {

void SetBeforeLock(void (*hook)());  // called as a FileLock starts waiting
void SetBeforeWrite(void (*hook)()); // called as ReplaceFile starts, the lock held

} // namespace kit::safe_file_testing
