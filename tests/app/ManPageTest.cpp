// The manual page is made from the --help text: every option, in roff that
// man reads as written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/ManPage.h"

namespace {

TEST(ManPage, EveryOptionOfTheHelpTextIsAnEntryWithItsWholeDescription) {
    const std::string usage = app::usageText();
    const std::string man = app::manPage(usage, "1.2.3");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(man.rfind(".TH QUOVANA 6 ", 0), 0u);
    EXPECT_NE(man.find("\"quovana 1.2.3\""), std::string::npos);

    std::istringstream lines(usage);
    std::string line;
    int options = 0;
    while (std::getline(lines, line)) {
        // Only lines with exactly two spaces before the dash open an option; deeper indented ones
        // continue a description.
        if (line.rfind("  -", 0) != 0) continue;
        ++options;
        // The name runs from column 2 to the first space or comma: "  -x, --ex-one ARG" gives
        // "-x".
        const std::string name = line.substr(2, line.find_first_of(" ,", 2) - 2);
        EXPECT_NE(man.find(".TP\n\\fB" + app::roffEscape(name) + "\\fR"), std::string::npos) << name;
    }
    // Without this count the test would pass unnoticed if no help line matched the prefix above.
    EXPECT_GT(options, 20);
    // A description that goes on over several lines is one paragraph.
    EXPECT_NE(man.find("~/.local/share/quovana; with no HOME and no absolute XDG_DATA_HOME, quovana\\-data in the "
                       "current directory)"),
              std::string::npos);
}

TEST(ManPage, NamesArgumentsAndContinuationsFromAFixture) {
    const std::string usage =
        "Usage: quovana [options]\n"
        "\n"
        "  -x, --ex-one ARG       does a-b\n"
        "                         and goes on\n"
        "  --plain                .starts with a dot\n";
    const std::string man = app::manPage(usage, "0");
    // One entry shows four rules together: names in bold, the argument in italics, hyphens
    // escaped, and the continuation joined by a single space.
    EXPECT_NE(man.find(".TP\n\\fB\\-x\\fR, \\fB\\-\\-ex\\-one\\fR \\fIARG\\fR\ndoes a\\-b and goes on\n"),
              std::string::npos)
        << man;
    // A dot at the start of a line would be read as a roff request, so the zero-width \& has to
    // come before it.
    EXPECT_NE(man.find(".TP\n\\fB\\-\\-plain\\fR\n\\&.starts with a dot\n"), std::string::npos) << man;
}

TEST(ManPage, RoffEscapes) {
    const struct {
        const char* text;
        const char* roff;
    } cases[] = {
        {"", ""},          {"--frames", "\\-\\-frames"}, {"C:\\dir", "C:\\edir"},
        {".TH", "\\&.TH"}, {"'quoted", "\\&'quoted"},    {"a.b 'c'", "a.b 'c'"},
    };
    for (const auto& c : cases) EXPECT_EQ(app::roffEscape(c.text), c.roff) << c.text;
}

}  // namespace
