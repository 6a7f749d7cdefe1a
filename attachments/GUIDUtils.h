#pragma once
// Identifier texts.
#include <QString>

class TGUIDUtils {
public:
    // A new GUID: 32 upper-case hexadecimal digits, no braces or hyphens.
    static QString GetNewGUID();
    // The digits at positions 2, 4, ..., 32 of a new GUID text (16 characters).
    static QString GetAuthenticityCode();
};
