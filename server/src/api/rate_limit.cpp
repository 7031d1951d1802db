// rate_limit.cpp: one bucket per name, refilled with time; full buckets are forgotten when the
// table grows, so a flood of addresses cannot grow it without end.
#include "api/rate_limit.h"

#include <algorithm>

std::unique_ptr<RateTable> NewRateTable(const RateRule& rule) {
    auto table = std::make_unique<RateTable>();
    table->rule = rule;
    return table;
}

namespace {

double Refilled(const RateTable& table, const RateTable::Bucket& bucket, std::int64_t nowMs) {
    const double seconds = double(std::max<std::int64_t>(0, nowMs - bucket.lastMs)) / 1000.0;
    return std::min(table.rule.burst, bucket.tokens + seconds * table.rule.perSecond);
}

} // namespace

bool TakeRate(RateTable& table, const std::string& who, std::int64_t nowMs) {
    constexpr std::size_t SweepAbove = 100'000;
    std::lock_guard lock(table.mutex);
    if (table.buckets.size() > SweepAbove) {
        std::erase_if(table.buckets, [&](const auto& entry) {
            return Refilled(table, entry.second, nowMs) >= table.rule.burst;
        });
    }
    auto [entry, added] =
        table.buckets.try_emplace(who, RateTable::Bucket{table.rule.burst, nowMs});
    RateTable::Bucket& bucket = entry->second;
    bucket.tokens = Refilled(table, bucket, nowMs);
    bucket.lastMs = nowMs;
    if (bucket.tokens < 1) {
        return false;
    }
    bucket.tokens -= 1;
    return true;
}
