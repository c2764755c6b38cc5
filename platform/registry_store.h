// Private to platform_io: the settings store's contents in memory and their
// text form (the .reg export format), kept apart from the file handling.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace platform::reg {

constexpr int kTypeString = 1; // REG_SZ
constexpr int kTypeBinary = 3; // REG_BINARY
constexpr int kTypeDword = 4;  // REG_DWORD

struct Value {
    std::string name; // "" is the key's default value ("@" in the file)
    int type = kTypeBinary;
    QByteArray bytes; // as stored: a REG_SZ carries its terminating zero
};

struct Key {
    std::string path; // "HKEY_LOCAL_MACHINE\\SOFTWARE\\..." as first written
    std::vector<Value> values;
};

struct Store {
    std::vector<Key> keys; // file order

    // Key and value names compare without regard to ASCII letter case, as
    // in the system registry.
    const Value* find(const std::string& keyPath, const std::string& name) const;
    // The key, added at the end when new.
    Key& addKey(const std::string& keyPath);
    // Adds or replaces the value, creating its key at the end when new.
    void set(const std::string& keyPath, Value value);
};

// The store a .reg text describes, or nothing when the text is not one: a
// missing or wrong header line, a line that is neither a key, a value, a
// comment nor blank, a value before the first key, or malformed data. A
// text with only blanks is an empty store. UTF-8 (with or without BOM) and
// UTF-16LE with BOM are read.
std::optional<Store> parse(const QByteArray& text);

// The .reg text of `store`, UTF-8. REG_SZ values of printable text are
// written as "text", REG_DWORD as dword:xxxxxxxx, anything else as hex bytes.
QByteArray serialize(const Store& store);

// Whether two names are equal ignoring ASCII letter case.
bool sameName(const std::string& a, const std::string& b);

} // namespace platform::reg
