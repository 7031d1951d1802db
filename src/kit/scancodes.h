// src/kit/scancodes.h: the scan-code numbering of the keyboard snapshot, the codes the game reads.
#pragma once

namespace kit {
constexpr int ScanR = 0x13;
constexpr int ScanZ = 0x2C;
constexpr int ScanX = 0x2D;
constexpr int ScanUp = 0xC8;
constexpr int ScanLeft = 0xCB;
constexpr int ScanRight = 0xCD;
constexpr int ScanDown = 0xD0;
} // namespace kit
