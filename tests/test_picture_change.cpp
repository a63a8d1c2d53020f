// Another picture for the puzzle, the whole-picture view, and files that cannot be used.
#include "game_fixture.h"
#include "toolkit/application.h"
#include "toolkit/sysutils.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing;

namespace {

// Holds what a player could see or play on at one moment, so that a refused or cancelled change
// can be shown to leave it untouched. Take fills it from the game's globals and Form1, and tests
// compare two snapshots with operator==.
struct BoardSnapshot {
    std::uint8_t columns, rows, size;
    std::vector<int> cells;
    std::vector<QImage> pictures;
    std::vector<bool> visible, enabled;
    QRect window, panel, image;
    bool view;
    QImage source;

    // Needs the game windows open, because it reads through Form1 and TileGrid. The initializer is
    // positional: the four empty braces stand for cells, pictures, visible and enabled, so a new
    // field must go in at the same place in both lists.
    static BoardSnapshot Take()
    {
        BoardSnapshot s{ColCount,
                        RowCount,
                        TileSize,
                        {},
                        {},
                        {},
                        {},
                        Form1->geometry(),
                        Form1->Panel1->geometry(),
                        Form1->Image1->geometry(),
                        Form1->N2->Checked(),
                        Form1->Image1->Picture().Bitmap()};
        // The loop covers the full 30 x 30 grid with indices from 1, not only the board in use, so
        // a tile wrongly shown or repainted outside the board also makes two snapshots differ.
        for (int r = 1; r <= 30; ++r)
            for (int c = 1; c <= 30; ++c) {
                // Cells outside the current board are recorded as 0 instead of being read, so
                // leftover values there cannot make two equal boards look different.
                s.cells.push_back(r <= RowCount && c <= ColCount ? Board[r][c] : 0);
                s.pictures.push_back(TilePicture(r, c));
                s.visible.push_back(TileGrid[r][c]->Visible());
                s.enabled.push_back(TileGrid[r][c]->Enabled());
            }
        return s;
    }
    // A field added to the struct is ignored until it is compared here as well. QImage equality
    // compares the image contents, so two separate copies of the same picture count as equal.
    bool operator==(const BoardSnapshot& o) const
    {
        return columns == o.columns && rows == o.rows && size == o.size && cells == o.cells && pictures == o.pictures &&
               visible == o.visible && enabled == o.enabled && window == o.window && panel == o.panel &&
               image == o.image && view == o.view && source == o.source;
    }
};

// A readable icon: one 16 x 16 image of 32 bits per pixel.
QByteArray IconFile()
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, while icon files are little-endian; without this
    // call every field of two or four bytes would be reversed.
    out.setByteOrder(QDataStream::LittleEndian);
    // 40 bytes of header, 1024 of colour and 64 of mask make 1128. A mask row is 16 bits padded to
    // 4 bytes, hence 16 * 4.
    const quint32 imageSize = 40 + 16 * 16 * 4 + 16 * 4;
    out << quint16(0) << quint16(1) << quint16(1);
    // The image starts at offset 22, right after the 6-byte file header and this single 16-byte
    // directory entry.
    out << quint8(16) << quint8(16) << quint8(0) << quint8(0) << quint16(1) << quint16(32) << imageSize << quint32(22);
    // The height is given as 32 for a 16-pixel icon because the icon format counts the colour rows
    // and the mask rows together.
    out << quint32(40) << qint32(16) << qint32(32) << quint16(1) << quint16(32) << quint32(0) << quint32(0) << qint32(0)
        << qint32(0) << quint32(0) << quint32(0);
    // 256 values fill the pixels and 16 more fill the mask rows: 272 * 4 = 1088 bytes, which with
    // the 40-byte header gives the 1128 promised in imageSize.
    for (quint32 i = 0; i < 16 * 16 + 16; ++i) out << quint32(0x80402010);
    return data;
}

// A readable metafile: a placeable header of one inch by two thirds, then an empty record list.
QByteArray MetafileBytes()
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The box is 1440 x 960 at 1440 units per inch, which is where one inch by two thirds comes
    // from.
    out << quint32(0x9AC6CDD7) << quint16(0) << qint16(0) << qint16(0) << qint16(1440) << qint16(960) << quint16(1440)
        << quint32(0) << quint16(0);
    // Sizes here count 16-bit words: this header is 9 words and the closing record 3, so the total
    // is 12 and the largest record is 3.
    out << quint16(1) << quint16(9) << quint16(0x300) << quint32(12) << quint16(0) << quint32(3) << quint16(0);
    out << quint32(3) << quint16(0);
    return data;
}

}  // namespace

// Each test writes a file into the temporary folder, picks it through the Change_Image button and
// then checks the game's globals and controls. The slots share one folder, so a file name used by
// two tests would refer to the same file.
class PictureChangeTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Returns the full path, or an empty string if the file cannot be opened. ChooseFile treats an
    // empty name as cancelling, so such a failure shows up in the calling test as a missing
    // message.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        if (!file.open(QIODevice::WriteOnly)) return QString();
        file.write(bytes);
        return file.fileName();
    }
    void Change(const QString& fileName)
    {
        // The answer has to be in place before the click, because the click brings up the dialog
        // that it answers.
        ModalAnswer choose(ChooseFile(fileName));
        Form1->Change_Image->Click();
        // A failing QVERIFY returns from this helper only; the failure is recorded, but the
        // calling test carries on with its next line.
        QVERIFY(choose.Ran());
    }

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so no row
    // inherits the board or view left by another.
    void init() { OpenGameWindows(); }
    void cleanup() { CloseGameWindows(); }

    void theViewWidensAndNarrowsTheWindow()
    {
        const int screen = GetSystemMetrics(SM_CXSCREEN);
        CtrlKey('v');
        QVERIFY(Form1->N2->Checked());
        QCOMPARE(Form1->DesignWidth(), 430);
        QCOMPARE(Form1->Left(), (screen - 430) / 2);
        QCOMPARE(Form1->Image1->Left(), 219);
        QVERIFY(Form1->Image1->isVisible());
        CtrlKey('v');
        QVERIFY(!Form1->N2->Checked());
        QCOMPARE(Form1->DesignWidth(), 220);
        QCOMPARE(Form1->Image1->Left(), 10);
        QCOMPARE(Form1->DesignHeight(), 240);
    }

    void aNewPictureBecomesTheBoard()
    {
        Change(WriteBitmap(Path(QStringLiteral("wide.bmp")), 250, 170));
        // QCOMPARE needs the same type on both sides, hence the casts. With 50-pixel tiles, 250 /
        // 50 gives 5 columns and 170 / 50 gives 3 rows; the 20 pixels left over are cut, so the
        // picture shown is 150 high.
        QCOMPARE(int(ColCount), 5);
        QCOMPARE(int(RowCount), 3);
        QCOMPARE(Form1->Image1->size(), QSize(250, 150));
        QCOMPARE(Form1->Panel1->size(), QSize(260, 160));
        // A new picture's window reaches 18 past the board panel; the view, turned on, adds
        // the picture and 10 more.
        const int widthAfterChange = 260 + 18;
        QCOMPARE(Form1->DesignWidth(), widthAfterChange + 250 + 10);
        QCOMPARE(Form1->Image1->Left(), 269);
        // The panel is 3 * 50 + 10 = 160 high and the window adds 30. The square picture below
        // follows the same sum: 110 + 30 = 140.
        QCOMPARE(Form1->DesignHeight(), 190);
        QVERIFY(Form1->N2->Checked());
        QCOMPARE(ShuffleMoves, 5);
        QString why;
        QVERIFY2(TilesMatchBoard(true, &why), qPrintable(why));
        QVERIFY(BoardSolved());
        for (int r = 1; r <= 30; ++r)
            for (int c = 1; c <= 30; ++c) {
                const bool onBoard = r <= 3 && c <= 5;
                QCOMPARE(TileGrid[r][c]->Visible(), onBoard);
                if (onBoard) QVERIFY(!TileGrid[r][c]->Enabled());
            }
        // The corner piece of the new picture is what a completion brings back.
        QCOMPARE(Form1->save_Img->Picture().Bitmap(), PieceOfTile(15));
        // A second change flips the view back.
        Change(WriteBitmap(Path(QStringLiteral("square.bmp")), 100, 100));
        QVERIFY(!Form1->N2->Checked());
        // The view, turned off, leaves 10 past the new board panel.
        const int squarePanelWidth = 100 + 2 * 5;
        QCOMPARE(Form1->Panel1->width(), squarePanelWidth);
        QCOMPARE(Form1->DesignWidth(), squarePanelWidth + 10);
        QCOMPARE(Form1->Image1->Left(), 10);
        QCOMPARE(Form1->DesignHeight(), 140);
    }

    void cancellingChangesNothing()
    {
        const BoardSnapshot before = BoardSnapshot::Take();
        Change(QString());
        QVERIFY(BoardSnapshot::Take() == before);
    }

    void theDialogShowsTheLastChosenName()
    {
        const QString first = WriteBitmap(Path(QStringLiteral("first.bmp")), 100, 100);
        Change(first);
        QString shown;
        // Reads the name field of Qt's own file dialog, then hands the same dialog to a cancelling
        // answer. If the field is not found, shown stays empty and the comparison below fails.
        ModalAnswer look([&](QWidget* modal) {
            if (auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) shown = edit->text();
            return ChooseFile(QString())(modal);
        });
        Form1->Change_Image->Click();
        QVERIFY(look.Ran());
        QCOMPARE(shown, QStringLiteral("first.bmp"));
        // The first change turned the view on; the cancelled second dialog must not flip it back.
        QVERIFY(Form1->N2->Checked());
    }

    void filesThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a bitmap") << "garbage.bmp" << QByteArray("hello, world, this is no bitmap")
                                      << "Bitmap image is not valid.";
        QTest::newRow("zero length") << "empty.bmp" << QByteArray() << "Bitmap image is not valid.";
        // This has the bitmap signature but only 6 of the 14 bytes of a file header, so the
        // expected message is about reading, unlike the two rows above.
        QTest::newRow("too short") << "short.bmp" << QByteArray("BM1234") << "Stream read error.";
        QTest::newRow("unknown extension")
            << "picture.png" << QByteArray("x") << "Unknown picture file extension (.png).";
        QTest::newRow("no extension") << "picture" << QByteArray("x") << "Unknown picture file extension (.).";
        // The icon and metafile rows are well-formed files, so they get past loading and are
        // refused only for not holding a bitmap.
        QTest::newRow("readable icon") << "icon.ico" << IconFile()
                                       << "Can only modify an image if it contains a bitmap.";
        QTest::newRow("readable metafile")
            << "drawing.wmf" << MetafileBytes() << "Can only modify an image if it contains a bitmap.";
        QTest::newRow("broken metafile") << "broken.emf" << QByteArray(120, '\x01') << "Metafile is not valid.";
        QTest::newRow("broken icon") << "broken.ico" << QByteArray(40, '\x7f') << "Icon image is not valid.";
    }
    void filesThatCannotBeUsed()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = Write(name, bytes);
        const BoardSnapshot before = BoardSnapshot::Take();
        ModalAnswer ok(PressOk());
        ModalAnswer choose(ChooseFile(file));
        Form1->Change_Image->Click();
        QVERIFY(choose.Ran());
        // The file dialog must be finished when Click returns, but the message may come later;
        // QTRY_VERIFY keeps events running while it waits for it.
        QTRY_VERIFY(ok.Ran());
        QCOMPARE(ok.Text(), message);
        QCOMPARE(ok.Title(), tk::Application->Title());
        QVERIFY(BoardSnapshot::Take() == before);
    }

    void aMissingFileIsNamedInFull()
    {
        // No other test may create this name, since the folder is shared.
        const QString missing = Path(QStringLiteral("missing.bmp"));
        ModalAnswer ok(PressOk());
        Change(missing);
        QTRY_VERIFY(ok.Ran());
        QCOMPARE(ok.Text(), QStringLiteral("Cannot open file %1.").arg(missing));
    }

    void tooManyPiecesAreRefused_data()
    {
        QTest::addColumn<QSize>("size");
        // 1550 / 50 = 31, one more than the 30 allowed on a side. In the last row both sides are
        // only 800 / 50 = 16, but 16 * 16 = 256 tiles exceeds the limit on the total.
        QTest::newRow("31 columns") << QSize(1550, 50);
        QTest::newRow("31 rows") << QSize(50, 1550);
        QTest::newRow("256 tiles") << QSize(800, 800);
    }
    void tooManyPiecesAreRefused()
    {
        QFETCH(QSize, size);
        const QString file = WriteBitmap(Path(QStringLiteral("big.bmp")), size.width(), size.height());
        const BoardSnapshot before = BoardSnapshot::Take();
        ModalAnswer ok(PressOk());
        Change(file);
        QTRY_VERIFY(ok.Ran());
        QCOMPARE(ok.Text(), QStringLiteral("조각의 수가 너무 많습니다."));
        QVERIFY(BoardSnapshot::Take() == before);
    }

    void aHugeHeaderIsRefusedBeforeItsPixels()
    {
        // A header for 16000 x 16000 pixels and no pixels at all: the size alone refuses it.
        QByteArray header(54, '\0');
        // Stores a value low byte first, as bitmap headers need: 16000 is 0x3E80 and becomes 80 3E
        // 00 00.
        auto put32 = [&](int at, quint32 v) {
            for (int i = 0; i < 4; ++i) header[at + i] = char((v >> (8 * i)) & 0xff);
        };
        header[0] = 'B';
        header[1] = 'M';
        // The pixel offset, 54, is the 14-byte file header plus the 40-byte info header, so the
        // pixels would begin exactly where this file ends.
        put32(10, 54);
        put32(14, 40);
        put32(18, 16000);
        put32(22, 16000);
        header[26] = 1;
        header[28] = 24;
        const QString file = Write(QStringLiteral("huge.bmp"), header);
        ModalAnswer ok(PressOk());
        Change(file);
        QTRY_VERIFY(ok.Ran());
        // Getting this message and not a read error shows that the size is checked before the
        // absent pixels are needed.
        QCOMPARE(ok.Text(), QStringLiteral("조각의 수가 너무 많습니다."));
    }

    void theLargestBoardIsAccepted()
    {
        Change(WriteBitmap(Path(QStringLiteral("largest.bmp")), 850, 750));
        // 850 / 50 = 17 columns and 750 / 50 = 15 rows give 255 tiles, one below the refused 256.
        QCOMPARE(int(ColCount) * int(RowCount), 255);
        // Row 15, column 16 is just left of the bottom right corner, where the gap is, so that
        // tile can only move right.
        QCOMPARE(MoveDirection(15, 16), std::uint8_t(board::DirRight));
    }

    void aFailedLoadLetsTheGameGoOn()
    {
        // Starting first means the snapshot holds a game in progress, which the failed load must
        // leave as it was.
        Form1->StartClick();
        const BoardSnapshot before = BoardSnapshot::Take();
        ModalAnswer ok(PressOk());
        Change(Write(QStringLiteral("bad.bmp"), QByteArray(100, 'x')));
        QTRY_VERIFY(ok.Ran());
        QVERIFY(BoardSnapshot::Take() == before);
        QString why;
        QVERIFY2(TilesMatchBoard(false, &why), qPrintable(why));
    }

    void aPictureSmallerThanOneTile()
    {
        Change(WriteBitmap(Path(QStringLiteral("tiny.bmp")), 30, 30));
        // 30 / 50 is 0, so there are no tiles, and the panel shrinks to its 10-pixel border.
        QCOMPARE(int(ColCount), 0);
        QCOMPARE(int(RowCount), 0);
        QCOMPARE(Form1->Image1->size(), QSize(0, 0));
        QCOMPARE(Form1->Panel1->size(), QSize(10, 10));
        QCOMPARE(Form1->DesignHeight(), 40);
        for (int r = 1; r <= 30; ++r)
            for (int c = 1; c <= 30; ++c) QVERIFY(!TileGrid[r][c]->Visible());
        // Every command stays safe on an empty board.
        const int beeps = tk::BeepCount();
        Form1->StartClick();
        QCOMPARE(tk::BeepCount(), beeps + 1);
        Form1->ReStartClick();
        Form1->N2Click();
        Form1->N2Click();
        Form1->CellClick();
        // With 20 entered, 30 / 20 gives one column and one row, so the board goes from empty to a
        // single tile.
        Form1->Edit1->SetText(QStringLiteral("20"));
        Form1->Button1Click();
        QCOMPARE(int(ColCount), 1);
        QCOMPARE(int(RowCount), 1);
        Form1->StartClick();
        QCOMPARE(tk::BeepCount(), beeps + 2);
    }
};

// Supplies main with a QApplication, which the game windows need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(PictureChangeTest)
#include "test_picture_change.moc"
