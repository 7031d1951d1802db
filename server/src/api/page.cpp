// page.cpp: the table page: plain HTML, no script, every player's text escaped.
#include "api/page.h"

#include "common/random.h"

// Builds the score table as one HTML string, appended piece by piece from the rows it is given,
// without asking the store for anything. HtmlEscape goes through its input once and writes to a
// new string, so the '&' of an entity it has just added is not escaped again. TablePage passes the
// name and ship through it; the other cells are numbers and a formatted date.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string TablePage(const std::vector<ScoreRow>& rows, std::int64_t offset, bool web) {
    std::string page = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>ZORBATHEX scores</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>body{background:#000;color:#eee;font-family:monospace;margin:2em}
table{border-collapse:collapse}td,th{padding:.2em .8em;text-align:right}
td.name{text-align:left}a{color:#8cf}</style></head><body>
<h1>ZORBATHEX scores</h1>
<p>Every score here was found by replaying the run with the game's own code.</p>
)";
    if (web) {
        page += "<p><a href=\"/web/\">Play in the browser</a></p>\n";
    }
    page +=
        R"(<table><thead><tr><th>Rank</th><th>Name</th><th>Score</th><th>Level</th><th>Ship</th><th>Date</th><th>Run</th></tr></thead><tbody>
)";
    for (const ScoreRow& row : rows) {
        // The run's id goes into the link that Route answers with ShowReplay. Ten characters of
        // the ISO date keep the day and drop the time.
        const std::string run = std::to_string(row.run);
        page += "<tr><td>" + std::to_string(row.rank) + "</td><td class=\"name\">" +
                HtmlEscape(row.name) + "</td><td>" + std::to_string(row.game.score) + "</td><td>" +
                std::to_string(row.game.level) + "</td><td>" + HtmlEscape(row.game.ship) +
                "</td><td>" + IsoDate(row.dateMs).substr(0, 10) + "</td><td><a href=\"/v1/runs/" +
                run + "/replay\">replay</a></td></tr>\n";
    }
    page += "</tbody></table>\n";
    if (rows.empty()) {
        page += "<p>No verified runs yet.</p>\n";
    }
    if (offset > 0) {
        // Clamped so that an offset of 40 leads back to 0, not to -60.
        page += "<p><a href=\"/?offset=" + std::to_string(std::max<std::int64_t>(0, offset - 100)) +
                "\">previous</a></p>\n";
    }
    // A page short of 100 rows must be the last, so it gets no next link. The 100 has to stay
    // equal to the row count ShowPage requests.
    if (rows.size() == 100) {
        page += "<p><a href=\"/?offset=" + std::to_string(offset + 100) + "\">next</a></p>\n";
    }
    return page + "</body></html>\n";
}
