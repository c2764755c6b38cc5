// Reader of the language file's ini format:
//  - lines end with CR, LF or both; characters past the 255th are ignored,
//    and so is the rest of a line from a NUL byte on; other bytes are kept
//    as they are (the file is 8-bit text of any encoding);
//  - a line whose first non-blank character is ';' is a comment;
//  - "[name]" starts a section (name trimmed, anything after the first ']'
//    ignored; a line opening with '[' and no ']' is ignored); sections keep
//    file order;
//  - "key = value" is an item: blanks around key and value are trimmed, and a
//    value of two or more characters between double quotes loses the quotes;
//    lines before the first section, lines without '=' and lines with
//    nothing before the '=' are ignored;
//  - consecutive items "<key> Line0001", "<key> Line0002", ... are joined in
//    order into one item "<key>" where the run began; the run stops at the
//    first item that does not carry the next number (that item keeps its name);
//  - backslash escapes (\n \r \t \xHH, \<other> gives <other>) are decoded
//    when an item is fetched; a backslash at the very end stays a backslash,
//    and "\x" not followed by two hex digits gives 'x'. "\x00" gives a zero byte.
// Section and item names are looked up without regard to ASCII letter case;
// when a name occurs twice, the first one is found.
#pragma once

#include <string>

struct IniFile;
using IniText = IniFile*;

// A new empty object (automatic sorting is never done: file order holds).
IniText Ini_New(int autoSort);
void Ini_Dispose(IniText ini);
// Reads `path` into `ini`, replacing what it held. 0 on success, -1 when the
// file cannot be read (then `ini` keeps its contents).
int Ini_ReadFromFile(IniText ini, const std::string& path);
int Ini_NumberOfSections(IniText ini);
// Name of section n (1-based), in full. Returns 1 when it exists, 0 otherwise
// (name untouched).
int Ini_NthSectionName(IniText ini, int n, std::string& name);
// Number of items of the named section (0 when there is no such section).
int Ini_NumberOfItems(IniText ini, const std::string& section);
// Copy of an item's decoded text. Returns 1 when the item exists, 0 when it
// does not (text untouched).
int Ini_GetStringCopy(IniText ini, const std::string& section, const std::string& item,
                      std::string& text);
