// Whole files the operator saves: replaced the way the settings store is, so
// a save that fails leaves the old file and nothing beside it.
#include "platform/text_files.h"
#include "tests/platform/io/io_test_files.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

using io_test::readFile;
using io_test::writeFile;

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(WriteTextFileAtomically, ReplacesTheFileALinkLeadsToAndKeepsItsPermissions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath("real.json");
    const QString link = dir.filePath("chosen.json");
    writeFile(real, "old contents, longer than the new ones\n");
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(real, link));

    std::string why;
    ASSERT_EQ(WriteTextFileAtomically(link.toStdString(), "new\n", why), 0) << why;
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), "new\n");
    struct stat mode {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 07777, 0600u);
    EXPECT_EQ(entries(dir.path()), QStringList({"chosen.json", "real.json"}));
}

// A path that cannot take the file: a reason to show, and nothing left
// behind, whatever the step that failed.
TEST(WriteTextFileAtomically, AFailedSaveSaysWhyAndLeavesNothingBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    writeFile(dir.filePath("folder/inside.txt"), "kept");
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"in a missing folder", dir.filePath("no/such/dir/file.txt")},
        {"over a folder", dir.filePath("folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(WriteTextFileAtomically(c.path.toStdString(), "text", why), -1);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(entries(dir.path()), QStringList({"folder"}));
        EXPECT_EQ(readFile(dir.filePath("folder/inside.txt")), "kept");
    }
}

} // namespace
