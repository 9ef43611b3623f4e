// The counter by keys: each press and its release go where the window system sends them
// (support/Teclas.h), so a window closed by a press hands its release to the window
// underneath, as it does at a real counter.

#include "foundation/Database.h"
#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "printing/Print_Options_Unit.h"
#include "sale/Entrada_Core.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Tab_Unit.h"
#include "widgets/Application.h"

#include "support/Balcao.h"
#include "support/Teclas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <typeinfo>

using Teclas::Quando_Abrir;
using Teclas::Tecla;

namespace {

const QString FINALIZAR = QStringLiteral("Deseja Finalizar o Sistema?");

QString nomeDoFoco() {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

QString aba(Balcao& b) {
    return b.w().Aba_Atual()->objectName();
}

// A sale of today on the sales list, selected when it opens: F7 on an empty list only
// says that nothing is selected.
void vendaNaLista(Balcao& b) {
    b.sql(QStringLiteral("insert into venda (id, venda_cod, venda_dt_pedido, Dt_Venda,"
                         " venda_status, venda_total, concluido) values"
                         " (1, 'PDV1', '%1 08:00:00', '%1', 0, 10.5, 1)")
              .arg(QDate::currentDate().toString("yyyy-MM-dd")));
}

// The window's answer to the Esc that closed another window: none. The operator stays
// signed in, on the tab where the window was opened.
TEST(Teclas, EscThatClosesAWindowDoesNotActOnTheTabUnderIt) {
    const struct {
        int abre;
        bool lista; // opened from the sales list
        const char* janela;
    } casos[] = {
        {Qt::Key_F10, false, "TConfiguracoes"},
        {Qt::Key_F1, false, "TAjuda"},
        {Qt::Key_F11, false, "TProdutos_Lista"},
        {Qt::Key_F7, true, "TPrint_Options"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        Balcao b;
        if (c.lista) {
            vendaNaLista(b);
            b.teclar(Qt::Key_F12);
        }
        const QString antes = aba(b);
        QString aberta;
        Quando_Abrir([&](QWidget* j) {
            aberta = QString::fromLatin1(typeid(*j).name()); // mangled: "8TAjuda"
            Tecla(Qt::Key_Escape);
        });
        b.teclar(c.abre);
        EXPECT_TRUE(aberta.endsWith(QLatin1String(c.janela))) << aberta.toStdString();
        EXPECT_EQ(aba(b), antes);
        EXPECT_FALSE(MessageBox::shown().contains(FINALIZAR));
        EXPECT_EQ(b.w().Config.Usuario_Email, QLatin1String(Balcao::EMAIL));
    }
}

// A real question, shown and answered by keys: Esc cancels it once, and its release
// does not ask again.
TEST(Teclas, EscCancelsTheSignOutQuestionOnce) {
    Balcao b;
    Teclas::Caixas_Reais caixas;
    int perguntas = 0;
    Quando_Abrir([&](QWidget* j) {
        ++perguntas;
        EXPECT_TRUE(qobject_cast<QMessageBox*>(j));
        Tecla(Qt::Key_Escape);
        // A second question would stand here, unanswered.
        Quando_Abrir([&](QWidget*) {
            ++perguntas;
            Tecla(Qt::Key_Escape);
        });
    });
    b.teclar(Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(aba(b), "Tab_Vendas");
    EXPECT_EQ(b.w().Config.Usuario_Email, QLatin1String(Balcao::EMAIL));
}

// After a box closes, the keyboard is on the main window again, in the control the flow
// put it in.
TEST(Teclas, KeyboardComesBackAfterAMessageBox) {
    Balcao b([](TSettings& s) { s.conf_Desc_Limit = 5; });
    b.w().Config.conf_venda_altvalor = 1; // given by the sign-in, not the settings file
    Teclas::Caixas_Reais caixas;
    b.buscar(QStringLiteral("7891000100011")); // 27,90
    ASSERT_EQ(nomeDoFoco(), "Edt_Prod_Qtd");
    b.teclar(Qt::Key_Return);
    ASSERT_EQ(nomeDoFoco(), "Edt_Prod_Valor");
    b.digitar(QStringLiteral("20"));
    QString mensagem;
    Quando_Abrir([&](QWidget* j) {
        mensagem = static_cast<QMessageBox*>(j)->text();
        Tecla(Qt::Key_Return);
    });
    b.teclar(Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(mensagem.startsWith("O valor do item exedeu o limit maximo de desconto de 5%"));
    EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(&b.w()))
        << (QApplication::activeWindow() ? typeid(*QApplication::activeWindow()).name() : "none");
    // The floor in the price box, which keeps the focus: the next Enter enters the item.
    EXPECT_EQ(nomeDoFoco(), "Edt_Prod_Valor");
    EXPECT_EQ(b.w().Vendas().Edt_Prod_Valor->text(), "26,51");
    b.teclar(Qt::Key_Return);
    EXPECT_EQ(b.sql("select prod_venda from venda_produtos"), "26.51");
    EXPECT_EQ(nomeDoFoco(), "Edt_Prod_Busca");
}

// Chosen in the product list, the product waits for its quantity in the quantity box.
TEST(Teclas, ProductChosenInTheListTakesTheQuantityTypedNext) {
    Balcao b;
    Quando_Abrir([&](QWidget*) {
        Tecla(Qt::Key_Return); // search
        Tecla(Qt::Key_Return); // choose the first
    });
    b.buscar(QStringLiteral("caf"));
    QTest::qWait(50);
    EXPECT_EQ(nomeDoFoco(), "Edt_Prod_Qtd");
    const QString escolhido = b.w().Vendas().Lab_Prod_Nome->text();
    EXPECT_TRUE(escolhido.startsWith(QStringLiteral("Café")));
    b.digitar(QStringLiteral("2"));
    b.teclar(Qt::Key_Return);
    b.teclar(Qt::Key_Return);
    EXPECT_EQ(b.sql("select count(*) from venda_produtos"), "1");
    EXPECT_EQ(b.sql("select produto || ' x ' || prod_qtd from venda_produtos"),
              escolhido + " x 2.0");
}

// A scan into the quantity box enters the item shown, then looks the code up.
TEST(Teclas, ScanIntoTheQuantityBoxEntersTheItemAndSearchesTheCode) {
    Balcao b;
    b.buscar(QStringLiteral("7891000100011"));
    ASSERT_EQ(nomeDoFoco(), "Edt_Prod_Qtd");
    b.digitar(QStringLiteral("7891000100028"));
    b.teclar(Qt::Key_Return);
    EXPECT_EQ(b.sql("select produto || ' ' || prod_qtd || ' ' || prod_geral from venda_produtos"),
              QStringLiteral("Arroz Branco 5kg 1.0 27.9"));
    EXPECT_EQ(b.w().Vendas().Lab_Prod_Nome->text(), QStringLiteral("Feijão Carioca 1kg"));
    EXPECT_EQ(nomeDoFoco(), "Edt_Prod_Qtd");

    // The same from the price box: the second item enters at its price, then the code.
    b.teclar(Qt::Key_Return);
    ASSERT_EQ(nomeDoFoco(), "Edt_Prod_Valor");
    b.digitar(QStringLiteral("7891000100097"));
    b.teclar(Qt::Key_Return);
    EXPECT_EQ(b.sql("select group_concat(prod_geral, ' ') from venda_produtos"), "27.9 8.49");
    EXPECT_EQ(b.w().Vendas().Lab_Prod_Nome->text(), QStringLiteral("Biscoito D'Ouro"));
}

TEST(Teclas, QuantityOrPriceThatCannotBeMeantStaysInTheBox) {
    const struct {
        const char* texto;
        bool aceito;
    } casos[] = {{"2,5", true}, {"99999", true}, {"100000", false}, {"1,234", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        Balcao b;
        b.buscar(QStringLiteral("7891000100011"));
        b.digitar(QString::fromLatin1(c.texto));
        MessageBox::clearShown();
        b.teclar(Qt::Key_Return);
        if (c.aceito) {
            EXPECT_TRUE(MessageBox::shown().isEmpty());
            EXPECT_EQ(nomeDoFoco(), "Edt_Prod_Valor");
        } else {
            ASSERT_EQ(MessageBox::shown().size(), 1);
            EXPECT_TRUE(MessageBox::shown().constFirst().startsWith(QString::fromUtf8("Quantidade inválida")));
            EXPECT_EQ(nomeDoFoco(), "Edt_Prod_Qtd");
            EXPECT_EQ(b.w().Vendas().Edt_Prod_Qtd->text(), QLatin1String(c.texto));
        }
        EXPECT_EQ(b.sql("select count(*) from venda_produtos"), "0");
    }
}

TEST(Teclas, BoxTextsReadAsTheScannerAndTheOperatorTypeThem) {
    const struct {
        const char* texto;
        int digitos;
        const char* resto;
        const char* codigo;
    } casos[] = {
        {"1,007891000100011", 13, "1,00", "7891000100011"},
        {"7891000100011", 13, "", "7891000100011"},
        {"1,0012345678", 8, "1,00", "12345678"},
        {"1,001234567", 7, "1,001234567", ""},
        {"12", 8, "12", ""},
    };
    for (const auto& c : casos) {
        const TCaixa_Lida l = Caixa_Ler(QString::fromLatin1(c.texto), c.digitos);
        EXPECT_EQ(l.texto, QLatin1String(c.resto)) << c.texto;
        EXPECT_EQ(l.codigo, QLatin1String(c.codigo)) << c.texto;
    }
    EXPECT_TRUE(Caixa_Numero_Invalido(QStringLiteral("1,5"), 2, true).isEmpty());
    EXPECT_TRUE(Caixa_Numero_Invalido(QStringLiteral("1.234,56"), 2, false).isEmpty());
    EXPECT_FALSE(Caixa_Numero_Invalido(QStringLiteral("99.999,01"), 2, false).isEmpty());
    EXPECT_FALSE(Caixa_Numero_Invalido(QStringLiteral("1,555"), 2, false).isEmpty());
    EXPECT_TRUE(Caixa_Numero_Invalido(QStringLiteral("1,555"), 3, false).isEmpty());
}

// A price box shown but locked is no dead end: Enter in the quantity box enters the item.
TEST(Teclas, LockedPriceBoxLetsTheQuantityEnterTheItem) {
    Balcao b([](TSettings& s) { s.conf_altvalor = 0; });
    b.buscar(QStringLiteral("7891000100011"));
    ASSERT_FALSE(b.w().Vendas().Edt_Prod_Valor->isEnabled());
    b.teclar(Qt::Key_Return);
    EXPECT_EQ(b.sql("select count(*) from venda_produtos"), "1");
    EXPECT_EQ(nomeDoFoco(), "Edt_Prod_Busca");
}

TEST(Teclas, EscAndF12LeaveTheWebTab) {
    for (int tecla : {Qt::Key_Escape, Qt::Key_F12}) {
        Balcao b;
        b.teclar(Qt::Key_F12);
        b.w().Mostrar_Aba(b.w().Tab_WebBrozer);
        b.teclar(tecla);
        EXPECT_EQ(aba(b), "Tab_Lista");
    }
}

TEST(Teclas, EnterPrintsTheEntryShownAsChosen) {
    Balcao b;
    b.teclar(Qt::Key_F12);
    std::optional<int> escolha;
    TPrint_Options* tela = nullptr;
    Quando_Abrir([&](QWidget* j) {
        tela = dynamic_cast<TPrint_Options*>(j);
        Tecla(Qt::Key_Return);
    });
    std::unique_ptr<TPrint_Options> dono;
    escolha = TPrint_Options::Escolher(dono, b.dir.path(), &b.w());
    ASSERT_TRUE(tela);
    EXPECT_EQ(escolha, std::optional<int>(0));
}

// Saving a printer profile and leaving with Esc: the window closes once, and its keys
// never reach the sales list under it.
TEST(Teclas, PrintOptionsSavedThenEscLeaveTheOperatorOnTheList) {
    Balcao b;
    vendaNaLista(b);
    b.teclar(Qt::Key_F12);
    ASSERT_EQ(aba(b), "Tab_Lista");
    int aberturas = 0;
    std::function<void(QWidget*)> na_tela = [&](QWidget* j) {
        ++aberturas;
        if (aberturas > 1) { // opened again by a key it had already used: close it
            Tecla(Qt::Key_Escape);
            return;
        }
        auto* t = dynamic_cast<TPrint_Options*>(j);
        ASSERT_TRUE(t);
        Tecla(Qt::Key_F2); // the profile's settings
        EXPECT_EQ(t->TbCtrl_Print->currentWidget(), t->Tab_Config);
        Tecla(Qt::Key_F2); // saved, back to the options
        EXPECT_EQ(t->TbCtrl_Print->currentWidget(), t->Tab_Opcoes);
        Quando_Abrir(na_tela);
        Tecla(Qt::Key_Escape);
    };
    Quando_Abrir(na_tela);
    b.teclar(Qt::Key_F7);
    QTest::qWait(300);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(aba(b), "Tab_Lista");
    EXPECT_TRUE(QFile::exists(b.dir.file("confg.ini")));
}

// Turning the wheel over the settings list scrolls it; the lists under the pointer keep
// their values, which Enter would otherwise save.
TEST(Teclas, WheelOverTheSettingsScrollsWithoutChangingThem) {
    Balcao b;
    QString antes, depois;
    Quando_Abrir([&](QWidget* j) {
        auto* ordem = j->findChild<QComboBox*>("Cbx_Buscar_OrderBy");
        auto* casas = j->findChild<QSpinBox*>("Edt_Casa_Decimal");
        ASSERT_TRUE(ordem && casas);
        ASSERT_FALSE(ordem->hasFocus() || casas->hasFocus());
        auto valores = [&] { return ordem->currentText() + " " + casas->text(); };
        antes = valores();
        for (QWidget* w : {static_cast<QWidget*>(ordem), static_cast<QWidget*>(casas)}) {
            QWheelEvent roda(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(),
                             QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                             false);
            QSpontaneKeyEvent::setSpontaneous(&roda);
            qApp->notify(w, &roda);
        }
        depois = valores();
        Tecla(Qt::Key_Return); // saves what the window shows
    });
    b.teclar(Qt::Key_F10);
    EXPECT_FALSE(antes.isEmpty());
    EXPECT_EQ(depois, antes);
}

TEST(Teclas, QuickOptionsHideOnAFocusChangeAndAClickInTheList) {
    Balcao b;
    TVendas_Tab& v = b.w().Vendas();
    b.buscar(QStringLiteral("7891000100011"));
    b.teclar(Qt::Key_Return);
    b.teclar(Qt::Key_Return);
    QTest::mouseClick(v.Btn_Prod_Busca_Option, Qt::LeftButton);
    ASSERT_TRUE(v.Lyt_Prod_Busca_Option->isVisible());
    v.Edt_Prod_Qtd->setFocus();
    EXPECT_FALSE(v.Lyt_Prod_Busca_Option->isVisible());

    QTest::mouseClick(v.Btn_Prod_Busca_Option, Qt::LeftButton);
    ASSERT_TRUE(v.Lyt_Prod_Busca_Option->isVisible());
    const QModelIndex linha = v.Lbx_Cupom->model()->index(0, 0);
    QTest::mouseClick(v.Lbx_Cupom->viewport(), Qt::LeftButton, {},
                      v.Lbx_Cupom->visualRect(linha).center());
    EXPECT_FALSE(v.Lyt_Prod_Busca_Option->isVisible());
}

// The wheel scrolls a list of settings; it changes no value under the pointer.
TEST(Teclas, WheelChangesNoValueWithoutFocus) {
    QScrollArea area;
    auto* conteudo = new QWidget;
    conteudo->setMinimumHeight(3000);
    auto* outro = new QLineEdit(conteudo);
    auto* combo = new QComboBox(conteudo);
    combo->addItems({"2", "3", "4"});
    combo->move(10, 40);
    area.setWidget(conteudo);
    area.resize(300, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    outro->setFocus();
    ASSERT_FALSE(combo->hasFocus());
    QWheelEvent roda(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&roda);
    qApp->notify(combo, &roda);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);

    combo->setFocus();
    QWheelEvent outra(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&outra);
    qApp->notify(combo, &outra);
    EXPECT_EQ(combo->currentIndex(), 1);
}

// The layers' English texts reach the operator after a sentence in Portuguese.
TEST(Teclas, TechnicalErrorsAreExplainedInPortuguese) {
    const struct {
        std::function<void()> falha;
        const char* inicio;
        const char* tecnico;
    } casos[] = {
        {[] { throw DbError("database connection is not open"); },
         "O banco de dados da empresa não está aberto.", "database connection is not open"},
        {[] { throw DbError("database or disk is full"); }, "Não foi possível gravar no banco",
         "database or disk is full"},
        {[] { throw IniFileError("Unable to write to /x/confg.ini"); },
         "Não foi possível gravar o arquivo de configurações.", "Unable to write to /x/confg.ini"},
        {[] { throw std::runtime_error("bad"); }, "Ocorreu um erro inesperado", "bad"},
        {[] { throw Error(QString::fromUtf8("Selecione o cliente.")); }, "Selecione o cliente.",
         ""},
    };
    for (const auto& c : casos) {
        MessageBox::clearShown();
        runReported(c.falha);
        ASSERT_EQ(MessageBox::shown().size(), 1);
        const QString texto = MessageBox::shown().constFirst();
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.inicio))) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(QString::fromUtf8(c.tecnico))) << texto.toStdString();
    }
}

TEST(Teclas, QtsOwnButtonsSpeakPortuguese) {
    Application::instance()->Carregar_Traducoes();
    QMessageBox box(QMessageBox::Question, "t", "t", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Cancelar");
}

} // namespace
