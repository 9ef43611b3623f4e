#include "Application.h"

#include "foundation/Errors.h"
#include "foundation/MessageBox.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application* Application::instance() {
    return dynamic_cast<Application*>(QCoreApplication::instance());
}

void Application::reportError(const std::exception& error) {
    MessageBox::ShowMessage(Mensagem_Erro(error));
}

void Application::Carregar_Traducoes() {
    // Qt's own texts (standard buttons, file dialogs, the line edit's menu) in Brazilian
    // Portuguese, from the translations the system's Qt ships.
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale pt_BR(QLocale::Portuguese, QLocale::Brazil);
    for (const char* catalogo : {"qtbase", "qtwebengine"}) {
        auto* t = new QTranslator(this);
        if (t->load(pt_BR, QString::fromLatin1(catalogo), QStringLiteral("_"), pasta))
            installTranslator(t);
        else
            delete t;
    }
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        const Roteador_Teclas::Decisao decisao = m_teclas.Antes(receiver, event);
        if (decisao.engolir) return true;
        // A key can close and delete the window it went to (a message box's Enter, a
        // panel's Esc): the router looks at the receiver afterwards only while it lives.
        const bool tecla = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        const QPointer<QObject> vivo = tecla ? receiver : nullptr;
        const bool resultado = QApplication::notify(receiver, event);
        if (tecla && vivo) m_teclas.Depois(receiver, event, decisao);
        return resultado;
    } catch (const Abort&) {
        // The action showed its message, if any, and ends here.
    } catch (const std::exception& e) {
        reportError(e);
    } catch (...) {
        MessageBox::ShowMessage(QStringLiteral("Erro inesperado."));
    }
    return false;
}
