// The settings store: typed reads, writes that keep everything else, and
// files that cannot be trusted.
#include "platform/registry.h"
#include "tests/platform/io/io_test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdint>
#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

using io_test::readFile;
using io_test::writeFile;

// Key paths are written without the root: reads and writes add it through WT_KEY_HKLM, and the
// file's section headers spell the root as HKEY_LOCAL_MACHINE, as kStoredByHand shows.
const std::string kRemember = "SOFTWARE\\PLOVA JOR v 1.0.0\\Remember";
const std::string kLanguage = "SOFTWARE\\PLOVA JOR v 1.0.0\\Language";

// A hand-written store that holds each data form the reads must take: quoted text, a dword, hex
// lists of five, one and zero bytes, a text with an escaped backslash and quote, a hex(1) text
// with no stored zero, and a hex(2) value that string reads must refuse.
const QByteArray kStoredByHand = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\PLOVA JOR v 1.0.0\Remember]
"Port"="3"
"Bdrate"=dword:00002580
"Five"=hex:01,02,03,04,05
"One"=hex:07
"None"=hex:
"Path"="C:\\dir \"x\""
"Unzeroed"=hex(1):41,42
"Expand"=hex(2):41,00

[HKEY_LOCAL_MACHINE\SOFTWARE\PLOVA JOR v 1.0.0\Language]
"Language"="2"
)";

// Each test gets its own temporary directory and points the store at registry.reg inside it, so no
// test sees another's file.
class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An ASSERT in SetUp ends the test before any call could reach the default store location.
        ASSERT_TRUE(dir_.isValid());
        // The override stays in force until TearDown, so every read and write in a test goes to
        // file_.
        platform::setRegistryFileOverride(file_.toStdString());
    }
    // An empty override restores the default placement, which RegistryPlacement relies on, since
    // it runs without this fixture.
    void TearDown() override { platform::setRegistryFileOverride(""); }

    QTemporaryDir dir_;
    // Members initialise in declaration order, so dir_ exists before file_ asks it for a path;
    // declaring file_ first would call filePath on an unbuilt directory.
    const QString file_ = dir_.filePath(QStringLiteral("registry.reg"));
};

// Integer reads take up to four stored bytes, low byte first, whatever the stored type: text "3"
// gives '3' and its zero, so 0x33 = 51; five bytes 01..05 keep only the first four, 0x04030201;
// one byte 07 gives 7. Key and value names match without regard to case or outer backslashes, and
// a key's values are not found through a deeper or shallower path.
TEST_F(RegistryTest, IntegerReadsTakeTheStoredBytes) {
    writeFile(file_, kStoredByHand);
    struct Row {
        std::string key;
        std::string name;
        int result;
        unsigned value;
    } const rows[] = {
        {kRemember, "Port", 0, 51},         // REG_SZ "3": '3', 0
        {kLanguage, "Language", 0, 50},     // REG_SZ "2"
        {kRemember, "Bdrate", 0, 9600},     // REG_DWORD
        {kRemember, "Five", 0, 0x04030201}, // only four bytes taken
        {kRemember, "One", 0, 7},           // missing bytes are 0
        {kRemember, "None", 0, 0},
        {"software\\plova jor v 1.0.0\\REMEMBER", "port", 0, 51}, // no case
        {"\\" + kRemember + "\\", "Port", 0, 51},                 // outer backslashes
        {kRemember, "Missing", WT_REG_NOT_FOUND, 0xDEADBEEF},
        {kRemember + "\\Deeper", "Port", WT_REG_NOT_FOUND, 0xDEADBEEF},
        {"SOFTWARE", "Port", WT_REG_NOT_FOUND, 0xDEADBEEF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key + " / " + row.name);
        // The sentinel shows whether a failing read left the output alone; every NOT_FOUND row
        // expects it back unchanged.
        unsigned value = 0xDEADBEEF;
        EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, row.key, row.name, &value, 1), row.result);
        EXPECT_EQ(value, row.value);
    }
    unsigned value = 0xDEADBEEF;
    // An unknown root handle reads as not found, while the same handle on a write is a bad
    // argument (see RejectedWritesLeaveTheFileAlone).
    EXPECT_EQ(WT_RegReadULong(0x12345, kRemember, "Port", &value, 1), WT_REG_NOT_FOUND);
    EXPECT_EQ(value, 0xDEADBEEF);
    // A null output pointer is refused with its own code rather than treated as a missing value.
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Port", nullptr, 1), WT_REG_BAD_ARGUMENT);
}

// The reported size counts the terminating zero: "3" gives 2, and the ten characters of the path
// give 11. A buffer of 2 holds "3" and its zero exactly, while 10 is one short for the path, so
// the read fails with text and size untouched. Dword, binary and hex(2) values are refused for
// string reads.
TEST_F(RegistryTest, StringReadsOnlyForAFittingTextValue) {
    writeFile(file_, kStoredByHand);
    struct Row {
        std::string name;
        int bufferSize;
        int result;
        std::optional<std::string> text; // nothing: left as it was
        int size;
    } const rows[] = {
        {"Port", 300, 0, "3", 2},
        {"Path", 300, 0, "C:\\dir \"x\"", 11},
        {"Port", 2, 0, "3", 2}, // text and zero fill the buffer exactly
        {"Path", 10, WT_REG_TOO_LARGE, std::nullopt, -7},
        {"Port", 0, WT_REG_TOO_LARGE, std::nullopt, -7},
        {"Unzeroed", 300, 0, "AB", 3}, // no stored zero: the text ends with the bytes
        {"Bdrate", 300, WT_REG_WRONG_TYPE, std::nullopt, -7},
        {"Five", 300, WT_REG_WRONG_TYPE, std::nullopt, -7},
        {"Expand", 300, WT_REG_WRONG_TYPE, std::nullopt, -7},
        {"Missing", 300, WT_REG_NOT_FOUND, std::nullopt, -7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + " in " + std::to_string(row.bufferSize));
        // Sentinels for text and size, so each row can show what a failed read left unchanged.
        std::string text = "as it was";
        int size = -7;
        EXPECT_EQ(WT_RegReadString(WT_KEY_HKLM, kRemember, row.name, text, row.bufferSize, &size),
                  row.result);
        // Rows with no text expect the sentinel, meaning the read wrote nothing into the string.
        EXPECT_EQ(text, row.text.value_or("as it was"));
        EXPECT_EQ(size, row.size);
    }
}

// Writes start with no file at all. Writing "PORT" replaces "Port", since names match without
// case, and the file keeps the first spelling; 99 is stored as dword 00000063.
TEST_F(RegistryTest, WritesRoundTripAndLeaveAStandardFile) {
    EXPECT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Port", 3, 1), 0);
    EXPECT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Bdrate", 9600, 1), 0);
    EXPECT_EQ(WT_RegWriteString(WT_KEY_HKLM, kLanguage, "Language", "2"), 0);
    EXPECT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "PORT", 99, 1), 0); // same value

    unsigned value = 0;
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Port", &value, 1), 0);
    EXPECT_EQ(value, 99u);
    // Language was written as text "2", so the integer read takes '2' and its zero: 0x32 = 50.
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kLanguage, "Language", &value, 1), 0);
    EXPECT_EQ(value, 50u);
    // The exact bytes pin the layout: the standard header, keys and values in the order first
    // written, a blank line between keys, dwords as eight hex digits, and plain text quoted.
    EXPECT_EQ(readFile(file_), QByteArray(R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\PLOVA JOR v 1.0.0\Remember]
"Port"=dword:00000063
"Bdrate"=dword:00002580

[HKEY_LOCAL_MACHINE\SOFTWARE\PLOVA JOR v 1.0.0\Language]
"Language"="2"
)"));

    // Texts and numbers that the quoted and dword forms cannot carry as such.
    const std::string texts[] = {"",
                                 "C:\\dir \"quoted\"",
                                 "two\nlines\ttab",
                                 "\xC3\xA9t\xC3\xA9",
                                 "\xFF\x80 raw",
                                 "[not a key]",
                                 std::string(1000, 'w')};
    // Each text must come back whole, even empty, with a newline and tab, non-UTF-8 bytes or a
    // bracket that looks like a key line, and its size is always its length plus one; the empty
    // text reports 1.
    for (const std::string& written : texts) {
        SCOPED_TRACE(written);
        ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, kLanguage, "Text", written), 0);
        std::string text;
        int size = 0;
        EXPECT_EQ(WT_RegReadString(WT_KEY_HKLM, kLanguage, "Text", text, 2000, &size), 0);
        EXPECT_EQ(text, written);
        EXPECT_EQ(size, static_cast<int>(written.size()) + 1);
    }
    // The extremes and the top bit check that a dword keeps all 32 bits with no sign change.
    for (const unsigned written : {0u, 1u, 0xFFFFFFFFu, 0x80000000u}) {
        ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Number", written, 1), 0);
        EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Number", &value, 1), 0);
        EXPECT_EQ(value, written);
    }
    // A write changes the type: the dword becomes text.
    ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, kRemember, "Number", "7"), 0);
    // The integer read now takes the text's bytes: '7' then zero gives 0x37 = 55.
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Number", &value, 1), 0);
    EXPECT_EQ(value, 55u);
}

// A write rereads the file rather than trusting what it read before, so a value added by another
// process survives, and every value it did not touch, in any stored form, is written back
// unchanged.
TEST_F(RegistryTest, EveryWriteRereadsTheFileAndKeepsOtherValues) {
    writeFile(file_, kStoredByHand);
    ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Port", 4, 1), 0);

    // Another program instance adds a value between two writes.
    QByteArray text = readFile(file_);
    // The added key is appended after whatever the first write produced, as another process would
    // do it.
    text.append("\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"Added\"=dword:00000005\n");
    writeFile(file_, text);
    ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, "SOFTWARE\\New\\Key", "Made", "yes"), 0);

    unsigned value = 0;
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, "SOFTWARE\\Other", "Added", &value, 1), 0);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Port", &value, 1), 0);
    EXPECT_EQ(value, 4u);
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Five", &value, 1), 0);
    EXPECT_EQ(value, 0x04030201u);
    std::string path;
    EXPECT_EQ(WT_RegReadString(WT_KEY_HKLM, kRemember, "Path", path, 300, nullptr), 0);
    EXPECT_EQ(path, "C:\\dir \"x\"");
    EXPECT_EQ(WT_RegReadString(WT_KEY_HKLM, kRemember, "Unzeroed", path, 300, nullptr), 0);
    EXPECT_EQ(path, "AB");
    EXPECT_EQ(WT_RegReadString(WT_KEY_HKLM, "SOFTWARE\\New\\Key", "Made", path, 300, nullptr), 0);
    EXPECT_EQ(path, "yes");
    // No .bad copy: the edited file still parsed, so nothing was judged untrusted.
    EXPECT_FALSE(QFileInfo::exists(file_ + ".bad"));
    // Nothing is left behind by the atomic replacement but the (empty) lock file.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
              (QStringList{"registry.reg", "registry.reg.lock"}));
}

// Files the operator keeps beside the store, whatever their names, come
// through every write byte for byte; among them names of the form
// "<store>.XXXXXX" that Qt's own atomic writer would give its temporary.
TEST_F(RegistryTest, FilesBesideTheStoreThatItDidNotMakeAreLeftAlone) {
    // The names include the store name followed by six characters and a name ending in a dash, so
    // a write that cleans up its own leftover files by name pattern alone would remove them.
    const char* const names[] = {"registry.reg.backup", "registry.reg.old001",
                                 "registry.reg.AbC123", "registry.reg.bak",
                                 "registry.reg.lock.x", "registry.reg.plova-new-"};
    for (const char* name : names)
        writeFile(dir_.filePath(name), QByteArray("kept: ") + name);
    writeFile(file_, kStoredByHand);
    // Two writes, one to each key, so both the dword and the text write paths pass the files
    // beside the store.
    ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Port", 4, 1), 0);
    ASSERT_EQ(WT_RegWriteString(WT_KEY_HKLM, kLanguage, "Language", "1"), 0);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readFile(dir_.filePath(name)), QByteArray("kept: ") + name);
    }
    unsigned value = 0;
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Port", &value, 1), 0);
    EXPECT_EQ(value, 4u);
}

// A store that is a symbolic link (to a folder the operator backs up, say)
// stays one: the file it leads to is replaced, with its permissions.
TEST_F(RegistryTest, AStoreReachedThroughALinkStaysLinked) {
    // The real store sits in a subfolder and file_ becomes a symbolic link to it.
    const QString real = dir_.filePath("kept/registry.reg");
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("kept")));
    writeFile(real, kStoredByHand);
    // Owner-only permissions on the target, which the replacement must carry over (checked at the
    // end).
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(real, file_));
    ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Port", 4, 1), 0);
    // The link itself must not be replaced by a regular file.
    EXPECT_TRUE(QFileInfo(file_).isSymLink());
    EXPECT_TRUE(readFile(real).contains("\"Port\"=dword:00000004"));
    struct stat mode {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &mode), 0);
    // Only the permission bits are compared; 0600 is the owner read and write set above.
    EXPECT_EQ(mode.st_mode & 07777, 0600u);
}

TEST_F(RegistryTest, AWriteKeepsKeysWhateverBytesTheirNamesHold) {
    // A key read from the file is written back byte for byte: cut at its NUL,
    // it would have become another key (here, merged into the key before it).
    constexpr char kStored[] = "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\x]\n\"A\"=dword:00000001\n\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\x\0y]\n\"A\"=dword:00000002\n";
    // The explicit length drops only the literal's final zero and keeps the one inside the second
    // key name, which a plain char pointer would stop at.
    const QByteArray stored(kStored, sizeof kStored - 1);
    writeFile(file_, stored);
    ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Port", 4, 1), 0);
    // The stored text must survive as a prefix, the NUL key included; the new Remember key follows
    // it.
    EXPECT_TRUE(readFile(file_).startsWith(stored));
    unsigned value = 0;
    // SOFTWARE\x still reads 1: the key with a NUL in its name stayed separate instead of merging
    // into it.
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, "SOFTWARE\\x", "A", &value, 1), 0);
    EXPECT_EQ(value, 1u);
}

// Each write is refused before the file is touched: an unknown root, a newline in a value name, a
// key name that would close one section and open another, and an empty path segment from a doubled
// backslash.
TEST_F(RegistryTest, RejectedWritesLeaveTheFileAlone) {
    writeFile(file_, kStoredByHand);
    EXPECT_EQ(WT_RegWriteULong(0x12345, kRemember, "Port", 1, 1), WT_REG_BAD_ARGUMENT);
    EXPECT_EQ(WT_RegWriteString(WT_KEY_HKLM, kRemember, "Line\nBreak", "x"), WT_REG_BAD_ARGUMENT);
    EXPECT_EQ(WT_RegWriteString(WT_KEY_HKLM, "SOFTWARE\\A]\n[B", "Name", "x"), WT_REG_BAD_ARGUMENT);
    EXPECT_EQ(WT_RegWriteString(WT_KEY_HKLM, "SOFTWARE\\\\Empty", "Name", "x"),
              WT_REG_BAD_ARGUMENT);
    // Byte-for-byte equality shows no rejected write rewrote or reformatted the file.
    EXPECT_EQ(readFile(file_), kStoredByHand);
}

TEST_F(RegistryTest, ReadsExportsInOtherSpellings) {
    // CRLF, UTF-16 with BOM, comments, a hex list over several lines, the
    // default value, and the older header.
    const QString exported =
        QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n; exported\r\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ports]\r\n@=\"default\"\r\n"
                       "\"COM1\"=\"/dev/pts/9\"\r\n\"Bytes\"=hex:01,02,\\\r\n  03,04\r\n");
    // The FF FE mark announces little-endian UTF-16.
    QByteArray utf16("\xFF\xFE", 2);
    // The QString's UTF-16 code units are copied raw, two bytes each, in host byte order.
    utf16.append(reinterpret_cast<const char*>(exported.utf16()), exported.size() * 2);
    writeFile(file_, utf16);
    std::string text;
    EXPECT_EQ(WT_RegReadString(WT_KEY_HKLM, "SOFTWARE\\Ports", "COM1", text, 300, nullptr), 0);
    EXPECT_EQ(text, "/dev/pts/9");
    // An empty value name reads the @ default value.
    EXPECT_EQ(WT_RegReadString(WT_KEY_HKLM, "SOFTWARE\\Ports", "", text, 300, nullptr), 0);
    EXPECT_EQ(text, "default");
    unsigned value = 0;
    // The hex list continued with a backslash over two lines yields four bytes, taken low byte
    // first.
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, "SOFTWARE\\Ports", "Bytes", &value, 1), 0);
    EXPECT_EQ(value, 0x04030201u);

    // The older REGEDIT4 header is accepted, and so is a dword with one digit; nine digits make
    // the file untrusted in the next test.
    writeFile(file_, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n\"V\"=dword:1\n");
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, "SOFTWARE\\Old", "V", &value, 1), 0);
    EXPECT_EQ(value, 1u);
}

// A file that does not parse as a whole reads as an empty store, with outputs untouched. The first
// write renames it to .bad byte for byte and starts a store holding only the new value, so Port
// from the bad file is gone afterwards.
TEST_F(RegistryTest, UntrustedFileReadsEmptyAndIsKeptAsideOnWrite) {
    const QByteArray header = "Windows Registry Editor Version 5.00\n\n";
    const QByteArray key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\PLOVA JOR v 1.0.0\\Remember]\n";
    struct Row {
        const char* what;
        QByteArray contents;
    } const rows[] = {
        {"garbage text", "this is not a settings store\n\"Port\"=dword:00000003\n"},
        {"no header", key + "\"Port\"=dword:00000003\n"},
        {"cut inside a text", header + key + "\"Port\"=dword:00000003\n\"Language\"=\"2"},
        {"cut inside a value word", header + key + "\"Port\"=dword:00000003\n\"Bdrate\"=dwo"},
        {"cut inside a hex list", header + key + "\"Port\"=dword:00000003\n\"B\"=hex:01,\\\n"},
        {"binary junk", QByteArray("\x00\x01\xFF\xFE\x00\x80", 6)},
        {"a garbage line among good ones", header + key + "\"Port\"=dword:00000003\n%%%\n"},
        {"value before any key", header + "\"Port\"=dword:00000003\n" + key},
        {"dword too long", header + key + "\"Port\"=dword:000000003\n"},
        {"unknown data form", header + key + "\"Port\"=qword:3\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both files are removed so each row starts clean; a .bad left from the previous row would
        // send this row's copy to .bad2 instead.
        QFile::remove(file_);
        QFile::remove(file_ + ".bad");
        writeFile(file_, row.contents);

        unsigned value = 0xDEADBEEF;
        EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Port", &value, 1), WT_REG_NOT_FOUND);
        EXPECT_EQ(value, 0xDEADBEEF);

        ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Bdrate", 4800, 1), 0);
        EXPECT_EQ(readFile(file_ + ".bad"), row.contents) << "kept aside byte for byte";
        EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Bdrate", &value, 1), 0);
        EXPECT_EQ(value, 4800u);
        EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Port", &value, 1), WT_REG_NOT_FOUND);
    }
}

// A second bad file must not replace the first copy: it goes to .bad2.
TEST_F(RegistryTest, EarlierKeptFilesAreNotOverwritten) {
    writeFile(file_, "first bad file");
    ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Port", 1, 1), 0);
    writeFile(file_, "second bad file");
    ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Port", 2, 1), 0);
    EXPECT_EQ(readFile(file_ + ".bad"), "first bad file");
    EXPECT_EQ(readFile(file_ + ".bad2"), "second bad file");
}

// A directory at the store path reads as not found, and the first write moves the whole directory
// aside to .bad, its contents included, then creates a fresh store file.
TEST_F(RegistryTest, UnreadableStoreReadsEmptyAndIsKeptAside) {
    // A directory where the file should be cannot be read, even by root.
    ASSERT_TRUE(QDir().mkpath(file_ + "/inside"));
    unsigned value = 0xDEADBEEF;
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Port", &value, 1), WT_REG_NOT_FOUND);
    EXPECT_EQ(value, 0xDEADBEEF);
    ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Port", 3, 1), 0);
    EXPECT_TRUE(QFileInfo(file_ + ".bad/inside").isDir());
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Port", &value, 1), 0);
    EXPECT_EQ(value, 3u);
}

// Empty or whitespace-only content is an empty store, not an untrusted one, so no .bad copy is
// made. The second pass rewrites the file blank, replacing the store the first pass wrote.
TEST_F(RegistryTest, EmptyOrBlankFileIsAnEmptyStore) {
    for (const QByteArray& contents : {QByteArray(), QByteArray("\n \r\n\t\n")}) {
        writeFile(file_, contents);
        unsigned value = 0;
        EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, kRemember, "Port", &value, 1), WT_REG_NOT_FOUND);
        ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Port", 1, 1), 0);
        EXPECT_FALSE(QFileInfo::exists(file_ + ".bad"));
    }
}

// Loading and saving take work in proportion to the size of the store: no
// lookup walks every value, and no write re-reads the file per value. A
// store of 8,000 values (half of them in one key, the rest in keys of ten)
// is read and written through every operation.
TEST_F(RegistryTest, WorkGrowsInProportionToTheStore) {
    // Half the values in one wide key; the other half in narrow keys of ten, so a lookup in a big
    // key and one among many keys are both measured.
    constexpr int kValues = 8000;
    QByteArray text =
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wide]\n";
    for (int v = 0; v < kValues / 2; ++v)
        text += "\"Value" + QByteArray::number(v) + "\"=dword:00000001\n";
    for (int v = 0; v < kValues / 2; ++v) {
        if (v % 10 == 0)
            text += "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Narrow\\K" + QByteArray::number(v) + "]\n";
        text += "\"Value" + QByteArray::number(v) + "\"=\"text\"\n";
    }
    writeFile(file_, text);
    // For this text: 3 header lines, 4000 wide values, 400 narrow keys of 2 lines each and 4000
    // narrow values, 8,803 in all, so each operation may cost at most 26,409 units.
    const auto lines = static_cast<std::uint64_t>(text.count('\n'));

    struct Row {
        const char* what;
        std::function<int()> operation;
    } const rows[] = {
        {"read the last value of the wide key",
         [] {
             unsigned value = 0;
             // value3999 is the last value of the wide key, spelled in lower case to check the
             // case-blind match.
             return WT_RegReadULong(WT_KEY_HKLM, "SOFTWARE\\Wide", "value3999", &value, 1);
         }},
        {"read a missing value",
         [] {
             std::string value;
             // A missing value in the last narrow key counts as success here only if it reports
             // NOT_FOUND.
             return WT_RegReadString(WT_KEY_HKLM, "SOFTWARE\\Narrow\\K3990", "None", value, 300,
                                     nullptr) == WT_REG_NOT_FOUND
                        ? 0
                        : -1;
         }},
        {"replace a value",
         [] { return WT_RegWriteULong(WT_KEY_HKLM, "SOFTWARE\\Wide", "Value2000", 2, 1); }},
        {"add a value to a new key",
         [] { return WT_RegWriteString(WT_KEY_HKLM, "SOFTWARE\\New", "Value", "x"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The work counter is cumulative across calls, so each operation is measured by its
        // difference.
        const std::uint64_t before = platform::registryWorkDone();
        ASSERT_EQ(row.operation(), 0);
        // A read parses each line once; a write also writes each value once.
        EXPECT_LE(platform::registryWorkDone() - before, 3 * lines);
    }
    unsigned value = 0;
    // The replacement in the third row was stored: Value2000 now reads 2.
    EXPECT_EQ(WT_RegReadULong(WT_KEY_HKLM, "SOFTWARE\\Wide", "Value2000", &value, 1), 0);
    EXPECT_EQ(value, 2u);
}

TEST(RegistryPlacement, FollowsTheConfigurationDirectory) {
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // The store location follows XDG_CONFIG_HOME, set to a temporary folder so the test never
    // touches the real configuration.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    platform::setRegistryFileOverride("");

    // The store lives in a plova folder under the configuration directory; the write below must
    // create that folder.
    const QString expected = config.path() + "/plova/registry.reg";
    EXPECT_EQ(platform::registryFile(), expected.toStdString());
    ASSERT_EQ(WT_RegWriteULong(WT_KEY_HKLM, kRemember, "Port", 5, 1), 0);
    EXPECT_TRUE(readFile(expected).contains("\"Port\"=dword:00000005"));

    // Puts back the environment value saved at the start.
    qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
