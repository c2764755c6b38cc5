// Reader of the language file's ini format:
//  - lines end with CR, LF or both; characters past the 255th are ignored;
//  - a line whose first non-blank character is ';' is a comment;
//  - "[name]" starts a section; sections keep file order;
//  - "key = value" is an item: blanks around key and value are trimmed, and a
//    value of two or more characters between double quotes loses the quotes;
//    lines before the first section and lines without '=' are ignored;
//  - items "<key> Line0001", "<key> Line0002", ... are joined in order into
//    one item "<key>";
//  - backslash escapes (\n \r \t \xHH, \<other> gives <other>) are decoded
//    when an item is fetched.
#pragma once

#include <string>

struct IniFile;
using IniText = IniFile*;

// A new empty object (automatic sorting is never done: file order holds).
IniText Ini_New(int autoSort);
void Ini_Dispose(IniText ini);
// Reads `path` into `ini`. 0 on success, negative when the file cannot be read.
int Ini_ReadFromFile(IniText ini, const std::string& path);
int Ini_NumberOfSections(IniText ini);
// Name of section n (1-based). Returns 1 when it exists, 0 otherwise.
int Ini_NthSectionName(IniText ini, int n, std::string& name);
// Number of items of the named section (0 when there is no such section).
int Ini_NumberOfItems(IniText ini, const std::string& section);
// Copy of an item's decoded text. Returns 1 when the item exists, 0 when it
// does not (text untouched).
int Ini_GetStringCopy(IniText ini, const std::string& section, const std::string& item,
                      std::string& text);
