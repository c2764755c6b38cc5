// The language file's ini reader. The file is 8-bit text: bytes are kept as
// they are, whatever their encoding.
#include "platform/inifile.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t kMaxLineLength = 255;
// Far beyond any language file; a larger file is refused rather than read.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
constexpr char kLineTag[] = "Line";
constexpr std::size_t kLineDigits = 4;

struct Item {
    std::string key;
    std::string value; // raw: escapes are decoded when fetched
};

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// Names compare without regard to ASCII letter case: this is the form they
// are looked up by.
std::string folded(const std::string& name) {
    std::string f = name;
    std::transform(f.begin(), f.end(), f.begin(), lowerAscii);
    return f;
}

// Folded name -> position of the first entry of that name. Lookups by name
// go through it, so reading a whole file of n names costs time in proportion
// to n, not n squared.
using FirstByName = std::unordered_map<std::string, std::size_t>;

struct Section {
    std::string name;
    std::vector<Item> items;
    FirstByName firstItem;

    const Item* item(const std::string& key) const {
        const auto found = firstItem.find(folded(key));
        return found == firstItem.end() ? nullptr : &items[found->second];
    }
};

// Blanks are ASCII space, tab, vertical tab and form feed; bytes above 127
// are never blanks, whatever the locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Calls `take` with each line of the file: split at CR, LF or CR LF, each
// cut at a NUL byte and after its 255th character. The lines are views into
// `data`: nothing is copied before a line is known to hold an entry.
template <typename Take> void forEachLine(std::string_view data, Take take) {
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t end = i;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        const std::string_view line = data.substr(i, end - i);
        take(line.substr(0, std::min({line.find('\0'), line.size(), kMaxLineLength})));
        i = end;
        if (i < data.size() && data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
        ++i;
    }
}

// "<base> LineNNNN" gives base and NNNN; anything else nothing.
std::optional<std::pair<std::string, int>> continuationOf(const std::string& key) {
    const std::size_t tagLength = sizeof(kLineTag) - 1;
    if (key.size() < tagLength + kLineDigits + 2) return std::nullopt;
    const std::size_t digitsAt = key.size() - kLineDigits;
    const std::size_t tagAt = digitsAt - tagLength;
    if (!sameName(key.substr(tagAt, tagLength), kLineTag) || !isBlank(key[tagAt - 1]))
        return std::nullopt;
    int number = 0;
    for (std::size_t i = digitsAt; i < key.size(); ++i) {
        if (!isDigit(key[i])) return std::nullopt;
        number = number * 10 + (key[i] - '0');
    }
    std::string base(trimmed(std::string_view(key).substr(0, tagAt)));
    if (base.empty()) return std::nullopt;
    return std::make_pair(std::move(base), number);
}

// Runs of items "<key> Line0001", "<key> Line0002", ... become one item
// "<key>" where the run began. A run ends at the first item that does not
// carry the next number of the same key; an item out of sequence keeps its
// own name.
std::vector<Item> joinContinuations(std::vector<Item> items) {
    std::vector<Item> joined;
    for (std::size_t i = 0; i < items.size();) {
        const auto first = continuationOf(items[i].key);
        if (!first || first->second != 1) {
            joined.push_back(std::move(items[i++]));
            continue;
        }
        Item item{first->first, std::move(items[i++].value)};
        for (int next = 2; i < items.size(); ++next, ++i) {
            const auto part = continuationOf(items[i].key);
            if (!part || part->second != next || !sameName(part->first, item.key)) break;
            item.value += items[i].value;
        }
        joined.push_back(std::move(item));
    }
    return joined;
}

// One line of the file: a section header, an item of the last section, or nothing.
void takeLine(std::string_view raw, std::vector<Section>& sections) {
    const std::string_view line = trimmed(raw);
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '[') {
        const std::size_t close = line.find(']');
        if (close != std::string_view::npos)
            sections.push_back(Section{std::string(trimmed(line.substr(1, close - 1))), {}, {}});
        return;
    }
    const std::size_t equals = line.find('=');
    if (sections.empty() || equals == std::string_view::npos) return;
    const std::string_view key = trimmed(line.substr(0, equals));
    std::string_view value = trimmed(line.substr(equals + 1));
    if (key.empty()) return;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    sections.back().items.push_back(Item{std::string(key), std::string(value)});
}

std::vector<Section> parse(const QByteArray& data) {
    std::vector<Section> sections;
    forEachLine(std::string_view(data.constData(), static_cast<std::size_t>(data.size())),
                [&sections](std::string_view line) { takeLine(line, sections); });
    for (Section& section : sections) {
        section.items = joinContinuations(std::move(section.items));
        for (std::size_t i = 0; i < section.items.size(); ++i)
            section.firstItem.try_emplace(folded(section.items[i].key), i);
    }
    return sections;
}

std::string decodeEscapes(const std::string& raw) {
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            text.push_back(raw[i]); // a lone backslash at the end stays
            continue;
        }
        const char c = raw[++i];
        switch (c) {
        case 'n':
            text.push_back('\n');
            break;
        case 'r':
            text.push_back('\r');
            break;
        case 't':
            text.push_back('\t');
            break;
        case 'x': {
            const bool room = i + 2 < raw.size();
            const int high = room ? hexDigit(raw[i + 1]) : -1;
            const int low = room ? hexDigit(raw[i + 2]) : -1;
            if (high >= 0 && low >= 0) {
                text.push_back(static_cast<char>(high * 16 + low));
                i += 2;
            } else {
                text.push_back('x'); // not two hex digits: an escaped 'x'
            }
            break;
        }
        default:
            text.push_back(c);
        }
    }
    return text;
}

} // namespace

struct IniFile {
    std::vector<Section> sections;
    FirstByName firstSection;

    void read(std::vector<Section> parsed) {
        sections = std::move(parsed);
        firstSection.clear();
        for (std::size_t i = 0; i < sections.size(); ++i)
            firstSection.try_emplace(folded(sections[i].name), i);
    }

    const Section* section(const std::string& name) const {
        const auto found = firstSection.find(folded(name));
        return found == firstSection.end() ? nullptr : &sections[found->second];
    }
};

IniText Ini_New(int /*autoSort*/) {
    return new IniFile;
}

void Ini_Dispose(IniText ini) {
    delete ini;
}

int Ini_ReadFromFile(IniText ini, const std::string& path) {
    if (ini == nullptr) return -1;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) return -1;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return -1;
    ini->read(parse(data));
    return 0;
}

int Ini_NumberOfSections(IniText ini) {
    return ini == nullptr ? 0 : static_cast<int>(ini->sections.size());
}

int Ini_NthSectionName(IniText ini, int n, std::string& name) {
    if (ini == nullptr || n < 1 || static_cast<std::size_t>(n) > ini->sections.size()) return 0;
    name = ini->sections[static_cast<std::size_t>(n) - 1].name;
    return 1;
}

int Ini_NumberOfItems(IniText ini, const std::string& section) {
    const Section* found = ini == nullptr ? nullptr : ini->section(section);
    return found == nullptr ? 0 : static_cast<int>(found->items.size());
}

int Ini_GetStringCopy(IniText ini, const std::string& section, const std::string& item,
                      std::string& text) {
    const Section* found = ini == nullptr ? nullptr : ini->section(section);
    const Item* candidate = found == nullptr ? nullptr : found->item(item);
    if (candidate == nullptr) return 0;
    text = decodeEscapes(candidate->value);
    return 1;
}
