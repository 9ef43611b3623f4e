// The cash session's windows on the sale tab, by the operator's keys.

#include "foundation/MessageBox.h"
#include "printing/Impressao_Canais.h"
#include "sale/Caixa_Core.h"
#include "sale/Caixa_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Tab_Unit.h"

#include "support/Balcao.h"
#include "support/Teclas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString ARROZ = QStringLiteral("7891000100011"); // 27,90

std::function<void(TSettings&)> controle(bool ligado) {
    return [=](TSettings& s) {
        s.conf_prod_qtd = false;
        s.conf_prod_valor = false;
        s.conf_controle_caixa = ligado;
    };
}

// Runs `acao` in the cash window that `abrir` opens; a window left open is closed. The
// object name of the window that opened, empty when none did.
QString janela(const std::function<void()>& abrir, const std::function<void(TCaixa&)>& acao) {
    QString nome;
    QTimer vez;
    vez.setSingleShot(true);
    QObject::connect(&vez, &QTimer::timeout, [&] {
        auto* j = dynamic_cast<TCaixa*>(QApplication::activeModalWidget());
        if (!j) return;
        nome = j->objectName();
        acao(*j);
        if (j->isVisible()) j->reject();
    });
    vez.start(0);
    abrir();
    return nome;
}

// Alt and a letter, with Alt let go before the letter: the release alone has no Alt.
void altSoltoAntes(int key) {
    for (const bool press : {true, false}) {
        QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key,
                    press ? Qt::AltModifier : Qt::NoModifier, QString(QChar(key)).toLower());
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(Teclas::Alvo(), &e);
    }
}

void digitar(QLineEdit* e, const QString& texto) {
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, texto);
}

TEST(Caixa, OffByDefaultTheKeysSaySoAndSalesAskNothing) {
    MessageBox::clearShown();
    Balcao b(controle(false));
    for (int tecla : {Qt::Key_A, Qt::Key_S, Qt::Key_U, Qt::Key_F}) {
        MessageBox::clearShown();
        EXPECT_TRUE(janela([&] { b.teclar(tecla, Qt::AltModifier); }, [](TCaixa&) {}).isEmpty());
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_TRUE(MessageBox::shown()[0].contains(QString::fromUtf8("está desligado")));
    }
    // The letter never reached the search box.
    EXPECT_TRUE(b.w().Vendas().Edt_Prod_Busca->currentText().isEmpty());
    b.buscar(ARROZ);
    EXPECT_EQ(b.sql("select count(*) from venda_produtos"), "1");
    EXPECT_EQ(b.sql("select count(*) from caixa"), "0");
}

// The first scan with no session open asks the float first; Esc there leaves no sale.
TEST(Caixa, TheFirstSaleWaitsForTheOpeningFloat) {
    MessageBox::clearShown();
    Balcao b(controle(true));
    EXPECT_EQ(janela([&] { b.buscar(ARROZ); },
                     [](TCaixa& j) { QTest::keyClick(j.Edt_Caixa_Valor, Qt::Key_Escape); }),
              "Caixa_Abertura");
    EXPECT_EQ(b.sql("select count(*) from venda"), "0");
    EXPECT_EQ(b.sql("select count(*) from caixa"), "0");
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join("\n").toStdString();
    QApplication::processEvents(); // the keyboard handed back to the main window
    EXPECT_EQ(b.w().Aba_Atual(), b.w().Tab_Vendas);
    EXPECT_TRUE(b.w().Vendas().Edt_Prod_Busca->hasFocus());

    // An amount that is not one is refused in the window, which stays.
    EXPECT_EQ(janela([&] { b.buscar(ARROZ); },
                     [](TCaixa& j) {
                         EXPECT_EQ(j.focusWidget(), j.Edt_Caixa_Valor);
                         digitar(j.Edt_Caixa_Valor, "15O");
                         QTest::keyClick(j.Edt_Caixa_Valor, Qt::Key_Return);
                         EXPECT_TRUE(j.isVisible());
                         digitar(j.Edt_Caixa_Valor, "150,00");
                         QTest::keyClick(j.Edt_Caixa_Valor, Qt::Key_Return);
                         EXPECT_FALSE(j.isVisible());
                     }),
              "Caixa_Abertura");
    EXPECT_EQ(b.sql("select valor_abertura || '|' || aberto || '|' || terminal from caixa"),
              "150.0|1|Caixa 1");
    EXPECT_EQ(b.sql("select count(*) from venda_produtos"), "1"); // the scan went on

    // Open already; and no closing with a sale open.
    MessageBox::clearShown();
    EXPECT_TRUE(janela([&] { b.teclar(Qt::Key_A, Qt::AltModifier); }, [](TCaixa&) {}).isEmpty());
    EXPECT_TRUE(janela([&] { b.teclar(Qt::Key_F, Qt::AltModifier); }, [](TCaixa&) {}).isEmpty());
    ASSERT_EQ(MessageBox::shown().size(), 2);
    EXPECT_TRUE(MessageBox::shown()[0].contains(QString::fromUtf8("já está aberto")));
    EXPECT_TRUE(MessageBox::shown()[1].contains(QString::fromUtf8("venda em aberto")));
}

// An addition needs its reason; the closing takes the count without showing the expected
// figure, asks once, and tells the difference only after it is stored.
TEST(Caixa, AdditionAndABlindClosingCount) {
    MessageBox::clearShown();
    Balcao b(controle(true));
    Caixa_Abrir(b.dm().FDConnection1, Caixa_Quem(b.w().Config), 100,
                QDateTime::currentDateTime());

    EXPECT_EQ(janela([&] { altSoltoAntes(Qt::Key_U); },
                     [](TCaixa& j) {
                         digitar(j.Edt_Caixa_Valor, "30");
                         QTest::keyClick(j.Edt_Caixa_Valor, Qt::Key_Return);
                         EXPECT_EQ(j.focusWidget(), j.Edt_Caixa_Motivo);
                         QTest::keyClick(j.Edt_Caixa_Motivo, Qt::Key_Return);
                         EXPECT_TRUE(j.isVisible()); // no reason: refused
                         EXPECT_EQ(j.focusWidget(), j.Edt_Caixa_Motivo);
                         QTest::keyClicks(j.Edt_Caixa_Motivo, "moedas");
                         QTest::keyClick(j.Edt_Caixa_Motivo, Qt::Key_F3);
                         EXPECT_FALSE(j.isVisible());
                     }),
              "Caixa_Suprimento");
    EXPECT_EQ(b.sql("select tipo || '|' || valor || '|' || motivo from caixa_movimentos "
                    "order by id desc limit 1"),
              "SUPRIMENTO|30.0|moedas");

    // The slip goes to the report's printer, by default the text editor.
    const TCanais_Externos antes = Canais_Externos();
    QStringList editor;
    Canais_Externos().Editor = [&](const QString& arquivo) {
        editor << arquivo;
        return true;
    };
    MessageBox::clearShown();
    MessageBox::setNextAnswer(MessageBox::Ok);
    EXPECT_EQ(janela([&] { b.teclar(Qt::Key_F, Qt::AltModifier); },
                     [](TCaixa& j) {
                         for (QLabel* l : j.findChildren<QLabel*>())
                             EXPECT_FALSE(l->text().contains("130")) << l->text().toStdString();
                         EXPECT_EQ(j.Edt_Caixa_Motivo, nullptr);
                         digitar(j.Edt_Caixa_Valor, "128");
                         QTest::keyClick(j.Edt_Caixa_Valor, Qt::Key_Return);
                         EXPECT_FALSE(j.isVisible());
                     }),
              "Caixa_Fechamento");
    ASSERT_EQ(MessageBox::shown().size(), 2) << MessageBox::shown().join("\n").toStdString();
    EXPECT_EQ(MessageBox::shown()[0], "Fechar o caixa com R$ 128,00 contados?");
    EXPECT_TRUE(MessageBox::shown()[1].contains(QString::fromUtf8("Diferença: R$ -2,00 (falta)")))
        << MessageBox::shown()[1].toStdString();
    EXPECT_EQ(b.sql("select aberto || '|' || esperado || '|' || contado || '|' || diferenca "
                    "from caixa"),
              "0|130.0|128.0|-2.0");
    Canais_Externos() = antes;
    EXPECT_EQ(editor, QStringList{b.dir.file("PreImpressao.txt")});
    EXPECT_TRUE(b.dir.read("PreImpressao.txt").contains("FECHAMENTO DE CAIXA"));
}

} // namespace
