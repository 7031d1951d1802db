// rate_limit.h: token buckets per client address and per installation key, in this process.
// Several service processes behind a proxy each keep their own; the proxy limits in front.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

struct RateRule {
    double perSecond = 5;
    double burst = 30;
};

struct RateTable {
    struct Bucket {
        double tokens = 0;
        std::int64_t lastMs = 0;
    };
    RateRule rule;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};
std::unique_ptr<RateTable> NewRateTable(const RateRule& rule);
// True when who may make one more request at nowMs; false: answer 429.
bool TakeRate(RateTable& table, const std::string& who, std::int64_t nowMs);
