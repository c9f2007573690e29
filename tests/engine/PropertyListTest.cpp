/*
 * Feeds property lists to the parser, from memory and through Resources, and checks the PlistValue
 * tree that comes back. Lookups on that tree are forgiving: a wrong type, key or index gives null
 * or the caller's fallback. Parsing is strict: any malformed input is refused as a whole and
 * leaves the output empty. The geometry strings found in sprite sheets have parsers of their own,
 * which leave their output alone on failure. The file tests share a fixture that redirects the
 * search paths of the Resources singleton and restores them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/PropertyList.h"
#include "engine/Resources.h"
#include "support/TestSupport.h"

namespace {

// Idle_1 is written before Idle_0 on purpose, so that the order seen by the test can only come
// from sorting. The DOCTYPE line must be accepted too.
const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>Blaster_Idle_1.png</key>
        <dict>
            <key>frame</key><string>{{134,2},{64,32}}</string>
            <key>offset</key><string>{-1.5,2}</string>
            <key>rotated</key><true/>
            <key>sourceColorRect</key><string>{{0,0},{64,32}}</string>
            <key>sourceSize</key><string>{66,36}</string>
        </dict>
        <key>Blaster_Idle_0.png</key>
        <dict>
            <key>frame</key><string>{{2,2},{128,64}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{0,0},{128,64}}</string>
            <key>sourceSize</key><string>{128,64}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>size</key><string>{1024,1024}</string>
        <key>textureFileName</key><string>BlasterSheet.png</string>
    </dict>
</dict>
</plist>
)";

// The body may be any element or nothing at all, which lets tests try a root that is not a dict
// and an empty plist.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// Passes the length along with the pointer, so text with zero bytes inside reaches the parser
// whole.
bool parse(const std::string& text, qe::PlistValue& out, std::string* error = nullptr) {
    return qe::parsePropertyList(text.data(), text.size(), out, error);
}

// Points Resources at a fresh directory for one test.
class PropertyListFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the paths are replaced below, since TearDown restores from it.
        m_vSaved = qe::Resources::inst().searchPaths();
        m_strDir = qt::makeTempDirectory("plist");
        qe::Resources::inst().setSearchPaths({m_strDir});
    }
    void TearDown() override { qe::Resources::inst().setSearchPaths(m_vSaved); }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes the file at the end of the statement, so it is complete when
        // the test reads it.
        std::ofstream(m_strDir + "/" + name, std::ios::binary) << text;
    }
    std::string m_strDir;
    std::vector<std::string> m_vSaved;
};

}  // namespace

TEST_F(PropertyListFiles, ReadsASpriteSheet) {
    write("Sheet.plist", kSheet);
    qt::LogCapture log;
    qe::PlistValue root;
    ASSERT_TRUE(qe::readPropertyList("Sheet.plist", root));
    EXPECT_TRUE(log.lines().empty());
    ASSERT_TRUE(root.isDict());

    const qe::PlistValue* frames = root.get("frames");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->size(), 2u);
    EXPECT_EQ(frames->keyAt(0), "Blaster_Idle_0.png");  // sorted by key
    EXPECT_EQ(frames->keyAt(1), "Blaster_Idle_1.png");

    const qe::PlistValue* idle0 = frames->get("Blaster_Idle_0.png");
    ASSERT_NE(idle0, nullptr);
    qe::Rect frame;
    ASSERT_TRUE(qe::parsePlistRect(idle0->getString("frame"), frame));
    EXPECT_EQ(frame, qe::Rect(2, 2, 128, 64));
    // The fallback is the opposite of the value in the file, so false can only have come from the
    // false element.
    EXPECT_FALSE(idle0->getBool("rotated", true));

    // Reaches the entry by position instead of by key; in sorted order index 1 is
    // Blaster_Idle_1.png.
    const qe::PlistValue* idle1 = frames->at(1);
    qe::Point offset;
    qe::Size sourceSize;
    ASSERT_TRUE(qe::parsePlistPoint(idle1->getString("offset"), offset));
    ASSERT_TRUE(qe::parsePlistSize(idle1->getString("sourceSize"), sourceSize));
    EXPECT_EQ(offset, qe::Point(-1.5f, 2.0f));
    EXPECT_EQ(sourceSize, qe::Size(66, 36));
    EXPECT_TRUE(idle1->getBool("rotated"));

    const qe::PlistValue* metadata = root.get("metadata");
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->getInt("format"), 2);
    EXPECT_EQ(metadata->getString("textureFileName"), "BlasterSheet.png");
    // Keys are case-sensitive: the sheet has frames, not Frames.
    EXPECT_EQ(root.get("Frames"), nullptr);
    EXPECT_EQ(frames->get("Blaster_Idle_0.png")->get("frame")->get("x"), nullptr);  // a string is no dict
}

// Covers the strings that sheets use for rects, points and sizes, with nested braces for a rect
// and a single pair for a point.
TEST(PropertyList, PackerStrings) {
    // Spaces around numbers and braces, signs and exponents are accepted, so 4e1 reads as 40. The
    // braces must match exactly with nothing after them, and each number must be finite as a
    // float: 1e39 is a valid double but is refused because it exceeds the float range.
    const struct {
        const char* text;
        bool ok;
        qe::Rect rect;
    } rects[] = {
        {"{{2,2},{128,64}}", true, {2, 2, 128, 64}},
        {"{{0,0},{1.5,-2}}", true, {0, 0, 1.5f, -2}},
        {" { {1, 2} , {3, 4} } ", true, {1, 2, 3, 4}},
        {"{{-3,4e1},{5,6}}", true, {-3, 40, 5, 6}},
        {"", false, {}},
        {"{}", false, {}},
        {"{2,2}", false, {}},
        {"{{1,2},{3}}", false, {}},
        {"{{1,2},{3,4}", false, {}},
        {"{{1,2},{3,4}}x", false, {}},
        {"{{1,2},{3,4}}}", false, {}},
        {"{{1,2};{3,4}}", false, {}},
        {"{{1,2},{3,4},{5,6}}", false, {}},
        {"{{a,2},{3,4}}", false, {}},
        {"{{1,,2},{3,4}}", false, {}},
        {"{{1 2},{3,4}}", false, {}},
        {"{{nan,2},{3,4}}", false, {}},
        {"{{1,inf},{3,4}}", false, {}},
        {"{{1,2},{3,1e39}}", false, {}},
    };
    // No accepted case produces four nines, so finding them afterwards proves that a failed parse
    // wrote nothing, not even the numbers it had read before the error.
    const qe::Rect sentinel(9, 9, 9, 9);
    for (const auto& c : rects) {
        qe::Rect out = sentinel;
        EXPECT_EQ(qe::parsePlistRect(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.rect : sentinel) << '"' << c.text << '"';
    }
    // The same strictness for one pair: a third number, a second brace level or a missing brace is
    // refused.
    const struct {
        const char* text;
        bool ok;
        qe::Point point;
    } points[] = {
        {"{3,4}", true, {3, 4}}, {"{-0.5, 7}", true, {-0.5f, 7}},
        {"{3,4,5}", false, {}},  {"{{3,4}}", false, {}},
        {"3,4", false, {}},      {"{3,4", false, {}},
    };
    for (const auto& c : points) {
        qe::Point out(9, 9);
        EXPECT_EQ(qe::parsePlistPoint(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.point : qe::Point(9, 9)) << '"' << c.text << '"';
    }
}

// One document holds every scalar kind, and the checks then read values as types other than the
// one they were written in.
TEST(PropertyList, ScalarsAndCoercion) {
    qe::PlistValue root;
    ASSERT_TRUE(parse(wrap(R"(<dict>
        <key>int</key><integer>-9223372036854775808</integer>
        <key>real</key><real>-2.75</real>
        <key>exp</key><real>1e3</real>
        <key>numtext</key><string> 12.5 </string>
        <key>word</key><string>YES</string>
        <key>space</key><string> </string>
        <key>markup</key><string>a &lt;b&gt; &amp; <![CDATA[<c>]]></string>
        <key>empty</key><string/>
        <key>data</key><data>
            AAEC
            Aw==
        </data>
        <key>dup</key><integer>1</integer>
        <key>dup</key><integer>2</integer>
        <key>list</key><array><integer>1</integer><real>2.5</real><false/></array>
    </dict>)"),
                      root));
    // The lowest 64-bit value has no positive counterpart, so a parser that read the digits first
    // and negated afterwards would overflow here.
    EXPECT_EQ(root.get("int")->asInt(), INT64_MIN);
    EXPECT_EQ(root.get("real")->asInt(), -2);  // toward zero
    EXPECT_FLOAT_EQ(root.getFloat("real"), -2.75f);
    EXPECT_FLOAT_EQ(root.getFloat("exp"), 1000.0f);
    EXPECT_FLOAT_EQ(root.getFloat("numtext"), 12.5f);
    // The text is read as the number 12.5 and then cut to 12, so numeric strings behave like real
    // elements.
    EXPECT_EQ(root.getInt("numtext"), 12);
    // YES is not a number, so the float getter returns the fallback, while the bool getter below
    // accepts the same text as true.
    EXPECT_FLOAT_EQ(root.getFloat("word", -1.0f), -1.0f);
    EXPECT_TRUE(root.getBool("word"));
    // Text made only of spaces is kept. The spaces in numtext are ignored just for the conversion
    // to a number.
    EXPECT_EQ(root.getString("space"), " ");
    // Entities are decoded and the CDATA section is joined to the text before it, giving one
    // string.
    EXPECT_EQ(root.getString("markup"), "a <b> & <c>");
    // The fallback is for a key that is absent; an empty string element is present and yields an
    // empty string.
    EXPECT_EQ(root.getString("empty", "x"), "");
    // Data stays as its base64 text, with the line breaks and indentation removed; it is not
    // decoded to bytes.
    EXPECT_EQ(root.getString("data"), "AAECAw==");
    EXPECT_EQ(root.getInt("dup"), 2);  // the last one written wins
    EXPECT_EQ(root.getFloat("missing", 4.0f), 4.0f);

    const qe::PlistValue* list = root.get("list");
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->at(0)->asInt(), 1);
    EXPECT_FLOAT_EQ(list->at(1)->asFloat(), 2.5f);
    EXPECT_FALSE(list->at(2)->asBool(true));
    // One past the end returns null, so callers can probe an index without checking the size
    // first.
    EXPECT_EQ(list->at(3), nullptr);
    EXPECT_EQ(list->get("x"), nullptr);
}

// Each case must fail, explain itself in the error text and leave no partial tree behind.
TEST(PropertyList, MalformedInputIsRefused) {
    // The truncated case keeps 60 characters: 39 for the XML header with its newline and 21 for
    // the opening plist tag, so the text ends before the dict. The overflow case is one more than
    // the largest signed 64-bit value and must be refused, not wrapped or clamped.
    const struct {
        const char* label;
        // A std::string with an explicit length, because the garbage case starts with a zero byte
        // that would end a C string at once.
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"garbage", std::string("\x00\x01\xff\xfe<<>>&&", 10)},
        {"not xml", "{{1,2},{3,4}}"},
        {"truncated", wrap("<dict><key>a</key><string>b</string>").substr(0, 60)},
        {"unclosed", "<plist><dict><key>a</key><string>b</string></plist>"},
        {"empty plist", wrap("")},
        {"key without value", wrap("<dict><key>a</key></dict>")},
        {"value without key", wrap("<dict><string>a</string></dict>")},
        {"two values", wrap("<dict><key>a</key><string>a</string><string>b</string></dict>")},
        {"bad integer", wrap("<integer>12x</integer>")},
        {"empty integer", wrap("<integer/>")},
        {"integer overflow", wrap("<integer>9223372036854775808</integer>")},
        {"bad real", wrap("<real>1,5</real>")},
        {"unknown element", wrap("<dict><key>a</key><color>red</color></dict>")},
    };
    for (const auto& c : cases) {
        // Starts with a value in it, so isNone() below proves that the failed parse cleared the
        // output.
        qe::PlistValue out = qe::PlistValue::makeString("stale");
        std::string error;
        EXPECT_FALSE(parse(c.text, out, &error)) << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
        EXPECT_TRUE(out.isNone()) << c.label;
    }
}

TEST(PropertyList, NestingIsCapped) {
    // Opens all levels and then closes them, so the depth given is the number of elements inside
    // one another.
    auto nested = [](int depth, const char* open, const char* close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        for (int i = 0; i < depth; ++i) text += close;
        return wrap(text);
    };
    qe::PlistValue out;
    // The limit itself is still allowed; one level more is the first to be refused.
    EXPECT_TRUE(parse(nested(qe::kMaxPlistDepth, "<array>", "</array>"), out));
    std::string error;
    EXPECT_FALSE(parse(nested(qe::kMaxPlistDepth + 1, "<array>", "</array>"), out, &error));
    // The error must name the nesting as the cause, so this refusal can be told from a syntax
    // error.
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
    EXPECT_FALSE(parse(nested(qe::kMaxPlistDepth + 1, "<dict><key>k</key>", "</dict>"), out));
    EXPECT_FALSE(parse(nested(200000, "<array>", "</array>"), out));  // no stack blow-up
}

// Checks the path through Resources: a file that does not parse and a file that does not exist are
// reported alike, with one warning.
TEST_F(PropertyListFiles, BadFilesLogOneLineNamingThem) {
    write("Broken.plist", wrap("<dict><key>frames</key>"));
    const struct {
        const char* name;
        const char* mention;
    } cases[] = {{"Broken.plist", "Broken.plist"}, {"Absent.plist", "Absent.plist"}};
    for (const auto& c : cases) {
        qt::LogCapture log;
        // Starts as a dict, so an empty result shows that the call reset it even when there was no
        // file to read.
        qe::PlistValue out = qe::PlistValue::makeDict();
        EXPECT_FALSE(qe::readPropertyList(c.name, out));
        EXPECT_TRUE(out.isNone());
        // Stops the test here if the count is wrong, since the lines below index the first entry.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].message.find(c.mention), std::string::npos) << log.lines()[0].message;
        EXPECT_EQ(log.lines()[0].priority, qe::LogPriority::Warn);
    }
}
