// random.h: unpredictable values for tokens, seeds and claims, from the system's generator.
#pragma once

#include <cstdint>
#include <string>

std::string RandomHex(int bytes);
std::uint64_t RandomU64();
// SHA-256 of text as 64 lowercase hex digits: installation keys are kept only as this.
std::string Sha256Hex(const std::string& text);
// Milliseconds since 1970 on the system clock.
std::int64_t NowMs();
// "2026-12-14T20:31:07Z"
std::string IsoDate(std::int64_t ms);
