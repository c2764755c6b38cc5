// The language file's ini rules, one small file per row.
#include "platform/inifile.h"
#include "tests/platform/io/io_test_files.h"

#include <QDir>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// One expected lookup. When text is set, Ini_GetStringCopy must return 1 and write exactly that
// text; when it is empty, the call must return 0 and leave the output string as it was.
struct Lookup {
    std::string section;
    std::string item;
    std::optional<std::string> text; // nothing: the item is not there
};

// One row of the table. The file is written byte for byte and read once. Sections are checked by
// position in file order, and itemCounts by name, including names that are not in the file (which
// must count 0). The lookups also hit items that are missing on purpose.
struct IniCase {
    const char* what;
    std::string file;
    std::vector<std::string> sections;                   // names in order
    std::vector<std::pair<std::string, int>> itemCounts; // by section name
    std::vector<Lookup> lookups;
};

// 300 characters, longer than a line may be: "0000=" takes 5 of the 255 characters kept, so the
// row expects 250 'a' back. longName has 120 characters, so "[ " + 120 + " ]" stays under 255 and
// is kept whole.
const std::string longValue(300, 'a');
const std::string longName(120, 'N');

// The file fields are std::string so a row can hold NUL bytes: literals with the s suffix keep
// everything past a "\0", where a plain const char* would end there.
const IniCase iniCases[] = {
    {"trimming and quotes",
     "[English]\n 0000 =  Hello  \n0001=\"  spaced  \"\n0002=\"\n0003=\"\"\n0004=\"open\n"
     "0005=close\"\n0006=\"a\"b\"\n0007=  \n",
     {"English"},
     {{"English", 8}},
     {{"English", "0000", "Hello"},
      {"English", "0001", "  spaced  "},
      {"English", "0002", "\""},
      {"English", "0003", ""},
      {"English", "0004", "\"open"},
      {"English", "0005", "close\""},
      {"English", "0006", "a\"b"},
      {"English", "0007", ""}}},
    {"comments, lines before the first section, lines without '='",
     "0000=before\n; [Hidden]\n[A]\n  ; 0001=commented\nno equals here\n= no key\n0000=a\n"
     "\t;x=y\n",
     {"A"},
     {{"A", 1}, {"Hidden", 0}},
     {{"A", "0000", "a"}, {"A", "0001", std::nullopt}, {"Hidden", "0001", std::nullopt}}},
    {"CR, LF and CRLF line ends",
     "[A]\r0000=cr\r\n0001=crlf\n0002=lf\r[B]\r\n0000=b",
     {"A", "B"},
     {{"A", 3}, {"B", 1}},
     {{"A", "0000", "cr"}, {"A", "0001", "crlf"}, {"A", "0002", "lf"}, {"B", "0000", "b"}}},
    {"continuation items joined in order",
     "[A]\n0005 Line0001=\"Hello, \"\n0005 Line0002=world\n0005 Line0003=!\n0006=next\n"
     "0007 Line0001=a\n0007 Line0003=c\n0008 Line0001=\\x4\n0008 Line0002=1B\n",
     {"A"},
     {{"A", 5}},
     {{"A", "0005", "Hello, world!"},
      {"A", "0005 Line0001", std::nullopt},
      {"A", "0006", "next"},
      {"A", "0007", "a"},
      {"A", "0007 Line0003", "c"},
      {"A", "0008", "AB"}}},
    {"escapes decoded on fetch",
     "[A]\n0000=one\\ntwo\n0001=\\x41\\x4a\\x4A\n0002=tab\\there\\r\n"
     "0003=\\\"q\\\" \\\\ \\z\n0004=end\\\n0005=\\x4g\n0006=\\x\n0007=\\x00z\n",
     {"A"},
     {{"A", 8}},
     {{"A", "0000", "one\ntwo"},
      {"A", "0001", "AJJ"},
      {"A", "0002", "tab\there\r"},
      {"A", "0003", "\"q\" \\ z"},
      {"A", "0004", "end\\"},
      {"A", "0005", "x4g"},
      {"A", "0006", "x"},
      {"A", "0007", "\0z"s}}},
    {"characters past the 255th ignored",
     "[A]\n0000=" + longValue + "\n[" + std::string(300, 'S') + "]\n0001=b\n" +
         std::string(260, ' ') + "0002=c\n",
     {"A"},
     {{"A", 2}},
     {{"A", "0000", std::string(250, 'a')}, {"A", "0001", "b"}, {"A", "0002", std::nullopt}}},
    {"NUL ends a line, 8-bit bytes kept",
     "[A]\n0000=ab\0cd\n0001=\xFF\xFE\x80 caf\xE9\n[\0B]\n0002=\xC3\xA9t\xC3\xA9\n"s,
     {"A"},
     {{"A", 3}},
     {{"A", "0000", "ab"},
      {"A", "0001", "\xFF\xFE\x80 caf\xE9"},
      {"A", "0002", "\xC3\xA9t\xC3\xA9"}}},
    {"item names without ASCII case, out of order, the first of a name found",
     "[A]\n0002=two\nKey=first\n0001=one\nkey=second\n\xE9t\xE9=8-bit\nKEY=third\n0000=zero\n"s,
     {"A"},
     {{"A", 7}},
     {{"A", "0000", "zero"},
      {"A", "0001", "one"},
      {"A", "0002", "two"},
      {"A", "0003", std::nullopt},
      {"A", "kEY", "first"},
      {"A", "ke", std::nullopt},
      {"A", "keys", std::nullopt},
      {"A", "\xE9T\xE9", "8-bit"},
      {"A", "\xC9t\xC9", std::nullopt}}},
    {"no sections at all", "0000=x\nplain text\n", {}, {{"", 0}}, {{"", "0000", std::nullopt}}},
    {"sections in file order, long names kept, names without case",
     "[Zeta]\n0000=z\n[alpha]\n[ " + longName + " ]\n0000=n\n[ZETA]\n0000=second\n[broken\n",
     {"Zeta", "alpha", longName, "ZETA"},
     {{"zeta", 1}, {"alpha", 0}, {longName, 1}},
     {{"zeta", "0000", "z"}, {longName, "0000", "n"}, {"alpha", "0000", std::nullopt}}},
    {"empty file", "", {}, {}, {}},
};

class IniFileTest : public ::testing::Test {
  protected:
    // QByteArray::fromStdString takes the string's size, so embedded NULs and 8-bit bytes reach
    // the file unchanged.
    QString pathFor(const std::string& content) {
        const QString path = dir_.filePath(QStringLiteral("language.ini"));
        io_test::writeFile(path, QByteArray::fromStdString(content));
        return path;
    }
    QTemporaryDir dir_;
};

// Each row reads into its own IniText, so no row sees sections left by another. An ASSERT here
// ends the whole test, since the section loop below relies on the count matching.
TEST_F(IniFileTest, ReadsTheLanguageFileRules) {
    for (const IniCase& c : iniCases) {
        SCOPED_TRACE(c.what);
        IniText ini = Ini_New(0);
        ASSERT_EQ(Ini_ReadFromFile(ini, pathFor(c.file).toStdString()), 0);

        ASSERT_EQ(Ini_NumberOfSections(ini), static_cast<int>(c.sections.size()));
        for (std::size_t i = 0; i < c.sections.size(); ++i) {
            std::string name;
            // Section numbers start at 1, and 1 means the name was written.
            EXPECT_EQ(Ini_NthSectionName(ini, static_cast<int>(i) + 1, name), 1);
            EXPECT_EQ(name, c.sections[i]);
        }
        for (const auto& [name, count] : c.itemCounts)
            EXPECT_EQ(Ini_NumberOfItems(ini, name), count) << name;
        for (const Lookup& lookup : c.lookups) {
            SCOPED_TRACE(lookup.section + " / " + lookup.item);
            // Preset so that a missed lookup can be told apart from one that found an empty value:
            // on a miss the string must still read "untouched", which value_or also yields as the
            // expected text.
            std::string text = "untouched";
            const int found = Ini_GetStringCopy(ini, lookup.section, lookup.item, text);
            EXPECT_EQ(found, lookup.text ? 1 : 0);
            EXPECT_EQ(text, lookup.text.value_or("untouched"));
        }
        Ini_Dispose(ini);
    }
}

// A failed read, whether of a missing file or of a directory, returns a negative value and keeps
// the contents of the last good read. Out-of-range queries return 0 and write nothing.
TEST_F(IniFileTest, MissingFileAndOutOfRangeQueriesLeaveOutputsAlone) {
    IniText ini = Ini_New(0);
    ASSERT_EQ(Ini_ReadFromFile(ini, pathFor("[Kept]\n0000=k\n").toStdString()), 0);
    EXPECT_LT(Ini_ReadFromFile(ini, dir_.filePath("missing.ini").toStdString()), 0);
    EXPECT_LT(Ini_ReadFromFile(ini, dir_.path().toStdString()), 0); // a directory
    EXPECT_EQ(Ini_NumberOfSections(ini), 1) << "a failed read keeps what was there";

    std::string name = "untouched";
    // With one section, valid numbers are only 1; 0, 2 and -1 all fall outside.
    EXPECT_EQ(Ini_NthSectionName(ini, 0, name), 0);
    EXPECT_EQ(Ini_NthSectionName(ini, 2, name), 0);
    EXPECT_EQ(Ini_NthSectionName(ini, -1, name), 0);
    EXPECT_EQ(name, "untouched");
    EXPECT_EQ(Ini_NumberOfItems(ini, "Other"), 0);

    // A new read replaces the old contents.
    ASSERT_EQ(Ini_ReadFromFile(ini, pathFor("[New]\n").toStdString()), 0);
    // Still one section, but now "New" rather than "Kept": the second good read replaced the
    // contents, it did not add to them.
    EXPECT_EQ(Ini_NumberOfSections(ini), 1);
    EXPECT_EQ(Ini_NthSectionName(ini, 1, name), 1);
    EXPECT_EQ(name, "New");
    Ini_Dispose(ini);
}

// Two sections of 574 items each (0 through 573), with CRLF line ends, spaces around '=' and
// quoted values. For k = 573 the line is `0573 = "Espanol 573"`; trimming and quote removal leave
// "Espanol 573".
TEST_F(IniFileTest, LargeLanguageFileKeepsEveryEntry) {
    // Two languages with every key the program uses, as the text table reads them.
    std::string file;
    for (const char* language : {"English", "Espanol"}) {
        file += "["s + language + "]\r\n";
        for (int k = 0; k <= 573; ++k)
            file += QStringLiteral("%1 = \"%2 %3\"\r\n")
                        .arg(k, 4, 10, QLatin1Char('0'))
                        .arg(QLatin1String(language))
                        .arg(k)
                        .toStdString();
    }
    IniText ini = Ini_New(0);
    ASSERT_EQ(Ini_ReadFromFile(ini, pathFor(file).toStdString()), 0);
    EXPECT_EQ(Ini_NumberOfItems(ini, "Espanol"), 574);
    std::string text;
    EXPECT_EQ(Ini_GetStringCopy(ini, "Espanol", "0573", text), 1);
    EXPECT_EQ(text, "Espanol 573");
    EXPECT_EQ(Ini_GetStringCopy(ini, "English", "0000", text), 1);
    EXPECT_EQ(text, "English 0");
    Ini_Dispose(ini);
}

// Every section and every item looked up once, in a file with ten thousand
// of each: lookups by name once scanned the file, so reading such a file
// whole took quadratic time (seconds for a language file of a few hundred
// kilobytes). The first of two names that differ in case still wins.
TEST_F(IniFileTest, ManySectionsAndItemsFindTheFirstOfEachName) {
    // n = 10000. Sections: Big, S0 to S9999, then s0, so n + 2 in all. Big holds K0 to K9999 plus
    // k0, so n + 1 items.
    constexpr int n = 10000;
    std::string file = "[Big]\n";
    for (int k = 0; k < n; ++k)
        file += "K" + std::to_string(k) + "=v" + std::to_string(k) + "\n";
    // Same name as K0 apart from case. It still counts as an item, but a lookup of "k0" must
    // return the first value, "v0", not "second".
    file += "k0=second\n";
    for (int k = 0; k < n; ++k)
        file += "[S" + std::to_string(k) + "]\n0000=" + std::to_string(k) + "\n";
    // s0 differs from S0 only in case. Lookups by name find S0, so S0 reports 1 item, and s0's own
    // 0001 is never found.
    file += "[s0]\n0000=second\n0001=x\n";

    IniText ini = Ini_New(0);
    ASSERT_EQ(Ini_ReadFromFile(ini, pathFor(file).toStdString()), 0);
    ASSERT_EQ(Ini_NumberOfSections(ini), n + 2);
    EXPECT_EQ(Ini_NumberOfItems(ini, "big"), n + 1);
    int wrong = 0;
    std::string text;
    for (int k = 0; k < n; ++k) {
        const std::string number = std::to_string(k);
        // Items are written "K…" but looked up as "k…", which tests matching without case. Each
        // failed check adds 1, since the bool converts to int.
        wrong += Ini_GetStringCopy(ini, "Big", "k" + number, text) != 1 || text != "v" + number;
        std::string name;
        // Section k + 2 is S{k} because Big is section 1. Its name is then used for the count and
        // the lookup, which checks that lookup by name reaches the right section.
        wrong += Ini_NthSectionName(ini, k + 2, name) != 1 || Ini_NumberOfItems(ini, name) != 1 ||
                 Ini_GetStringCopy(ini, name, "0000", text) != 1 || text != number;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Ini_NumberOfItems(ini, "S0"), 1);
    EXPECT_EQ(Ini_GetStringCopy(ini, "s0", "0001", text), 0);
    Ini_Dispose(ini);
}

} // namespace
