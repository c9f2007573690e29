/*
 * Supplies the Korean and Chinese texts as two constant tables, indexed by text id minus one. Each
 * entry is made by one of two small helpers and carries either a glyph code or a plain string.
 * GameText::AddBuiltInList walks a table from front to back and appends every entry to its own
 * list, so position alone decides which id a text gets. Nothing here is changed at run time, and
 * the checks at the end run while compiling.
 */
#include "text/BuiltInTexts.h"

namespace qov {

// Korean and Chinese have no language file: the bitmap font holds every
// translated word or phrase as one pre-drawn glyph, so an entry is that
// glyph's code. The credit lines are the same in both lists.

namespace {

// The code belongs to the bitmap font and is not the Unicode letter of that number, though it
// travels as if it were one: GameText encodes it as UTF-8, so 428 (0x1AC) becomes the bytes C6 AC,
// and utf8_decode turns them back into 428. Zero cannot be a glyph, since a code of 0 is what
// sends the reader to the string.
constexpr BuiltInText glyph(wchar_t code) { return BuiltInText{code, nullptr}; }
// For digits, punctuation and Latin words, which are spelled out character by character. The bytes
// are copied into the table without conversion. "NULL" in the lists is an ordinary four-letter
// string, not a null pointer: GetText returns those letters for such an id.
constexpr BuiltInText text(const char* plain) { return BuiltInText{0, plain}; }

// The five credit lines stand at ids 28 to 32 in both tables. They are named once here so that an
// edit reaches both languages; a line added or dropped would shift every id after it, in each
// table.
constexpr const char* kCreditLine1 = "Design: the Quovana team";
constexpr const char* kCreditLine2 = "Programming: the Quovana team";
constexpr const char* kCreditLine3 = "Art: the Quovana team";
constexpr const char* kCreditLine4 = "Music: the Quovana team";
constexpr const char* kCreditLine5 = "Sound: the Quovana team";

}  // namespace

// Four entries a row; the comment gives the text ids of the row.
constexpr BuiltInText kKoreanTexts[kBuiltInTextCount] = {
    glyph(428),         glyph(426),         glyph(420),         glyph(398),          // 1-4
    glyph(392),         glyph(452),         glyph(624),         glyph(625),          // 5-8
    glyph(451),         glyph(396),         glyph(549),         glyph(551),          // 9-12
    glyph(550),         glyph(552),         glyph(397),         glyph(553),          // 13-16
    text("NULL"),       text("NULL"),       text("NULL"),       text("NULL"),        // 17-20
    text("NULL"),       text("NULL"),       text("NULL"),       text("NULL"),        // 21-24
    text("NULL"),       text("NULL"),       text("NULL"),       text(kCreditLine1),  // 25-28
    text(kCreditLine2), text(kCreditLine3), text(kCreditLine4), text(kCreditLine5),  // 29-32
    text("NULL"),       text("NULL"),       glyph(442),         glyph(403),          // 33-36
    glyph(393),         glyph(413),         glyph(404),         text(""),            // 37-40
    glyph(444),         glyph(444),         glyph(450),         glyph(559),          // 41-44
    glyph(406),         glyph(433),         text("3..2..1.."),  glyph(433),          // 45-48
    glyph(456),         text(""),           glyph(411),         glyph(459),          // 49-52
    glyph(419),         glyph(407),         glyph(425),         glyph(422),          // 53-56
    glyph(432),         text("...3..."),    text("...2..."),    text("...1..."),     // 57-60
    glyph(440),         glyph(455),         glyph(401),         glyph(412),          // 61-64
    text("NULL"),       glyph(403),         glyph(458),         glyph(460),          // 65-68
    glyph(427),         glyph(423),         text("NULL"),       glyph(395),          // 69-72
    glyph(416),         glyph(424),         glyph(453),         glyph(405),          // 73-76
    glyph(415),         glyph(417),         glyph(548),         glyph(414),          // 77-80
    glyph(400),         glyph(418),         glyph(454),         glyph(399),          // 81-84
    glyph(394),         glyph(431),         glyph(422),         glyph(421),          // 85-88
    text(""),           text("6"),          text("7432714874"), glyph(390),          // 89-92
    glyph(388),         glyph(391),         glyph(408),         glyph(409),          // 93-96
    glyph(410),         glyph(458),         glyph(460),         glyph(427),          // 97-100
    glyph(423),         glyph(414),         glyph(394),         glyph(389),          // 101-104
    glyph(429),         glyph(461),         glyph(386),         glyph(387),          // 105-108
    glyph(445),         glyph(446),         glyph(447),         glyph(448),          // 109-112
    glyph(449),         glyph(434),         glyph(435),         glyph(436),          // 113-116
    glyph(437),         glyph(438),         glyph(439),         glyph(441),          // 117-120
    glyph(398),         glyph(430),         glyph(457),         glyph(461),          // 121-124
};

constexpr BuiltInText kChineseTexts[kBuiltInTextCount] = {
    glyph(512),         glyph(500),         glyph(494),         glyph(474),          // 1-4
    glyph(468),         glyph(532),         glyph(546),         glyph(623),          // 5-8
    glyph(531),         glyph(472),         glyph(554),         glyph(555),          // 9-12
    glyph(557),         glyph(556),         glyph(473),         glyph(558),          // 13-16
    text("NULL"),       text("NULL"),       text("NULL"),       text("NULL"),        // 17-20
    text("NULL"),       text("NULL"),       text("NULL"),       text("NULL"),        // 21-24
    text("NULL"),       text("NULL"),       text("NULL"),       text(kCreditLine1),  // 25-28
    text(kCreditLine2), text(kCreditLine3), text(kCreditLine4), text(kCreditLine5),  // 29-32
    text("NULL"),       text("NULL"),       glyph(523),         glyph(478),          // 33-36
    glyph(469),         glyph(487),         glyph(479),         text(""),            // 37-40
    glyph(524),         glyph(524),         glyph(530),         glyph(560),          // 41-44
    glyph(545),         glyph(514),         text("3..2..1.."),  glyph(514),          // 45-48
    glyph(540),         text(""),           glyph(485),         glyph(543),          // 49-52
    glyph(493),         glyph(481),         glyph(499),         glyph(496),          // 53-56
    glyph(505),         text("...3..."),    text("...2..."),    text("...1..."),     // 57-60
    glyph(521),         glyph(535),         glyph(477),         glyph(486),          // 61-64
    text("NULL"),       glyph(478),         glyph(542),         glyph(544),          // 65-68
    glyph(501),         glyph(497),         text("NULL"),       glyph(471),          // 69-72
    glyph(490),         glyph(498),         glyph(533),         glyph(480),          // 73-76
    glyph(489),         glyph(491),         glyph(547),         glyph(488),          // 77-80
    glyph(476),         glyph(492),         glyph(534),         glyph(475),          // 81-84
    glyph(470),         glyph(504),         glyph(496),         glyph(495),          // 85-88
    text(""),           text("6"),          text("7432714874"), glyph(466),          // 89-92
    glyph(464),         glyph(467),         glyph(482),         glyph(483),          // 93-96
    glyph(484),         glyph(542),         glyph(544),         glyph(501),          // 97-100
    glyph(497),         glyph(488),         glyph(470),         glyph(465),          // 101-104
    glyph(513),         glyph(502),         glyph(462),         glyph(463),          // 105-108
    glyph(525),         glyph(526),         glyph(527),         glyph(528),          // 109-112
    glyph(529),         glyph(515),         glyph(516),         glyph(517),          // 113-116
    glyph(518),         glyph(519),         glyph(520),         glyph(522),          // 117-120
    glyph(474),         glyph(503),         glyph(541),         glyph(502),          // 121-124
};

// A list one entry short would compile, its last id silently blank.
constexpr bool filled(const BuiltInText& entry) { return entry.m_code != 0 || entry.m_strText != nullptr; }
// Looking at the last entry is enough to find a missing one. The compiler fills the tail of a
// short list with a zero code and a null string, and leaving out an entry anywhere moves the later
// ones up: with 123 entries, index 123 (id 124) is empty and the build stops. A list that is too
// long does not compile in any case. Two entries that have changed places are not noticed, so the
// row comments are the guide there.
static_assert(filled(kKoreanTexts[kBuiltInTextCount - 1]), "the Korean list has an entry for every id");
// Each table needs its own check, as an entry dropped from one leaves the other complete.
static_assert(filled(kChineseTexts[kBuiltInTextCount - 1]), "the Chinese list has an entry for every id");

}  // namespace qov
