#pragma once
// JNI reads text handed to NewStringUTF as "modified UTF-8": no four-byte
// sequences (characters beyond U+FFFF go as two encoded surrogates) and no
// malformed bytes. Anything else is undefined behaviour in the VM (Android's
// checked JNI aborts the process), so texts are made safe before they cross.

#include <string>

namespace qov {

// True when the zero-terminated text is valid modified UTF-8 as it stands.
bool isModifiedUtf8(const char* text);

// The text as modified UTF-8: a four-byte sequence becomes its surrogate pair,
// each malformed byte becomes U+FFFD; valid text comes back unchanged.
std::string toModifiedUtf8(const char* text);

}  // namespace qov
