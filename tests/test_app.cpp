// What the program entry settles before and around the game: the command line, the choice of
// windowing platform, and how the desktop knows the running game.
#include "app/command_line.h"
#include "app/identity.h"
#include "game_fixture.h"
#include "jogak_resources.h"
#include "toolkit/application.h"

#include <QGuiApplication>
#include <QtTest>
#include <vector>

using namespace testing;

// Feeds made-up argument lists and display variables to the command line and platform readers,
// then checks the application's identity, its icon and the title of the main window. Rows that
// carry arguments go through Arguments, which gives them the count and pointer array of a real
// argv; std::string results become QString before they are compared. The declaration here lets
// CommandLineRequest travel through a test table, so it has to stand before the test class that
// uses it in a column. Only the last test opens the game windows.
Q_DECLARE_METATYPE(CommandLineRequest)

namespace {

// argv as main() gets it: the program's name, then the arguments.
class Arguments {
public:
    // Copies each argument as UTF-8, so the list passed in may be a temporary. The pointers borrow
    // from storage_ and hold only while this object lives. For {"--help"} the array is "jogak",
    // "--help", null.
    explicit Arguments(const QStringList& arguments)
    {
        storage_.push_back("jogak");
        for (const QString& argument : arguments) storage_.push_back(argument.toUtf8());
        for (const QByteArray& argument : storage_) pointers_.push_back(argument.constData());
        pointers_.push_back(nullptr);
    }
    // Leaves out the closing null, as argc does: with no arguments it is 1, for the program's
    // name.
    int Count() const { return static_cast<int>(storage_.size()); }
    const char* const* Values() const { return pointers_.data(); }

private:
    std::vector<QByteArray> storage_;
    std::vector<const char*> pointers_;
};

// A null QByteArray stands for an unset variable, an empty one for a variable set to "".
const char* Variable(const QByteArray& value) { return value.isNull() ? nullptr : value.constData(); }

}  // namespace

// QtTest runs the slots in the order they are declared, in one process, so application-wide
// settings made by one test stay in force for those after it.
class AppTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls readsCommandLine once for each row here. QFETCH finds a column by its name and
    // needs the same type as addColumn gave it, so the two functions must change together.
    void readsCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLineRequest>("request");
        QTest::newRow("no argument") << QStringList{} << CommandLineRequest::Play;
        QTest::newRow("--version") << QStringList{"--version"} << CommandLineRequest::Version;
        QTest::newRow("--help") << QStringList{"--help"} << CommandLineRequest::Help;
        QTest::newRow("-h") << QStringList{"-h"} << CommandLineRequest::Help;
        QTest::newRow("after Qt's options")
            << QStringList{"-platform", "offscreen", "--version"} << CommandLineRequest::Version;
        QTest::newRow("the first of the two wins") << QStringList{"--version", "--help"} << CommandLineRequest::Version;
        QTest::newRow("unknown arguments are ignored")
            << QStringList{"picture.bmp", "--verbose", "-x"} << CommandLineRequest::Play;
        // Four near misses share one row: taking any of them for a request, by prefix or by a
        // loose count of dashes, fails it.
        QTest::newRow("a near miss is no request")
            << QStringList{"--versions", "-help", "--h", "-version"} << CommandLineRequest::Play;
        QTest::newRow("an empty argument") << QStringList{""} << CommandLineRequest::Play;
    }
    void readsCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLineRequest, request);
        const Arguments argv(arguments);
        QCOMPARE(ReadCommandLine(argv.Count(), argv.Values()), request);
    }

    void findsThePictureToOpen_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("picture");
        // An empty string as the result means that no picture was named.
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("one") << QStringList{"photo.bmp"} << "photo.bmp";
        QTest::newRow("the first of several") << QStringList{"a.bmp", "b.bmp"} << "a.bmp";
        // An unknown option takes no value, so the word after it still counts as the picture.
        QTest::newRow("after an option") << QStringList{"--verbose", "a b.bmp"} << "a b.bmp";
        QTest::newRow("options are no files") << QStringList{"-x", "--y"} << "";
        QTest::newRow("an empty argument is none") << QStringList{"", "a.bmp"} << "a.bmp";
        QTest::newRow("after --, a name that looks like an option") << QStringList{"--", "-odd.bmp"} << "-odd.bmp";
        // Only the first -- ends the options; what follows is taken as it stands, even another --.
        QTest::newRow("a second -- is a name") << QStringList{"--", "--"} << "--";
        QTest::newRow("--help after -- is a name") << QStringList{"--", "--help"} << "--help";
    }
    void findsThePictureToOpen()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, picture);
        const Arguments argv(arguments);
        QCOMPARE(QString::fromStdString(PictureArgument(argv.Count(), argv.Values())), picture);
    }

    void namesAfterTheEndOfOptionsAreNoRequest()
    {
        // The counterpart of the picture row "--help after -- is a name": both readers must stop
        // looking for options at the same place, or one argument would be a file to one and a
        // request to the other.
        const Arguments argv(QStringList{"--", "--help", "--version"});
        QCOMPARE(ReadCommandLine(argv.Count(), argv.Values()), CommandLineRequest::Play);
    }

    void versionAndHelpTexts()
    {
        const QString version = QStringLiteral(JOGAK_EXPECTED_VERSION);
        QCOMPARE(QString::fromStdString(VersionText()), QStringLiteral("jogak %1\n").arg(version));
        const QString help = QString::fromStdString(HelpText());
        QVERIFY(help.startsWith(QStringLiteral("Usage: jogak ")));
        // The text ends its own last line, as the version text does.
        QVERIFY(help.endsWith(QLatin1Char('\n')));
        for (const char* option : {"--help", "--version"}) QVERIFY2(help.contains(QLatin1String(option)), option);
        // The board's letter keys, which no menu shows.
        for (const char* key : {" H\n", " U ", " R\n"}) QVERIFY2(help.contains(QLatin1String(key)), key);
    }

    void choosesPlatform_data()
    {
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("chosen");
        // A default QByteArray is null and one made from "" is not; Variable turns the first into
        // a null pointer and the second into an empty string.
        const QByteArray unset;
        const QByteArray empty("");
        const QByteArray wayland("wayland-0");
        const QByteArray x(":0");
        // The expected value is the platform the program names itself; an empty one leaves the
        // choice to Qt.
        QTest::newRow("Wayland and X: X") << wayland << x << unset << QStringList{} << "xcb";
        QTest::newRow("Wayland alone: Wayland") << wayland << unset << unset << QStringList{} << "wayland";
        QTest::newRow("X alone: left to Qt") << unset << x << unset << QStringList{} << "";
        QTest::newRow("no display: left to Qt") << unset << unset << unset << QStringList{} << "";
        QTest::newRow("empty WAYLAND_DISPLAY is unset") << empty << x << unset << QStringList{} << "";
        QTest::newRow("empty DISPLAY is unset") << wayland << empty << unset << QStringList{} << "wayland";
        // With both displays set the first row gives xcb; an explicit choice turns that into an
        // empty result. The QByteArray is spelled out because QtTest stores a bare literal as a
        // QString, which does not fit this column.
        QTest::newRow("QT_QPA_PLATFORM is kept") << wayland << x << QByteArray("wayland") << QStringList{} << "";
        QTest::newRow("QT_QPA_PLATFORM kept under Wayland alone")
            << wayland << unset << QByteArray("offscreen") << QStringList{} << "";
        QTest::newRow("empty QT_QPA_PLATFORM is no choice") << wayland << x << empty << QStringList{} << "xcb";
        QTest::newRow("-platform is kept") << wayland << x << unset << QStringList{"-platform", "wayland"} << "";
        QTest::newRow("--platform is kept")
            << wayland << x << unset << QStringList{"picture.bmp", "--platform", "wayland"} << "";
        // No name follows the option, so the displays decide again and the result is xcb.
        QTest::newRow("-platform with no name is no choice")
            << wayland << x << unset << QStringList{"-platform"} << "xcb";
        // The option must match whole: a test by prefix would take this for -platform and give an
        // empty result.
        QTest::newRow("-platformtheme is another option")
            << wayland << x << unset << QStringList{"-platformtheme", "gtk3"} << "xcb";
        QTest::newRow("other arguments change nothing")
            << wayland << unset << unset << QStringList{"-style", "fusion", "x.bmp"} << "wayland";
    }
    void choosesPlatform()
    {
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, platform);
        QFETCH(QStringList, arguments);
        QFETCH(QString, chosen);
        PlatformEnvironment environment;
        // The environment holds bare pointers into the fetched arrays, which must outlive the call
        // to ChoosePlatform.
        environment.waylandDisplay = Variable(wayland);
        environment.display = Variable(display);
        environment.qpaPlatform = Variable(platform);
        const Arguments argv(arguments);
        QCOMPARE(QString::fromStdString(ChoosePlatform(environment, argv.Count(), argv.Values())), chosen);
    }

    void applicationKnowsItsVersionAndId()
    {
        SetUpApplicationIdentity();
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(JOGAK_EXPECTED_VERSION));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.jogak.Jogak"));
    }

    void windowIconHasEverySize()
    {
        JogakInitResources();
        const QIcon icon = JogakWindowIcon();
        const QList<QSize> want{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
        QList<QSize> sizes = icon.availableSizes();
        // Sorted so that the order in which the icon lists its sizes does not matter; width is
        // enough, as the wanted sizes are square. Comparing whole lists also catches an extra or
        // repeated size.
        std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(sizes, want);
        for (const QSize& size : want) {
            // Each size holds a picture: the board's middle is opaque.
            const QPixmap pixmap = icon.pixmap(size);
            QCOMPARE(pixmap.size(), size);
            QCOMPARE(pixmap.toImage().pixelColor(size.width() / 2, size.height() / 2).alpha(), 255);
        }
    }

    void desktopSeesApplicationTitleNotCaption()
    {
        OpenGameWindows();
        QCOMPARE(Form1->Caption(), QStringLiteral("Form1"));
        QCOMPARE(Form1->windowTitle(), tk::Application->Title());
        // Without this, the comparison above would also pass with both titles empty.
        QVERIFY(!Form1->windowTitle().isEmpty());
        CloseGameWindows();
    }
};

// The generated main makes the application object before any slot runs; pixmaps and windows cannot
// be used without it.
QTEST_MAIN(AppTest)
#include "test_app.moc"
