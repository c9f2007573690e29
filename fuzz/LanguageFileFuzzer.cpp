// The language-file reader: GameText::readLanguageFile on a file holding the
// input, checked against a plain reading of the format (one text per LF
// line, its last byte dropped, ISO 8859-1 widened to UTF-8, at most
// kMaxLineLength characters). Also walks the input with utf8_decode as a
// zero-terminated text, which must never read past the terminator.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "text/GameText.h"

using namespace qov;

namespace {

std::vector<std::string> expectedTexts(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> texts;
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start;
        while (end < size && data[end] != '\n') ++end;
        std::size_t length = end - start;
        if (length > 0) --length;  // the CR of CR LF, or whatever byte stands there
        if (length > GameText::kMaxLineLength) length = GameText::kMaxLineLength;
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t byte = data[start + i];
            if (byte == 0) break;  // texts are zero-terminated: a NUL ends one
            if (byte < 0x80) {
                text.push_back(static_cast<char>(byte));
            } else {
                text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
                text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
            }
        }
        texts.push_back(std::move(text));
        start = end + 1;
    }
    return texts;
}

// Every text decodes back to one code point per source byte.
void checkDecodesToLatin1(const char* text) {
    const std::size_t bytes = std::strlen(text);
    std::size_t pos = 0;
    while (pos < bytes) {
        int size = 0;
        const unsigned codepoint = GameText::utf8_decode(text + pos, &size);
        QFUZZ_CHECK(size == 1 || size == 2);
        QFUZZ_CHECK(codepoint > 0 && codepoint <= 0xFF);
        QFUZZ_CHECK(size == (codepoint < 0x80 ? 1 : 2));
        pos += static_cast<std::size_t>(size);
    }
    QFUZZ_CHECK(pos == bytes);
}

// Arbitrary bytes through the decoder, in a buffer exactly as long as the
// text and its terminator so that any read past it is caught.
void walkWithDecoder(const std::uint8_t* data, std::size_t size) {
    const std::size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    auto buffer = std::make_unique<char[]>(length + 1);
    std::memcpy(buffer.get(), data, length);
    buffer[length] = '\0';
    std::size_t pos = 0;
    while (pos < length) {
        const int announced = GameText::utf8_chsize(buffer.get() + pos);
        QFUZZ_CHECK(announced >= 1 && announced <= 6);
        int step = 0;
        GameText::utf8_decode(buffer.get() + pos, &step);
        QFUZZ_CHECK(step >= 1 && step <= announced);
        QFUZZ_CHECK(pos + static_cast<std::size_t>(step) <= length);
        pos += static_cast<std::size_t>(step);
    }
    char encoded[4];
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        unsigned codepoint = 0;
        std::memcpy(&codepoint, data + i, 4);
        const int written = GameText::utf8_encode(codepoint, encoded);
        QFUZZ_CHECK(written >= 1 && written <= 4);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = qfuzz::scratchDirectory() + "/GameText_fuzz.txt";
    qfuzz::writeFile(path, data, size);

    GameText table;
    const bool read = table.readLanguageFile(path.c_str());
    QFUZZ_CHECK(read == (size > 0));

    const std::vector<std::string> expected = expectedTexts(data, size);
    QFUZZ_CHECK(table.GetCount() == static_cast<int>(expected.size()));
    for (int id = 1; id <= table.GetCount(); ++id) {
        const char* text = table.GetText(id);
        QFUZZ_CHECK(text != nullptr);
        QFUZZ_CHECK(expected[static_cast<std::size_t>(id) - 1] == text);
        checkDecodesToLatin1(text);
    }
    QFUZZ_CHECK(*table.GetText(0) == '\0');
    QFUZZ_CHECK(*table.GetText(-1) == '\0');
    QFUZZ_CHECK(*table.GetText(table.GetCount() + 1) == '\0');

    // A second language appends after the first.
    const int count = table.GetCount();
    QFUZZ_CHECK(table.readLanguageFile(path.c_str()) == read);
    QFUZZ_CHECK(table.GetCount() == 2 * count);

    walkWithDecoder(data, size);
    return 0;
}
