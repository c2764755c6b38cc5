// The .reg text form of the settings store.
#include "platform/registry_store.h"

#include <QList>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

namespace platform::reg {

namespace {

// Shared by every caller in the process; relaxed order is enough because only the running total is
// read, through workDone.
std::atomic<std::uint64_t> work{0};

constexpr char kHeader5[] = "Windows Registry Editor Version 5.00";
constexpr char kHeader4[] = "REGEDIT4";

// Only bytes 'A' to 'Z' change, so bytes of multi-byte UTF-8 characters (0x80 and up) pass through
// and folding never breaks UTF-8 names.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs are removed, e.g. " \tab " gives "ab"; splitLines drops a '\r' before
// calling this.
QByteArray trimmed(QByteArray line) {
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return line.mid(begin, end - begin);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at text[pos] == '"' with \\ and \" escapes.
// On success `pos` is just past the closing quote.
std::optional<QByteArray> readQuoted(const QByteArray& text, qsizetype& pos) {
    // Example: for "a\"b"=... from pos 0 the result is a"b and pos becomes 6. Any other escape,
    // such as \n, rejects the line, which makes the whole file read as empty.
    if (pos >= text.size() || text[pos] != '"') return std::nullopt;
    QByteArray out;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        if (c == '\\') {
            if (i + 1 >= text.size()) return std::nullopt;
            const char next = text[++i];
            if (next != '\\' && next != '"') return std::nullopt;
            out.append(next);
        } else {
            out.append(c);
        }
    }
    return std::nullopt; // no closing quote: a cut-off line
}

// "aa,bb,..." (possibly empty) into bytes.
std::optional<QByteArray> readHexList(const QByteArray& list) {
    // Each item is one or two hex digits: "0a, ff" gives bytes 0x0A 0xFF, "" gives no bytes, and a
    // trailing comma ("0a,") leaves an empty item and fails.
    QByteArray out;
    const QByteArray body = trimmed(list);
    if (body.isEmpty()) return out;
    for (const QByteArray& part : body.split(',')) {
        const QByteArray item = trimmed(part);
        if (item.isEmpty() || item.size() > 2) return std::nullopt;
        int byte = 0;
        for (char c : item) {
            const int digit = hexDigit(c);
            if (digit < 0) return std::nullopt;
            byte = byte * 16 + digit;
        }
        out.append(static_cast<char>(byte));
    }
    return out;
}

// Capping the digit count keeps the value in range: eight digits, as in "ffffffff", fit 32 bits
// without wrapping.
std::optional<unsigned> readHexNumber(const QByteArray& text, int maxDigits) {
    if (text.isEmpty() || text.size() > maxDigits) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

// Forms are tried in the order quoted text, dword:, hex:, hex(type):. A quoted text gets a
// terminating zero appended, so it matches the stored REG_SZ form that quotable expects back.
std::optional<Value> readData(const QByteArray& data) {
    Value value;
    if (data.startsWith('"')) {
        qsizetype pos = 0;
        auto text = readQuoted(data, pos);
        if (!text || !trimmed(data.mid(pos)).isEmpty()) return std::nullopt;
        value.type = kTypeString;
        value.bytes = *text;
        value.bytes.append('\0');
        return value;
    }
    if (data.startsWith("dword:")) {
        // Example: "dword:0000002a" stores bytes 2a 00 00 00, lowest byte first.
        const auto number = readHexNumber(trimmed(data.mid(6)), 8);
        if (!number) return std::nullopt;
        value.type = kTypeDword;
        for (int i = 0; i < 4; ++i)
            value.bytes.append(static_cast<char>((*number >> (8 * i)) & 0xFF));
        return value;
    }
    qsizetype listStart = 0;
    if (data.startsWith("hex:")) {
        value.type = kTypeBinary;
        listStart = 4;
    } else if (data.startsWith("hex(")) {
        // Example: "hex(2):41,00" has close at 5, type "2" and the list starting at 7. The type is
        // capped at 0x7FFFFFFF so it fits the int field.
        const qsizetype close = data.indexOf("):");
        if (close < 0) return std::nullopt;
        const auto type = readHexNumber(data.mid(4, close - 4), 8);
        if (!type || *type > 0x7FFFFFFFu) return std::nullopt;
        value.type = static_cast<int>(*type);
        listStart = close + 2;
    } else {
        return std::nullopt;
    }
    auto bytes = readHexList(data.mid(listStart));
    if (!bytes) return std::nullopt;
    value.bytes = *bytes;
    return value;
}

// Where the data of a "name"=data line begins, with the name read; -1 when
// the line does not start like a value.
qsizetype dataStart(const QByteArray& line, std::string& name) {
    // Example: for "Port" = dword:1 the name is Port and the result is 9, the position of 'd'.
    // Blanks around '=' are skipped.
    qsizetype pos = 0;
    if (line.startsWith('@')) {
        pos = 1;
        name.clear();
    } else {
        auto quoted = readQuoted(line, pos);
        if (!quoted) return -1;
        name = quoted->toStdString();
    }
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    if (pos >= line.size() || line[pos] != '=') return -1;
    ++pos;
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    return pos;
}

std::optional<Value> readValueLine(const QByteArray& line) {
    std::string name;
    const qsizetype start = dataStart(line, name);
    if (start < 0) return std::nullopt;
    auto value = readData(line.mid(start));
    if (value) value->name = std::move(name);
    return value;
}

// A hex list may go on over lines ending in '\'.
bool continuesOnNextLine(const QByteArray& line) {
    std::string name;
    const qsizetype start = dataStart(line, name);
    // Only hex data joins with the next line, so a line with other data that happens to end in '\'
    // is read on its own.
    return start >= 0 && line.mid(start).startsWith("hex") && line.endsWith('\\');
}

// The text as UTF-8 lines, trimmed, without their ends.
QList<QByteArray> splitLines(const QByteArray& raw) {
    // A UTF-16LE file is decoded and re-encoded as UTF-8, and a UTF-8 BOM is dropped. Trimming
    // every line lets indented continuation lines join without blanks.
    QByteArray text = raw;
    if (text.startsWith("\xFF\xFE")) {
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        text = QString(decode(text.mid(2))).toUtf8();
    } else if (text.startsWith("\xEF\xBB\xBF")) {
        text = text.mid(3);
    }
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        line = trimmed(line);
    }
    return lines;
}

void appendQuoted(QByteArray& out, const std::string& text) {
    out.append('"');
    for (char c : text) {
        if (c == '\\' || c == '"') out.append('\\');
        out.append(c);
    }
    out.append('"');
}

// A REG_SZ that can be written between quotes: one terminating zero, no
// control characters, valid UTF-8 so that a text editor keeps it intact.
bool quotable(const Value& value) {
    // "ab" plus its zero is quotable. A text with an inner zero or a control byte, or bytes that
    // change on a UTF-8 round trip, is written as hex so nothing is lost.
    if (value.type != kTypeString || value.bytes.isEmpty() || !value.bytes.endsWith('\0'))
        return false;
    const QByteArray text = value.bytes.left(value.bytes.size() - 1);
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    return plain && QString::fromUtf8(text).toUtf8() == text;
}

} // namespace

void countWork(std::uint64_t steps) {
    work.fetch_add(steps, std::memory_order_relaxed);
}

std::uint64_t workDone() {
    return work.load(std::memory_order_relaxed);
}

std::string folded(const std::string& name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

// Both lookups use folded names. The pointer points into the key's value vector, so adding a value
// to that key can move it.
const Value* Store::find(const std::string& keyPath, const std::string& name) const {
    const auto key = byPath.find(folded(keyPath));
    if (key == byPath.end()) return nullptr;
    const Key& found = keys[key->second];
    const auto value = found.byName.find(folded(name));
    return value == found.byName.end() ? nullptr : &found.values[value->second];
}

std::size_t Store::addKey(const std::string& keyPath) {
    // keys.size() is the position the key would take. An existing key keeps the index and the
    // spelling it was first added with: "HKEY_X\\A" and later "hkey_x\\a" give the same index.
    const auto [slot, added] = byPath.try_emplace(folded(keyPath), keys.size());
    if (added) keys.push_back(Key{keyPath, {}, {}});
    return slot->second;
}

void Store::set(std::size_t key, Value value) {
    Key& into = keys[key];
    // A repeated name, in the file or by a later write, replaces the type and bytes in place,
    // keeping the first line's position.
    const auto [slot, added] = into.byName.try_emplace(folded(value.name), into.values.size());
    if (added) {
        into.values.push_back(std::move(value));
        return;
    }
    Value& old = into.values[slot->second];
    old.type = value.type; // the name keeps the spelling it was created with
    old.bytes = std::move(value.bytes);
}

void Store::set(const std::string& keyPath, Value value) {
    set(addKey(keyPath), std::move(value));
}

// The first non-blank line must be a header, so even a comment before it rejects the text. Any
// rejected line makes the whole text unreadable rather than partly read.
std::optional<Store> parse(const QByteArray& text) {
    Store store;
    bool headerSeen = false;
    std::optional<std::size_t> currentKey;
    QByteArray pending; // a hex list still going on
    for (QByteArray line : splitLines(text)) {
        countWork();
        // Example: "hex:01,02,\" then "03" join into "hex:01,02,03"; the '\' is chopped before
        // each join.
        if (!pending.isEmpty()) {
            pending.append(line);
            if (pending.endsWith('\\')) {
                pending.chop(1);
                continue;
            }
            line = std::exchange(pending, QByteArray());
        } else if (line.endsWith('\\') && continuesOnNextLine(line)) {
            pending = line.chopped(1);
            continue;
        }
        if (line.isEmpty()) continue;
        if (!headerSeen) {
            if (line != kHeader5 && line != kHeader4) return std::nullopt;
            headerSeen = true;
            continue;
        }
        if (line.startsWith(';')) continue;
        if (line.startsWith('[')) {
            // "[]" fails the size check, and "[-...]" (a key deletion in the .reg form) is not
            // accepted as a store line.
            if (!line.endsWith(']') || line.size() < 3 || line[1] == '-') return std::nullopt;
            currentKey = store.addKey(line.mid(1, line.size() - 2).toStdString());
            continue;
        }
        auto value = readValueLine(line);
        if (!value || !currentKey) return std::nullopt;
        store.set(*currentKey, std::move(*value));
    }
    // A file ending on a '\' continuation was cut short, so it reads as empty like any other
    // broken text.
    if (!pending.isEmpty()) return std::nullopt; // cut off inside a hex list
    return store;
}

// Keys and values come out in stored order with a blank line before each key, a form parse reads
// back to the same store.
QByteArray serialize(const Store& store) {
    QByteArray out(kHeader5);
    out.append("\n");
    for (const Key& key : store.keys) {
        countWork();
        // Every byte of the path, a NUL included, so a rewrite keeps the key it read.
        out.append("\n[").append(QByteArray::fromStdString(key.path)).append("]\n");
        for (const Value& value : key.values) {
            countWork();
            if (value.name.empty())
                out.append('@');
            else
                appendQuoted(out, value.name);
            out.append('=');
            if (quotable(value)) {
                appendQuoted(out, value.bytes.left(value.bytes.size() - 1).toStdString());
            } else if (value.type == kTypeDword && value.bytes.size() == 4) {
                // The four bytes are read little-endian: 2a 00 00 00 gives "dword:0000002a". A
                // REG_DWORD of any other size falls to the hex(4): form.
                std::uint32_t number = 0;
                for (int i = 3; i >= 0; --i)
                    number = (number << 8) | static_cast<unsigned char>(value.bytes[i]);
                out.append("dword:").append(QByteArray::number(number, 16).rightJustified(8, '0'));
            } else {
                out.append(value.type == kTypeBinary
                               ? QByteArray("hex:")
                               : "hex(" + QByteArray::number(value.type, 16) + "):");
                // Bytes come out as "0a,ff" on one line with no '\' wrapping. Empty bytes give
                // "hex:", which readHexList reads back as no bytes.
                out.append(value.bytes.toHex(','));
            }
            out.append('\n');
        }
    }
    return out;
}

} // namespace platform::reg
