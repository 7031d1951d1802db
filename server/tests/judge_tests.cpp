// judge_tests.cpp: what the service reads of a replay, and which runs it refuses before a game
// runs them.
#include "api/api.h"
#include "api/page.h"
#include "common/random.h"
#include "verify/replay_head.h"

#include <gtest/gtest.h>

namespace {

// Checks ReadReplayHead on whole and broken replays, JudgeRun's reasons for refusing a run, the
// page's HTML escaping, and the hash, date and random helpers. The fault tests walk tables of
// cases, and a failing case prints its input or expected reason. Heads for JudgeRun come from
// ReadReplayHead or from changed copies of one good head, so the reader's own messages are part of
// what the judge must return.
TEST(ReplayHead, ReadsVersionSeedRulesAndFrames) {
    // A leading comment, a CRLF header, a blank line and an indented comment must not disturb the
    // reading. The seed is 2^64 - 1, the largest that fits. The counts add up to 60 + 1 +
    // 100000000 = 100000061, the last being the largest count allowed.
    const ReplayHead head = ReadReplayHead("# made by hand\nZORBATHEX-REPLAY 2\r\nseed "
                                           "18446744073709551615\nrules 3\nname Ada\ngame 1 9 9 9 "
                                           "speed\n\n60 -\n  # a comment\n1 X\n100000000 Z,LEFT\n");
    EXPECT_EQ(head.error, "");
    EXPECT_EQ(head.version, 2);
    EXPECT_EQ(head.seed, 18446744073709551615ull);
    EXPECT_EQ(head.rules, "3");
    EXPECT_EQ(head.frames, 100000061u);
    const ReplayHead old = ReadReplayHead("ZORBATHEX-REPLAY 1\nseed 4\n5 -\n");
    EXPECT_EQ(old.error, "");
    EXPECT_EQ(old.rules, "") << "version 1 names no rules";
    EXPECT_EQ(old.frames, 5u);
}

TEST(ReplayHead, NamesTheLineOfWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "line 0: the replay ends before its seed"},
        {"ZORBATHEX-REPLAY 3\nseed 1\n", "line 1: not a replay"},
        {"ZORBATHEX-REPLAY 1\nrules 1\n", "line 2: a seed line"},
        {"ZORBATHEX-REPLAY 1\nseed 18446744073709551616\n", "line 2: a seed line"},
        {"ZORBATHEX-REPLAY 1\nseed 1\nrules 1\n", "line 3: expected 'COUNT KEYS'"},
        {"ZORBATHEX-REPLAY 2\nseed 1\nrules 1\n0 -\n", "line 4: expected"},
        {"ZORBATHEX-REPLAY 2\nseed 1\nrules 1\n100000001 -\n", "line 4: expected"},
        {"ZORBATHEX-REPLAY 2\nseed 1\nrules 1\n5\n", "line 4: expected"},
        {"ZORBATHEX-REPLAY 2\nseed 1\nrules 1\n1 -\nrules 2\n", "line 5: expected"},
        {"ZORBATHEX-REPLAY 2\nseed 1\n1 -\n", "a version 2 replay must name its rules"},
    };
    for (const auto& [text, error] : cases) {
        // rfind from position 0 gives 0 only when the message starts with the expected text, so a
        // case may hold just its beginning.
        EXPECT_EQ(ReadReplayHead(text).error.rfind(error, 0), 0u)
            << text << " gave " << ReadReplayHead(text).error;
    }
}

TEST(JudgeRun, RefusesEachFaultWithItsReason) {
    ApiConfig config;
    config.rules = {"1"};
    config.maxFrames = 100'000;
    // Known, unused, seed 42, issued at 1000000 ms and expiring at 2000000, so the upload at
    // 2000001 below is one millisecond late.
    const TokenState good{true, false, 42, 1'000'000, 2'000'000};
    const ReplayHead head = ReadReplayHead("ZORBATHEX-REPLAY 2\nseed 42\nrules 1\n600 -\n");
    // 600 Frames are 10 s of play: with 2% and 2 s to spare, an upload 7.9 s after the token's
    // issue is too early and 7.85 s is... 7.85 * 1.02 + 2 = 10.007 s: just enough.
    struct Case {
        ReplayHead head;
        TokenState token;
        std::int64_t uploadedMs;
        const char* reason;
    };
    auto with = [&](auto change) {
        ReplayHead changed = head;
        change(changed);
        return changed;
    };
    // The case over the Frames limit also falls short on time: 100001 Frames are about 1667 s of
    // play and only 900 s have passed. Expecting the Frames reason thus fixes that the limit is
    // checked first.
    const Case cases[] = {
        {head, good, 1'007'850, ""},
        {head, good, 1'007'800,
         "the run's 600 Frames need 10.0 s of play, but its token was "
         "issued 7.8 s before the upload"},
        {head, {false, false, 0, 0, 0}, 1'500'000, "unknown token"},
        {head, {true, true, 42, 1'000'000, 2'000'000}, 1'500'000, "token already used"},
        {head, good, 2'000'001, "token expired"},
        {ReadReplayHead("ZORBATHEX-REPLAY 2\nseed 42\nrules 1\n0 -\n"), good, 1'500'000,
         "malformed replay: line 4: expected 'COUNT KEYS' with COUNT from 1 to 100000000"},
        {with([](ReplayHead& h) { h.seed = 43; }), good, 1'500'000,
         "seed 43 is not the token's seed"},
        {with([](ReplayHead& h) { h.rules = "2"; }), good, 1'500'000,
         "rules version 2 is not served"},
        {ReadReplayHead("ZORBATHEX-REPLAY 1\nseed 42\n1 -\n"), good, 1'500'000,
         "the replay names no rules version (version 2 replays only)"},
        {with([](ReplayHead& h) { h.frames = 100'001; }), good, 1'900'000,
         "the run has 100001 Frames, over the limit of 100000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeRun(c.head, c.token, c.uploadedMs, config), c.reason) << c.reason;
    }
    // 1000001 is one millisecond after the issue, far too early for 600 Frames unless the time
    // check is off.
    config.timeCheck = false;
    EXPECT_EQ(JudgeRun(head, good, 1'000'001, config), "") << "tests may run faster";
}

TEST(Page, EscapesEveryPlayersText) {
    EXPECT_EQ(HtmlEscape("<a href=\"x\">'&'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
    // The row's name and ship hold markup; 7, its run id, must show up in the replay link.
    const std::string page = TablePage({{1, "<script>", {5, 2, 9, "s\"x"}, 0, 7}}, 0, true);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.find("s&quot;x"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"/v1/runs/7/replay\">"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"/web/\">"), std::string::npos);
    EXPECT_EQ(TablePage({{1, "a", {5, 2, 9, "s"}, 0, 7}}, 0, false).find("/web/"),
              std::string::npos);
}

TEST(Random, Sha256MatchesKnownDigests) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the padding spills into a second block.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(IsoDate(0), "1970-01-01T00:00:00Z");
    // Each random byte becomes two hex digits, so 16 give 32.
    EXPECT_NE(RandomHex(16), RandomHex(16));
    EXPECT_EQ(RandomHex(16).size(), 32u);
}

} // namespace
