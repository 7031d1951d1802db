// The whole generator: every picture and sound the game loads, written into one folder.
#pragma once
#include <string>
#include <vector>

// Writes every picture into dir (which must exist) as PNG; false if a file could not be written.
bool WriteImages(const std::string& dir);

// Writes every sound into dir (which must exist) as WAV; false if a file could not be written.
bool WriteSounds(const std::string& dir);

// Both of the above. The same source always writes the same bytes.
bool WriteAllAssets(const std::string& dir);

// The picture file names WriteImages writes, in order.
std::vector<std::string> ImageFileNames();

// The sound file names WriteSounds writes, in the order the game loads them.
std::vector<std::string> SoundFileNames();
