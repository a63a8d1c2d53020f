// The reference for the start-up benchmark: the least a Qt Widgets program with a main
// window and a menu bar of two menus does before its first frame.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    QMenu* game = window.menuBar()->addMenu(QStringLiteral("Game"));
    game->addAction(QStringLiteral("Start"));
    game->addAction(QStringLiteral("Exit"));
    QMenu* options = window.menuBar()->addMenu(QStringLiteral("Options"));
    options->addAction(QStringLiteral("Picture"));
    window.resize(220, 260);
    window.show();
    return app.exec();
}
