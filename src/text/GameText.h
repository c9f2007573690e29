#pragma once
// The table of on-screen texts by number, in the language the player
// chose, held as UTF-8 for the bitmap-font labels. Ids start at 1.

#include <cstddef>
#include <deque>
#include <string>

#include "text/TextId.h"

namespace qov {

struct BuiltInText;

class GameText {
public:
    // The one the game uses: made on first call, destroyed at exit. Every
    // call is logged (at verbose priority: labels ask for it all the time).
    static GameText* sharedManager();

    // An empty table. The game has only the one from sharedManager(); tests
    // build their own to load a language into a clean table.
    GameText();

    // The text of id, valid until the table changes; "" (never null) for an
    // id below 1 or past the last entry.
    const char* GetText(int id) const;
    const char* GetText(TextId id) const { return GetText(static_cast<int>(id)); }
    int GetCount() const { return static_cast<int>(m_vTexts.size()); }

    // Appends one language: "GameText_ko.txt" and "GameText_ch.txt" are the
    // built-in lists; any other name is a language file found through the
    // resources. False (and the table unchanged) when the file is missing
    // or empty.
    bool readLanguageFile(const char* name);

    // How this language writes the groups of three digits of a number
    // (UTF-8): "," in English, Korean and Chinese (and before any language
    // is read); "." in German, Italian and Spanish; a no-break space in
    // French (the font's is as narrow as its comma).
    const char* digitGroupSeparator() const { return m_pDigitSeparator; }

    // Appends one entry made of the single character code.
    void AddStringCode(wchar_t code);

    // A zero-terminated string of code points as UTF-8.
    static std::string to_utf8(const wchar_t* text);
    // Writes codepoint as 1 to 4 bytes, no terminator; above U+10FFFF
    // writes U+FFFD. Returns the byte count.
    static int utf8_encode(unsigned codepoint, char* out);
    // The sequence length (1 to 6) that the lead byte at p announces.
    static int utf8_chsize(const char* p);
    // The code point of the sequence at p; its length goes to size when
    // size is not null. Continuation bytes are not checked, but a sequence
    // cut short by the terminator is not read past it: it yields U+FFFD and
    // the bytes before the terminator.
    static unsigned utf8_decode(const char* p, int* size);

    // A text keeps at most this many characters of its line.
    static constexpr std::size_t kMaxLineLength = 256;

private:
    void AddBuiltInList(const BuiltInText* list);
    void AddLanguageData(const unsigned char* data, std::size_t size);

    // A deque, so that a pointer from GetText survives later appends.
    std::deque<std::string> m_vTexts;
    const char* m_pDigitSeparator = ",";  // of the last language read
};

}  // namespace qov
