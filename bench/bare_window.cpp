// The floor for bench/first_window.sh: the least a Qt Widgets program does to show a window.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tarnwick"));
    label.setWindowTitle(QStringLiteral("Tarnwick"));
    label.show();
    return app.exec();
}
