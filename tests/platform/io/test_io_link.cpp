// The program's one module loader, on modules of the tests' own: where it
// looks, which tables it takes, and that it tells why not once. Then the
// serial and TCP module that platform_io loads on first use: when it cannot
// be loaded, every operation fails as an opening that fails, the reason is
// told once on standard error, and nothing crashes; given back, it works.
#include "platform/io_link_loader.h"
#include "platform/module_loader.h"
#include "platform/open_failure.h"
#include "platform/registry.h"
#include "platform/rs232.h"
#include "platform/tcp.h"
#include "tests/platform/io/io_test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// One port number is used for the open and every later call, so they all refer to the same port.
constexpr int kPuertoModulo = 7;

// Standard error into a file while it lives.
class StderrToFile {
  public:
    // Flushes first so output already buffered goes to the old standard error. A duplicate of
    // descriptor 2 is saved before it is replaced. If the file cannot be opened, standard error is
    // left as it was.
    explicit StderrToFile(const QString& path) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
    }
    // Flushes before restoring so that everything written while capturing lands in the file, then
    // puts the saved descriptor back on 2.
    ~StderrToFile() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

  private:
    int saved_ = -1;
};

// The test modules' table (tests/platform/io/modulo_prueba.cpp).
struct TablaPrueba {
    // Laid out like Tabla in modulo_prueba.cpp, header first and then the function pointer, so the
    // Header pointer returned by load can be read as the whole table.
    platform::modules::Header header;
    int (*cuarenta_y_dos)();
};

// The name, version and description given here show up in the expected failure texts: "needs
// version 2" and "the test module is unavailable".
platform::modules::Module modulo(const char* fichero) {
    return {fichero, "plova.prueba", 2, "test module"};
}

// The lines standard error got while `hacer` ran.
template <typename F> QList<QByteArray> dicho(const QString& fichero, F hacer) {
    {
        const StderrToFile capture(fichero);
        hacer();
    }
    const QByteArray todo = io_test::readFile(fichero).trimmed();
    // trimmed drops the final newline. An empty capture gives an empty list, where splitting an
    // empty array would give one empty line.
    return todo.isEmpty() ? QList<QByteArray>{} : todo.split('\n');
}

TEST(ModuleLoader, TakesOnlyItsInterfaceAndVersionAndSaysWhyNotOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* fichero;
        const char* motivo; // empty: loaded
    } casos[] = {
        {"libmodulo_bueno.so", ""},
        {"libmodulo_version_1.so", "a test module of version 1, this program needs version 2"},
        {"libmodulo_otra.so", "not the test module (it is plova.otra)"},
        {"libmodulo_sin_entrada.so", "not a module of this program (no plova_module function)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fichero);
        const platform::modules::Module m = modulo(c.fichero);
        // The module files are taken from the folder named by MODULOS_PRUEBA.
        const std::string ruta = std::string(MODULOS_PRUEBA) + "/" + c.fichero;
        platform::modules::setPathOverride(m, ruta);
        const platform::modules::Header* primera = nullptr;
        const platform::modules::Header* segunda = nullptr;
        // Loading twice: the second call must return the same pointer, and standard error must get
        // at most one line for both, so a result or failure is remembered after the first attempt.
        const auto lineas = dicho(dir.filePath("stderr.txt"), [&] {
            primera = platform::modules::load(m);
            segunda = platform::modules::load(m);
        });
        EXPECT_EQ(primera, segunda);
        // An empty reason marks the one case expected to load.
        if (*c.motivo == '\0') {
            ASSERT_NE(primera, nullptr) << platform::modules::failure(m);
            EXPECT_EQ(reinterpret_cast<const TablaPrueba*>(primera)->cuarenta_y_dos(), 42);
            EXPECT_EQ(platform::modules::failure(m), "");
            EXPECT_TRUE(lineas.isEmpty());
        } else {
            EXPECT_EQ(primera, nullptr);
            // The failure text is the path, ": " and the reason. The standard error line adds the
            // program prefix and the module description in front of it.
            EXPECT_EQ(platform::modules::failure(m), ruta + ": " + c.motivo);
            ASSERT_EQ(lineas.size(), 1);
            EXPECT_EQ(lineas[0].toStdString(),
                      "plova: the test module is unavailable: " + ruta + ": " + c.motivo);
        }
        // Clears the override so the next case and later tests use the normal search.
        platform::modules::setPathOverride(m, "");
    }
}

// Beside the executable or in the package's module folder relative to it,
// and nowhere else: not in the working directory, not on the library path.
TEST(ModuleLoader, LooksBesideTheProgramAndInThePackagesFolderOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Exactly two folders: the executable's own, then one under ../lib/ that ends in /plova.
    const std::vector<std::string> carpetas = platform::modules::searchFolders();
    ASSERT_EQ(carpetas.size(), 2u);
    EXPECT_EQ(carpetas[0], QCoreApplication::applicationDirPath().toStdString());
    EXPECT_TRUE(carpetas[1].starts_with(
        QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath().toStdString() +
        "/lib/"))
        << carpetas[1];
    EXPECT_TRUE(carpetas[1].ends_with("/plova")) << carpetas[1];

    // A good module is copied into the temporary folder, which is then made the working directory
    // and put on LD_LIBRARY_PATH. Its load must still fail, which shows that neither place is
    // searched.
    const char* fichero = "libmodulo_paquete_prueba.so";
    const platform::modules::Module m = modulo(fichero);
    const QString bueno = QString(MODULOS_PRUEBA) + "/libmodulo_bueno.so";
    ASSERT_TRUE(QFile::copy(bueno, dir.filePath(fichero)));
    const QString anterior = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    qputenv("LD_LIBRARY_PATH", dir.path().toLocal8Bit());
    platform::modules::setPathOverride(m, "");
    const auto lineas =
        dicho(dir.filePath("stderr.txt"), [&] { EXPECT_EQ(platform::modules::load(m), nullptr); });
    // When no folder holds the file, the failure names both folders searched, in order.
    EXPECT_EQ(platform::modules::failure(m), std::string(fichero) + ": found neither in " +
                                                 carpetas[0] + " nor in " + carpetas[1]);
    EXPECT_EQ(lineas.size(), 1);
    QDir::setCurrent(anterior);
    qunsetenv("LD_LIBRARY_PATH");

    // Where the package puts it: made here for the test, then removed.
    QString creada; // the first folder of the path that was not there
    // Walks up from the package folder until a folder that exists, remembering the topmost missing
    // one. Only folders this test creates are removed afterwards; if all already exist, creada
    // stays empty and nothing is removed.
    for (QString d = QString::fromStdString(carpetas[1]); !QFileInfo::exists(d);
         d = QFileInfo(d).absolutePath())
        creada = d;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(carpetas[1])));
    const QString instalado = QString::fromStdString(carpetas[1]) + "/" + fichero;
    ASSERT_TRUE(QFile::copy(bueno, instalado));
    platform::modules::setPathOverride(m, "");
    const platform::modules::Header* tabla = platform::modules::load(m);
    // The installed copy is removed before the assertions, so a failing check does not leave it in
    // the package folder.
    QFile::remove(instalado);
    if (!creada.isEmpty()) QDir(creada).removeRecursively();
    ASSERT_NE(tabla, nullptr) << platform::modules::failure(m);
    EXPECT_EQ(reinterpret_cast<const TablaPrueba*>(tabla)->cuarenta_y_dos(), 42);
}

// Points the registry file into the temporary folder for each test. TearDown clears both the
// module path and the registry override, so later tests use the defaults.
class IoLinkModule : public ::testing::Test {
  protected:
    QTemporaryDir dir_;
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::setRegistryFileOverride(dir_.filePath("registry.reg").toStdString());
    }
    void TearDown() override {
        platform::setIoLinkModulePath("");
        platform::setRegistryFileOverride("");
    }
};

TEST_F(IoLinkModule, UnloadableModuleFailsEveryOperationAndSaysWhyOnce) {
    const QString notALibrary = dir_.filePath("not_a_library.so");
    io_test::writeFile(notALibrary, "plain text\n");
    for (const QString& path : {dir_.filePath("missing.so"), notALibrary}) {
        SCOPED_TRACE(path.toStdString());
        const QString said = dir_.filePath("stderr.txt");
        {
            const StderrToFile capture(said);
            // Set inside the capture, so the message from the first failed load goes to the file.
            platform::setIoLinkModulePath(path.toStdString());
            uint8_t byte = 0;
            unsigned handle = 0;
            // Two rounds: the second must fail the same way without printing again, and only one
            // line is expected in the file.
            for (int round = 0; round < 2; ++round) {
                // Fails as an opening failure even on /dev/null, because the module cannot be
                // loaded.
                EXPECT_EQ(OpenComConfig(kPuertoModulo, "/dev/null", 9600, 2, 8, 1, 512, 512),
                          RS232_CANNOT_OPEN);
                // Why, as a value too: the module, and what kept it from loading.
                const platform::OpenFailure why = platform::lastOpenFailure();
                EXPECT_EQ(why.kind, platform::OpenFailureKind::Unavailable);
                EXPECT_FALSE(why.systemText.empty());
                EXPECT_EQ(ComWrt(kPuertoModulo, &byte, 1), RS232_NOT_OPEN);
                EXPECT_EQ(ComRd(kPuertoModulo, &byte, 1), RS232_NOT_OPEN);
                EXPECT_EQ(SetComTime(kPuertoModulo, 1.0), RS232_NOT_OPEN);
                EXPECT_EQ(FlushInQ(kPuertoModulo), RS232_NOT_OPEN);
                EXPECT_EQ(FlushOutQ(kPuertoModulo), RS232_NOT_OPEN);
                EXPECT_EQ(CloseCom(kPuertoModulo), RS232_NOT_OPEN);
                // The TCP calls fail too: connecting reports a failed connect, other calls report
                // an invalid handle, and event processing does nothing.
                EXPECT_EQ(ConnectToTCPServer(&handle, 1, "127.0.0.1", nullptr, nullptr, 100),
                          TCP_CONNECT_FAILED);
                EXPECT_EQ(ClientTCPWrite(1, &byte, 1, 100), TCP_INVALID_HANDLE);
                EXPECT_EQ(ClientTCPRead(1, &byte, 1, 0), TCP_INVALID_HANDLE);
                EXPECT_EQ(DisconnectFromTCPServer(1), TCP_INVALID_HANDLE);
                EXPECT_EQ(ProcessTCPEvents(), 0);
            }
        }
        const QList<QByteArray> lines = io_test::readFile(said).trimmed().split('\n');
        ASSERT_EQ(lines.size(), 1) << io_test::readFile(said).toStdString();
        EXPECT_TRUE(lines[0].contains("unavailable")) << lines[0].toStdString();
    }

    // The module beside the test program, as the program loads it.
    platform::setIoLinkModulePath("");
    // openpty gives a real pseudo-terminal whose slave path lands in name. With the override
    // cleared, the module beside the test program is loaded, and opening and closing that terminal
    // must both return 0.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    EXPECT_EQ(OpenComConfig(kPuertoModulo, name, 9600, 2, 8, 1, 512, 512), 0);
    EXPECT_EQ(CloseCom(kPuertoModulo), 0);
    ::close(slave);
    ::close(master);
}

} // namespace
