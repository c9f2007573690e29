/*
 * Turns the program's help text into a man(7) page. manPage() first reads the text line by line,
 * gathering the synopsis and a list of options, then writes the sections in order, with
 * formatNames() styling the names of each option. What comes from the arguments passes through
 * roffEscape() before it is joined to roff markup, so the markup itself stays unescaped.
 */
#include "app/ManPage.h"

#include <sstream>
#include <vector>

#include "engine/DataFolder.h"

namespace app {

namespace {

struct OptionEntry {
    std::string names;        // "-h, --help" or "--window WxH"
    std::string description;  // its lines joined by spaces
};

// Strips spaces only, tabs stay. Text of nothing but spaces gives "", which needs its own return
// as there is no first position to cut from.
std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "--window WxH" as bold option and italic argument; "-h, --help" as two
// bold names.
std::string formatNames(const std::string& names) {
    std::string out;
    size_t start = 0;
    // The last part ends at the end of the text, so start lands two past it and the loop stops:
    // "-h, --help" gives the parts 0 to 2 and 4 to 10, then start is 12.
    while (start <= names.size()) {
        size_t end = names.find(", ", start);
        if (end == std::string::npos) end = names.size();
        const std::string part = names.substr(start, end - start);
        const size_t space = part.find(' ');
        if (!out.empty()) out += ", ";
        out += "\\fB" + roffEscape(part.substr(0, space)) + "\\fR";
        if (space != std::string::npos) out += " \\fI" + roffEscape(trim(part.substr(space))) + "\\fR";
        start = end + 2;
    }
    return out;
}

}  // namespace

std::string roffEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '\\') {
            // Each character is looked at once, so the backslashes added here are not escaped
            // again.
            out += "\\e";
        } else if (c == '-') {
            // A bare hyphen may be set as a typographic one; the escaped form can be copied into a
            // shell.
            out += "\\-";
        } else {
            out += c;
        }
    }
    // A line that starts with a dot or an apostrophe would be read as a
    // request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string manPage(const std::string& usage, const std::string& version) {
    std::string synopsis = "[options]";
    std::vector<OptionEntry> options;
    std::istringstream lines(usage);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Usage: quovana", 0) == 0) {
            // 14 is the length of "Usage: quovana"; without such a line the default synopsis
            // stays.
            synopsis = trim(line.substr(14));
        } else if (line.rfind("  -", 0) == 0) {
            // Names and description are parted by a run of two spaces or more.
            const size_t gap = line.find("  ", 2);
            // The search began at 2 to pass over the indent: in "  -h, --help   text" the gap is
            // at 12. With no gap the whole line is names.
            OptionEntry entry;
            entry.names = trim(line.substr(0, gap));
            if (gap != std::string::npos) entry.description = trim(line.substr(gap));
            options.push_back(entry);
        } else if (!options.empty() && line.rfind("    ", 0) == 0) {
            // Indented lines before the first option have nothing to join and are skipped.
            options.back().description += " " + trim(line);
        }
    }

    std::string out;
    out += ".TH QUOVANA 6 \"\" \"quovana " + roffEscape(version) + "\" \"Games\"\n";
    out += ".SH NAME\nquovana \\- music\\-driven arcade game\n";
    out += ".SH SYNOPSIS\n.B quovana\n" + roffEscape(synopsis) + "\n";
    out +=
        ".SH DESCRIPTION\n"
        "Drag the Blaster along the bottom of the screen, launch the ball into a field of enemy ships, "
        "tag them to build chains, and let the layered soundtrack smash every tagged ship on the beat.\n"
        ".PP\n"
        "The mouse or a touch screen plays as a finger does; the keyboard and game controllers play too. "
        "Ctrl+Q quits; Escape on the main menu quits.\n";
    out += ".SH OPTIONS\n";
    for (const OptionEntry& entry : options) {
        // .TP takes the next line as its tag and what follows as the indented body, so these
        // newlines matter.
        out += ".TP\n" + formatNames(entry.names) + "\n" + roffEscape(entry.description) + "\n";
    }
    out +=
        ".SH ENVIRONMENT\n"
        ".TP\n\\fBQUOVANA_ASSETS\\fR\nthe directory of the game's assets, looked in first\n"
        ".TP\n\\fBQUOVANA_ASSETS_FALLBACK\\fR\n0 turns off the asset directories compiled into the program\n"
        ".TP\n\\fBQUOVANA_MEMORY_LOG\\fR\nlog a line of the memory held (resident, heap, live textures by kind) "
        "every so many seconds\n"
        ".TP\n";
    // The text above ends in .TP, so this list has to follow directly, on one line, to become its
    // tag.
    std::string variables;
    for (const std::string& name : qe::dataDirectoryVariables())
        variables += (variables.empty() ? "" : ", ") + ("\\fB" + roffEscape(name) + "\\fR");
    out += variables + "\nwhere the settings and scores are kept (see \\fB\\-\\-data\\-dir\\fR)\n";
    out += ".SH SEE ALSO\n\\fBquovana \\-\\-licenses\\fR for the licences of the libraries and fonts the game uses.\n";
    return out;
}

}  // namespace app
