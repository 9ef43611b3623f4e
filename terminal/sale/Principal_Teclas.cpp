/*
 * Maps key releases in the main window to actions chosen by the current tab. FormKeyUp first hides
 * the sale's options, lets the sales list consume the key, then, with Alt held on the sale tab,
 * runs a cash-session step; otherwise Esc and the function keys act mostly on the sale tab only,
 * with F10 working on any tab. Hooks in Ganchos_ may be unset and are then skipped.
 */
#include "Principal_Teclas.h"

#include "sale/Ajuda_Unit.h"
#include "sale/Caixa_Unit.h"
#include "sale/Lista_Tab_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Tab_Unit.h"
#include "widgets/Application.h"

#include <QProcess>

void TPrincipal_Teclas::FormKeyUp(int key) {
    TPrincipal& p = m_principal;
    p.Vendas().Esconder_Opcoes();
    QWidget* aba = p.Aba_Atual();
    const bool venda = aba == p.Tab_Vendas;
    const bool lista = aba == p.Tab_Lista;
    const bool web = aba == p.Tab_WebBrozer;
    auto chama = [](const std::function<void()>& f) {
        if (f) f();
    };
    // When the list takes the key, nothing else runs, not even the Alt shortcuts.
    if (lista && p.Lista().FormKeyUp(key)) return;
    Application* app = Application::instance();
    // With Alt held on the sale tab every key ends here, so Alt with a function key does nothing.
    if (venda && app && (app->Teclas().Modificadores() & Qt::AltModifier)) {
        // The cash session: Alt and the initial of each step.
        switch (key) {
        case Qt::Key_A:
            Caixa_Abertura(p);
            break;
        case Qt::Key_S:
            Caixa_Sangria(p);
            break;
        case Qt::Key_U:
            Caixa_Suprimento(p);
            break;
        case Qt::Key_F:
            Caixa_Fechamento(p);
            break;
        default:
            break;
        }
        return;
    }
    switch (key) {
    case Qt::Key_Escape:
        // From the sales list and the web pages, back one tab; on the sale tab with no
        // open sale, close or sign out.
        if (lista || web)
            p.Img_VoltarClick();
        else if (venda && p.Venda.Venda_ID <= 0)
            p.Img_CloseClick();
        break;
    case Qt::Key_F1:
        if (venda) Abrir_Ajuda();
        break;
    case Qt::Key_F2:
        if (venda) p.Vendas().Venda_Nova();
        break;
    case Qt::Key_F3:
        if (venda) p.Vendas().Venda_Finaliza();
        break;
    case Qt::Key_F4:
        if (venda) chama(p.Ganchos_.Cancelar_Item);
        break;
    case Qt::Key_F5:
        if (venda) chama(p.Ganchos_.Sincronia);
        break;
    case Qt::Key_F6:
        if (venda) p.Vendas().Venda_Cancelar();
        break;
    case Qt::Key_F7:
        if (venda) Abrir_Calculadora();
        break;
    case Qt::Key_F8:
        // F8 chooses by the entry: with a positive Entrada_Total the discount goes to the item,
        // otherwise to the whole sale.
        if (venda)
            chama(p.Vendas().Entrada_Total() > 0 ? p.Ganchos_.Desconto_Item
                                                 : p.Ganchos_.Desconto_Geral);
        break;
    case Qt::Key_F9:
        if (venda) chama(p.Ganchos_.Devolucao);
        break;
    case Qt::Key_F10:
        p.Img_ConfigClick();
        break;
    case Qt::Key_F11:
        if (venda) p.Vendas().Produto_Consulta();
        break;
    case Qt::Key_F12:
        if (venda)
            p.Img_VendasClick();
        else if (lista || web)
            p.Img_VoltarClick();
        break;
    default:
        break;
    }
}

void TPrincipal_Teclas::Abrir_Ajuda() {
    // exec blocks until the help dialog closes; the dialog lives on the stack and ends with this
    // call.
    TAjuda ajuda(&m_principal);
    ajuda.exec();
}

void TPrincipal_Teclas::Abrir_Calculadora() {
#ifdef Q_OS_WIN
    // startDetached leaves the calculator running on its own; whether it started is not checked.
    QProcess::startDetached(QStringLiteral("CALC.EXE"), {});
#else
    // The first calculator this desktop has; none shows nothing.
    for (const char* programa : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"})
        if (QProcess::startDetached(QString::fromLatin1(programa), {})) return;
#endif
}
