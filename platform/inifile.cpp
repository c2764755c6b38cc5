// The language file's ini reader. The file is 8-bit text: bytes are kept as
// they are, whatever their encoding.
#include "platform/inifile.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

// Named rather than anonymous: IniFile, the handle the header declares,
// holds these types.
namespace ini_detail {

constexpr std::size_t kMaxLineLength = 255;
// Far beyond any language file; a larger file is refused rather than read.
constexpr qint64 kMaxIniFileSize = 64 * 1024 * 1024;
constexpr char kLineTag[] = "Line";
constexpr std::size_t kLineDigits = 4;

struct Item {
    std::string key;
    std::string value; // raw: escapes are decoded when fetched
};

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names compare by their ASCII-lowercase form: the standard string order on
// it is the order of unsigned bytes, letter case aside.
std::string folded(std::string_view name) {
    std::string f(name);
    std::transform(f.begin(), f.end(), f.begin(), lowerAscii);
    return f;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// Positions of named entries in name order, file order among equal names:
// the language table fetches every item of a section by name, which a
// search through the items would make quadratic.
class NameIndex {
  public:
    template <typename Named>
    void build(const std::vector<Named>& entries, std::string Named::*name) {
        keys_.clear();
        keys_.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            keys_.push_back({folded(entries[i].*name), i});
        // A language file lists its keys in order: then there is nothing to sort.
        const auto before = [](const Key& a, const Key& b) { return a.name < b.name; };
        if (!std::is_sorted(keys_.begin(), keys_.end(), before))
            std::stable_sort(keys_.begin(), keys_.end(), before);
    }

    // Position of the first entry of that name, if any.
    std::optional<std::size_t> find(const std::string& name) const {
        const std::string wanted = folded(name);
        const auto at =
            std::lower_bound(keys_.begin(), keys_.end(), wanted,
                             [](const Key& k, const std::string& n) { return k.name < n; });
        if (at == keys_.end() || at->name != wanted) return std::nullopt;
        return at->position;
    }

  private:
    struct Key {
        std::string name;
        std::size_t position;
    };
    std::vector<Key> keys_;
};

struct Section {
    std::string name;
    std::vector<Item> items;
    NameIndex byName;

    // The first item of that name, or null.
    const Item* find(const std::string& key) const {
        const auto at = byName.find(key);
        return at ? &items[*at] : nullptr;
    }
};

// Blanks are ASCII space, tab, vertical tab and form feed; bytes above 127
// are never blanks, whatever the locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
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

// The lines of the file: split at CR, LF or CR LF, each cut at a NUL byte
// and after its 255th character. The views point into `data`.
std::vector<std::string_view> splitLines(std::string_view data) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t end = std::min(data.find_first_of("\r\n", at), data.size());
        std::string_view line = data.substr(at, end - at);
        line = line.substr(0, std::min(line.find('\0'), kMaxLineLength));
        if (end < data.size() || !line.empty()) lines.push_back(line);
        at = end + 1;
        if (end + 1 < data.size() && data[end] == '\r' && data[end + 1] == '\n') ++at;
    }
    return lines;
}

// "<base> LineNNNN" gives base and NNNN; anything else nothing.
std::optional<std::pair<std::string_view, int>> continuationOf(std::string_view key) {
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
    const std::string_view base = trimmed(key.substr(0, tagAt));
    if (base.empty()) return std::nullopt;
    return std::make_pair(base, number);
}

// Runs of items "<key> Line0001", "<key> Line0002", ... become one item
// "<key>" where the run began. A run ends at the first item that does not
// carry the next number of the same key; an item out of sequence keeps its
// own name.
std::vector<Item> joinContinuations(std::vector<Item> items) {
    std::vector<Item> joined;
    joined.reserve(items.size());
    for (std::size_t i = 0; i < items.size();) {
        const auto first = continuationOf(items[i].key);
        if (!first || first->second != 1) {
            joined.push_back(std::move(items[i++]));
            continue;
        }
        Item item{std::string(first->first), std::move(items[i++].value)};
        for (int next = 2; i < items.size(); ++next, ++i) {
            const auto part = continuationOf(items[i].key);
            if (!part || part->second != next || !sameName(part->first, item.key)) break;
            item.value += items[i].value;
        }
        joined.push_back(std::move(item));
    }
    return joined;
}

std::vector<Section> parse(std::string_view data) {
    std::vector<Section> sections;
    for (const std::string_view raw : splitLines(data)) {
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos)
                sections.push_back(
                    Section{std::string(trimmed(line.substr(1, close - 1))), {}, {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (sections.empty() || equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        if (key.empty()) continue;
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        sections.back().items.push_back(Item{std::string(key), std::string(value)});
    }
    for (Section& section : sections) {
        section.items = joinContinuations(std::move(section.items));
        section.byName.build(section.items, &Item::key);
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

} // namespace ini_detail

using namespace ini_detail;

struct IniFile {
    std::vector<Section> sections;
    NameIndex byName;

    // The first section of that name, or null.
    const Section* section(const std::string& name) const {
        const auto at = byName.find(name);
        return at ? &sections[*at] : nullptr;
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
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxIniFileSize) return -1;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return -1;
    ini->sections =
        parse(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    ini->byName.build(ini->sections, &Section::name);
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
    const Item* wanted = found == nullptr ? nullptr : found->find(item);
    if (wanted == nullptr) return 0;
    text = decodeEscapes(wanted->value);
    return 1;
}
