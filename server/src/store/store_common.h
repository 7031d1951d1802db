// store_common.h: what both storage backends share: the schema's shape and small helpers.
#pragma once

#include "store/store.h"

#include <cstdint>
#include <string>
#include <vector>

std::string SeedText(std::uint64_t seed);
bool ParseSeedText(const std::string& text, std::uint64_t& seed);
std::string NewClaimId();
