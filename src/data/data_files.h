// src/data/data_files.h: every picture and sound the game loads, named in this one place: the game
// loads them by these names, the asset generator writes them, the build lists them as its outputs
// (CMake reads the quoted names here) and the tests check them. The names are the paths the game
// asks the kit for, so they also appear as such in traces.
#pragma once

#include <array>

namespace data_files {

inline constexpr const char* ShipDot = "data/plp.png";
inline constexpr std::array<const char*, 2> InvaderFrames = {"data/en1.png", "data/en1-2.png"};
// By the bullet's image number: straight, the two tracking ones, aimed.
inline constexpr std::array<const char*, 4> EnemyBullets = {"data/es.png", "data/es2.png",
                                                            "data/es3.png", "data/es4.png"};
inline constexpr const char* Shot = "data/shot.png"; // gun shots and ex-shots alike
inline constexpr std::array<const char*, 3> SpecialIcons = {"data/ext1.png", "data/ext2.png",
                                                            "data/ext3.png"};
inline constexpr std::array<const char*, 3> Explosions = {"data/ex1.png", "data/ex2.png",
                                                          "data/ex3.png"};
inline constexpr const char* Cloud = "data/cloud.png";
inline constexpr const char* Dust = "data/sdust.png";
inline constexpr const char* Rock = "data/ast.png";
inline constexpr std::array<const char*, 4> Backdrops = {"data/earth1.png", "data/earth2.png",
                                                         "data/belt1.png", "data/belt2.png"};

inline constexpr const char* ShotSound = "data/shot.wav";
inline constexpr const char* BombSound = "data/bomb.wav";
inline constexpr const char* ExShotSound = "data/exshot.wav";
inline constexpr const char* JingleSound = "data/quorv.wav";
inline constexpr std::array<const char*, 5> MusicTracks = {
    "data/bgm0.wav", "data/bgm1.wav", "data/bgm2.wav", "data/bgm3.wav", "data/bgm4.wav"};

// Every picture, in the order the generator makes them.
inline constexpr std::array<const char*, 21> Images = {ShipDot,
                                                       InvaderFrames[0],
                                                       InvaderFrames[1],
                                                       EnemyBullets[0],
                                                       EnemyBullets[1],
                                                       EnemyBullets[2],
                                                       EnemyBullets[3],
                                                       Shot,
                                                       SpecialIcons[0],
                                                       SpecialIcons[1],
                                                       SpecialIcons[2],
                                                       Explosions[0],
                                                       Explosions[1],
                                                       Explosions[2],
                                                       Cloud,
                                                       Dust,
                                                       Rock,
                                                       Backdrops[0],
                                                       Backdrops[1],
                                                       Backdrops[2],
                                                       Backdrops[3]};
// Every sound, in the order the game loads them.
inline constexpr std::array<const char*, 9> Sounds = {
    ShotSound,      BombSound,      ExShotSound,    JingleSound,   MusicTracks[0],
    MusicTracks[1], MusicTracks[2], MusicTracks[3], MusicTracks[4]};

// A name without its "data/" folder, as the generator writes it into its output folder.
constexpr const char* FileName(const char* path) {
    return path + 5;
}

} // namespace data_files
