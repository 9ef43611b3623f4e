#include "QtMessageBox.h"

#include "widgets/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {
// The window the box stands on: the modal window in front, the active window, or, when
// no window is active (a kiosk session just after another box closed), the main window.
QWidget* parentWindow() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    if (Application* app = Application::instance()) return app->Teclas().Janela();
    return nullptr;
}

QString title() {
    return QStringLiteral("Balcona");
}

// The system's texts break lines with carriage returns alone, which a box would not show.
QString linhas(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The type of the screen behind the box: read at the counter's distance.
void legivel(QMessageBox& box) {
    QFont f = box.font();
    f.setPointSize(14);
    box.setFont(f);
    box.setStyleSheet(QStringLiteral("QLabel { font-size: 14pt; } "
                                     "QPushButton { font-size: 13pt; min-width: 110px; "
                                     "min-height: 34px; }"));
}
} // namespace

void QtMessageBox::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title(), linhas(text), QMessageBox::Ok, parentWindow());
    legivel(box);
    box.exec();
}

MessageBox::Answer QtMessageBox::confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, title(), linhas(text),
                    QMessageBox::Ok | QMessageBox::Cancel, parentWindow());
    box.setDefaultButton(QMessageBox::Ok);
    legivel(box);
    return box.exec() == QMessageBox::Ok ? MessageBox::Ok : MessageBox::Cancel;
}
