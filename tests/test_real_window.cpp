// The game on a real X server: where the window lands and what the screen shows,
// a slide caught half-way included, that the window has the keyboard after a dialog, and
// that the menu's keys stop at a modal dialog.
// The X server is asynchronous: what a screenshot shows is what the server has drawn, not
// what the window has asked for, so every look at the screen waits for what it expects.
#include "game_fixture.h"
#include "toolkit/dialogs.h"
#include "toolkit/exceptions.h"
#include "toolkit/sysutils.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace testing;

namespace {

QImage Screen()
{
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the surface's point lies on the screen.
QPoint OnScreen(QPoint surfacePoint) { return Form1->Surface()->mapToGlobal(surfacePoint); }

// The column offset inside the bottom row at which the screen shows the piece of tile 15,
// found by matching its middle columns, which hold its number; -1 when nowhere.
int WhereIsTile15(const QImage& screen, const QImage& piece)
{
    const QPoint origin = Form1->Panel1->mapToGlobal(QPoint(5, 155));
    for (int dx = 0; dx <= 150; ++dx) {
        bool match = true;
        for (int x = 10; x < 40 && match; x += 3)
            for (int y = 0; y < 50 && match; y += 2)
                match = screen.pixel(origin.x() + dx + x, origin.y() + y) == piece.pixel(x, y);
        if (match) return dx;
    }
    return -1;
}

// Watches the tiles of a board build: how often each was painted, whether it held its piece
// then, and the paint counts of all of them at the moment each is shown.
class BuildWatcher : public QObject {
public:
    explicit BuildWatcher(const QList<TMyImg*>& tiles) : tiles_(tiles), paints_(tiles.size(), 0)
    {
        for (TMyImg* tile : tiles_) tile->installEventFilter(this);
    }
    ~BuildWatcher() override
    {
        for (TMyImg* tile : tiles_) tile->removeEventFilter(this);
    }
    QList<int> Paints() const { return paints_; }
    // Per tile shown, in the order of the shows: its index and the paint counts at that moment.
    QList<QPair<int, QList<int>>> Shows() const { return shows_; }
    int PaintsWithoutPiece() const { return wrong_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const int i = tiles_.indexOf(static_cast<TMyImg*>(watched));
        if (i >= 0 && event->type() == QEvent::Show) shows_.append({i, paints_});
        if (i >= 0 && event->type() == QEvent::Paint) {
            ++paints_[i];
            if (tiles_[i]->Picture().Bitmap() != PieceOfTile(i + 1)) ++wrong_;
        }
        return false;
    }

private:
    QList<TMyImg*> tiles_;
    QList<int> paints_;
    QList<QPair<int, QList<int>>> shows_;
    int wrong_ = 0;
};

QString Counts(const QList<int>& counts)
{
    QStringList s;
    for (int n : counts) s << QString::number(n);
    return s.join(QLatin1Char(' '));
}

}  // namespace

class RealWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        OpenGameWindows(4000);
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    void cleanup() { CloseGameWindows(); }

    void theWindowLandsWhereItShould()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QRect frame = Form1->frameGeometry();
        QCOMPARE(frame.size(), QSize(220, 240));
        QCOMPARE(frame.top(), 103);
        QCOMPARE(frame.left(), (GetSystemMetrics(SM_CXSCREEN) - 220) / 2);
        // The purple margin around the board, the board panel's colour, and a tile's piece,
        // once the server has drawn them.
        const auto mismatch = [] {
            const QImage screen = Screen();
            for (QPoint margin : {QPoint(1, 100), QPoint(217, 100), QPoint(100, 1), QPoint(100, 218)})
                if (QColor(screen.pixel(OnScreen(margin))) != QColor(128, 0, 128))
                    return QStringLiteral("no purple margin at %1,%2").arg(margin.x()).arg(margin.y());
            if (QColor(screen.pixel(OnScreen(QPoint(7, 100)))) != QColor(128, 128, 192))
                return QStringLiteral("not the board panel's colour at 7,100");
            for (int number : {1, 7, 16}) {
                const int r = (number - 1) / 4 + 1, c = (number - 1) % 4 + 1;
                const QPoint corner = Form1->Panel1->mapToGlobal(QPoint(5 + 50 * (c - 1), 5 + 50 * (r - 1)));
                if (corner != TileGrid[r][c]->mapToGlobal(QPoint(0, 0)))
                    return QStringLiteral("tile %1 is not in its cell").arg(number);
                if (screen.copy(QRect(corner, QSize(50, 50))) != PieceOfTile(number))
                    return QStringLiteral("tile %1 does not show its piece").arg(number);
            }
            return QString();
        };
        QTRY_COMPARE(mismatch(), QString());
    }

    // A rebuild on the visible window shows the tiles one at a time in reading order: each
    // tile is on the screen, holding its piece, before the next one appears.
    void aBuildShowsItsTilesOneAtATime()
    {
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c) TileGrid[r][c]->SetVisible(false);
        QImage picture(150, 100, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x, y * 2, (x * y) & 0xff));
        Form1->Image1->SetBitmap(picture);
        QCoreApplication::processEvents();
        QList<TMyImg*> tiles;
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 3; ++c) tiles << TileGrid[r][c];
        BuildWatcher watcher(tiles);
        Form1->BuildBoard();
        QCOMPARE(int(ColCount) * int(RowCount), 6);
        const auto shows = watcher.Shows();
        QCOMPARE(shows.size(), 6);
        for (int k = 0; k < shows.size(); ++k) {
            QCOMPARE(shows[k].first, k);
            for (int j = 0; j < tiles.size(); ++j) {
                const bool painted = shows[k].second[j] > 0;
                QVERIFY2(
                    painted == (j < k),
                    qPrintable(
                        QStringLiteral("paints at the show of tile %1: %2").arg(k + 1).arg(Counts(shows[k].second))));
            }
        }
        // The last tile too is painted before the build ends.
        QVERIFY2(!watcher.Paints().contains(0), qPrintable(Counts(watcher.Paints())));
        QCOMPARE(watcher.PaintsWithoutPiece(), 0);
    }

    void aSlideIsSeenBetweenTwoCells()
    {
        EnableTiles();
        TileGrid[4][4]->SetPicture(Form1->Blank_Image->Picture());
        QCoreApplication::processEvents();
        const QImage piece = PieceOfTile(15);
        // The tile stands in its own cell on the screen before it moves.
        QTRY_COMPARE(WhereIsTile15(Screen(), piece), 100);
        QList<int> offsets;
        // A look at the screen after every step of the slide, whatever the machine's speed.
        {
            OnTileMoves sampler(1, 1, [&] { offsets << WhereIsTile15(Screen(), piece) - 100; });
            ClickTile(4, 3);
        }
        // At least one screenshot caught the tile part of the way into the blank.
        bool between = false;
        for (int offset : offsets) between |= offset > 0 && offset < 50;
        QVERIFY2(between, qPrintable(QStringLiteral("offsets seen: %1").arg([&] {
                     QStringList s;
                     for (int o : offsets) s << QString::number(o);
                     return s.join(QLatin1Char(' '));
                 }())));
        // And afterwards the tile stands in the corner cell, once the server has drawn the
        // slide's last step.
        QTRY_COMPARE(WhereIsTile15(Screen(), piece), 150);
        QVERIFY(TilePicture(4, 3).isNull());
    }

    // With no window manager to hand the keyboard back, the window takes it again itself
    // when a dialog closes, so that the menu's keys work at once.
    void theWindowIsActiveAgainAfterADialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("error report") << "report";
        QTest::newRow("completion question") << "question";
        QTest::newRow("file dialog") << "file";
    }
    void theWindowIsActiveAgainAfterADialog()
    {
        QFETCH(QString, dialog);
        QTRY_VERIFY(Form1->isActiveWindow());
        if (dialog == QLatin1String("report")) {
            ModalAnswer ok(PressOk());
            tk::Dispatch([] { throw tk::Exception(QStringLiteral("Stream read error")); });
            QVERIFY(ok.Ran());
        } else if (dialog == QLatin1String("question")) {
            ModalAnswer no(PressConfirm(QStringLiteral("no")));
            QCOMPARE(tk::ConfirmYesNo({QStringLiteral("Confirm"), QStringLiteral("Again?"), QStringLiteral("&Yes"),
                                       QStringLiteral("&No")}),
                     tk::mrNo);
            QVERIFY(no.Ran());
        } else {
            ModalAnswer cancel(ChooseFile(QString()));
            tk::TOpenDialog open;
            open.Filter = QStringLiteral("Bitmaps|*.bmp");
            QVERIFY(!open.Execute());
            QVERIFY(cancel.Ran());
        }
        QTRY_VERIFY(Form1->isActiveWindow());
    }

    // While the file dialog is open the menu's keys are not the game's, even when a popup
    // inside the dialog takes the keys (Qt gives an open popup every key, whatever modal
    // dialog is open): they neither act behind the dialog nor meet the dialog's own binding
    // of the same key (on X11 the file list's Delete is Ctrl+D as well), where neither would
    // act. Once the dialog is gone they are the game's again.
    void theMenuKeysStopAtTheFileDialog_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<char>("key");
        QTest::newRow("completion list, Ctrl+D") << "completion list" << 'd';
        QTest::newRow("file type list, Ctrl+D") << "file type list" << 'd';
        QTest::newRow("file type list, Ctrl+V") << "file type list" << 'v';
    }
    void theMenuKeysStopAtTheFileDialog()
    {
        QFETCH(QString, popup);
        QFETCH(char, key);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut")));
        QTRY_VERIFY(Form1->isActiveWindow());
        QTemporaryDir dir;
        for (const QString& name : {QStringLiteral("picture1.bmp"), QStringLiteral("picture2.bmp")})
            QVERIFY(!WriteBitmap(dir.filePath(name), 20, 20).isEmpty());
        Form1->OpenDlg.FileName = dir.filePath(QStringLiteral("none.bmp"));
        const bool viewShown = Form1->N2->Checked();
        QString opened;
        ModalAnswer press([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return false;
            bool ready = true;
            if (popup == QLatin1String("completion list")) {
                // The names come from the folder's listing, which the dialog reads apart.
                const auto* files = dialog->findChild<QListView*>(QStringLiteral("listView"));
                ready = QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) >= 2; }, 10000);
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                name->setFocus();
                name->clear();
                QTest::keyClicks(name, QStringLiteral("pic"));
            } else {
                dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->showPopup();
            }
            if (ready && QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10000)) {
                opened = QString::fromLatin1(QApplication::activePopupWidget()->metaObject()->className());
                CtrlKey(key);
                QApplication::activePopupWidget()->close();
            }
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return true;
        });
        Form1->Change_Image->Click();
        QVERIFY(press.Ran());
        QVERIFY2(!opened.isEmpty(), qPrintable(QStringLiteral("the %1 did not open").arg(popup)));
        QVERIFY2(!Form1->Panel2->Visible(), "the key opened the tile size panel behind the dialog");
        QVERIFY2(Form1->N2->Checked() == viewShown, "the key turned the whole-picture view behind the dialog");
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("picture1.bmp"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("picture2.bmp"))));
        QTRY_VERIFY(Form1->isActiveWindow());
        CtrlKey('d');
        QVERIFY2(Form1->Panel2->Visible(), "after the dialog Ctrl+D does not open the tile size panel");
    }

    void aTallBoardIsReachedOnTheScreen()
    {
        // 30 rows of 50 pixels: a window 1,540 pixels high from the top at 103.
        QTemporaryDir dir;
        const QString file = WriteBitmap(dir.filePath(QStringLiteral("tall.bmp")), 200, 1500);
        ModalAnswer choose(ChooseFile(file));
        Form1->Change_Image->Click();
        QVERIFY(choose.Ran());
        QCOMPARE(int(RowCount), 30);
        QCOMPARE(Form1->DesignHeight(), 1540);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_VERIFY2(area.contains(Form1->frameGeometry()), qPrintable(QStringLiteral("window %1, %2 %3 x %4")
                                                                           .arg(Form1->frameGeometry().x())
                                                                           .arg(Form1->frameGeometry().y())
                                                                           .arg(Form1->frameGeometry().width())
                                                                           .arg(Form1->frameGeometry().height())));
        QTRY_COMPARE(Form1->frameGeometry().height(), qMin(1540, area.height()));
        // Scrolled down, the screen shows the bottom row's pieces.
        QVERIFY(Form1->VerticalScrollBarShown());
        Form1->ScrollArea()->ensureWidgetVisible(TileGrid[30][1], 0, 0);
        const auto bottomRowShown = [&] {
            const QImage screen = Screen();
            for (int c = 1; c <= 4; ++c) {
                const QRect onScreen(TileGrid[30][c]->mapToGlobal(QPoint(0, 0)), QSize(50, 50));
                if (!area.contains(onScreen) || screen.copy(onScreen) != PieceOfTile(HomeNumber(30, c))) return false;
            }
            return true;
        };
        QTRY_VERIFY(bottomRowShown());
    }
};

QTEST_MAIN(RealWindowTest)
#include "test_real_window.moc"
