// bench_bare: the reference for the program's start-up, a bare Qt Widgets
// window with what the program's first window shows (a two-line message, a
// text field and two buttons), in the same style.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QDialog window;
    window.setWindowTitle(QStringLiteral("Identity"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Enter the identity\n0 Broadcast"), &window));
    auto* field = new QLineEdit(&window);
    field->setMaxLength(3);
    layout->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("Ok"), &window));
    buttons->addWidget(new QPushButton(QStringLiteral("Cancel"), &window));
    layout->addLayout(buttons);
    window.show();
    return QApplication::exec();
}
