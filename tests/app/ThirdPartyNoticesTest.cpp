// The notices (quovana --licenses, the package's copyright file) are a
// machine-readable copyright file: every paragraph has the fields it needs
// and every licence named is written out.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ThirdPartyNotices.h"

namespace {

// A field with no continuation lines has no key in bodyLines, so count("License") there tells
// whether the licence text follows its name.
struct Paragraph {
    std::map<std::string, std::string> fields;  // first line of each field
    std::map<std::string, int> bodyLines;       // continuation lines of each field
};

// Starts with one empty paragraph so that out.back() is always valid. A new one is opened only
// after a paragraph with fields, so repeated blank lines add nothing, and an unused last one is
// removed.
std::vector<Paragraph> paragraphs(const std::string& text) {
    std::vector<Paragraph> out(1);
    std::istringstream lines(text);
    std::string line, field;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            if (!out.back().fields.empty()) out.emplace_back();
            continue;
        }
        // A line starting with a space belongs to the field named last. Only the number of such
        // lines is kept.
        if (line[0] == ' ') {
            ++out.back().bodyLines[field];
            continue;
        }
        const size_t colon = line.find(':');
        field = line.substr(0, colon);
        // The value keeps the space after the colon, so callers trim it or expect it. A line
        // without a colon becomes a field with an empty value.
        out.back().fields[field] = colon == std::string::npos ? "" : line.substr(colon + 1);
    }
    if (out.back().fields.empty()) out.pop_back();
    return out;
}

// Strips spaces and parentheses from both ends only: "(Apache-2.0" becomes "Apache-2.0". Text made
// of nothing else gives "".
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" ()");
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(" ()") - a + 1);
}

// "OFL-1.1 and (Apache-2.0 or GPL-3+ with Font exception)" -> its names.
std::vector<std::string> licenceNames(const std::string& expression) {
    std::vector<std::string> names;
    std::string rest = expression;
    for (;;) {
        size_t cut = std::string::npos, length = 0;
        for (const char* op : {" and ", " or "}) {
            const size_t at = rest.find(op);
            // The earlier operator wins. A missing one yields npos, the largest value, and so is
            // never less than cut. In the example above, the first round cuts at " and " and
            // leaves "(Apache-2.0 or GPL-3+ with Font exception)" for the next; "with" is no
            // operator, so the exception stays in its name.
            if (at < cut) cut = at, length = std::string(op).size();
        }
        names.push_back(trim(rest.substr(0, cut)));
        if (cut == std::string::npos) break;
        rest = rest.substr(cut + length);
    }
    return names;
}

TEST(ThirdPartyNotices, EveryParagraphIsCompleteAndEveryLicenceIsWrittenOut) {
    const std::vector<Paragraph> all = paragraphs(app::thirdPartyNotices());
    ASSERT_GT(all.size(), 3u);
    EXPECT_EQ(all[0].fields.at("Format"), " https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");

    std::set<std::string> used, written;
    // Paragraph 0 is the header with the Format field, so the licence rules start at 1.
    for (size_t i = 1; i < all.size(); ++i) {
        const Paragraph& p = all[i];
        ASSERT_TRUE(p.fields.count("License")) << "paragraph " << i << " has no License";
        const std::string licence = trim(p.fields.at("License"));
        if (p.fields.count("Files")) {
            EXPECT_TRUE(p.fields.count("Copyright")) << "paragraph " << i << " (" << p.fields.at("Files") << ")";
            if (p.bodyLines.count("License")) {
                written.insert(licence);  // a licence of its own, written in place
            }
            for (const std::string& name : licenceNames(licence)) used.insert(name);
        } else {
            // A paragraph without Files exists to carry a licence text, so more than two
            // continuation lines are required of it.
            EXPECT_GT(p.bodyLines.count("License") ? p.bodyLines.at("License") : 0, 2) << licence;
            // insert reports false in second when the name is already there, which catches a text
            // given twice.
            EXPECT_TRUE(written.insert(licence).second) << licence << " is written out twice";
        }
    }
    // The two loops together demand that both sets are equal.
    for (const std::string& name : used) EXPECT_TRUE(written.count(name)) << name << " is named but not written out";
    for (const std::string& name : written) EXPECT_TRUE(used.count(name)) << name << " is written out but unused";
}

TEST(ThirdPartyNotices, LicenceExpressionsSplitIntoNames) {
    EXPECT_EQ(licenceNames("Zlib"), std::vector<std::string>{"Zlib"});
    EXPECT_EQ(licenceNames("OFL-1.1 and (Apache-2.0 or GPL-3+ with Font exception)"),
              (std::vector<std::string>{"OFL-1.1", "Apache-2.0", "GPL-3+ with Font exception"}));
}

}  // namespace
