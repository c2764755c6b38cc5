// Private to platform_io: the settings store's contents in memory and their
// text form (the .reg export format), kept apart from the file handling.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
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

// Work counter shared by the parts below: one step per line read, per
// value or key written out, and per name comparison in a lookup. Tests bound
// it to keep loading and saving linear in the size of the store.
void countWork(std::uint64_t steps = 1);
std::uint64_t workDone();

// Names as the indexes compare them: ASCII letters in lower case.
std::string folded(const std::string& name);

// Equality for the indexes, counted as work.
struct CountedEqual {
    bool operator()(const std::string& a, const std::string& b) const {
        countWork();
        return a == b;
    }
};
using NameIndex =
    std::unordered_map<std::string, std::size_t, std::hash<std::string>, CountedEqual>;

struct Key {
    std::string path;          // "HKEY_LOCAL_MACHINE\\SOFTWARE\\..." as first written
    std::vector<Value> values; // file order
    NameIndex byName;          // folded name -> position in values
};

struct Store {
    std::vector<Key> keys; // file order
    NameIndex byPath;      // folded path -> position in keys

    // Key and value names compare without regard to ASCII letter case, as
    // in the system registry.
    const Value* find(const std::string& keyPath, const std::string& name) const;
    // Position of the key in `keys`, added at the end when new.
    std::size_t addKey(const std::string& keyPath);
    // Adds or replaces the value in keys[key].
    void set(std::size_t key, Value value);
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

} // namespace platform::reg
