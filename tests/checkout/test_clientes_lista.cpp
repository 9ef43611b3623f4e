/*
 * Drives the customer dialog through its widgets and keys with QTest, on a database seeded with
 * three cities and three customers. Messages are read back from `MessageBox::shown`, which is
 * cleared before and after each test. Tests cover the list and search, keyboard navigation and
 * closing, registering and its field checks, loading an existing customer by name, name
 * completion, duplicate documents and the CEP lookup against a simulated host. The chosen or saved
 * customer is written into the `TVenda` handed to the dialog, which tests read to see the outcome.
 */
#include "checkout/Clientes_Lista_Unit.h"
#include "foundation/Database.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Schema.h"
#include "foundation/Settings.h"
#include "sale/Venda_Core.h"

#include "support/CloudSim.h"
#include "support/Contraste.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

// The three seeded customers are ids 1 to 3, so a newly registered customer gets id 4. Customer 2
// has no nickname and credit "Avaliacao". The company city and state are the fallback for a city
// not picked.
class ClientesLista : public ::testing::Test {
protected:
    void SetUp() override {
        conn.open(dir.file("dbase.s3db"));
        Schema_Criar(conn);
        MessageBox::clearShown();
        cfg.Emp_ID = 1;
        cfg.Vendedor_ID = 12;
        cfg.Emp_UF = QStringLiteral("SP");
        cfg.Emp_Cidade = QStringLiteral("CAMPINAS");
        conn.exec(QStringLiteral(
            "insert into cidades (id, uf, cidade) values (1, 'SP', 'Campinas'),"
            " (2, 'SP', 'Valinhos'), (3, 'MG', 'Uberaba');"
            "insert into clientes (id, nome, apelido, cpf_cnpj, cidade, estado, endereco, bairro,"
            " numero, cep, fone, credito) values"
            " (1, 'Jose da Silva', 'Ze', '52998224725', 'Campinas', 'SP', 'Rua A', 'Centro', '10',"
            "  '13015001', '1932221111', 'Concedido'),"
            " (2, 'Joana Silveira', '', '11144477735', 'Valinhos', 'SP', 'Rua B', 'Vila', '20',"
            "  '13270000', '1932222222', 'Avaliacao'),"
            " (3, 'Ana Souza', 'Aninha', '39053344705', 'Uberaba', 'MG', 'Rua C', 'Alto', '30',"
            "  '38010000', '3433333333', 'Concedido')"));
    }
    void TearDown() override { MessageBox::clearShown(); }

    // The window is shown, activated and given one event pass, so focus and visibility have
    // settled before a test asserts them.
    std::unique_ptr<TClientes_Lista> abrir() {
        auto w = std::make_unique<TClientes_Lista>(conn, cfg, venda);
        w->resize(1024, 740);
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }
    static int linhas(TClientes_Lista& w) { return w.Lbx_Cupom->model()->rowCount(); }
    static QString nomeDaLinha(TClientes_Lista& w, int i) {
        return w.Lbx_Cupom->model()->index(i, 0).data().toString();
    }
    QString sql(const QString& consulta) {
        db::Query q(conn);
        q.setSql(consulta);
        q.open();
        return q.eof() ? QStringLiteral("<none>") : q.field(0).asString();
    }
    // Types into the focused field and moves on with Enter.
    static void campo(QWidget* w, const QString& texto) {
        QWidget* alvo = QApplication::focusWidget();
        EXPECT_EQ(alvo, w) << qPrintable(w->objectName());
        QTest::keyClicks(w, texto);
        QTest::keyClick(w, Qt::Key_Return);
    }
    // A whole form typed as the operator does, CPF first.
    static void preencher(TClientes_Lista& w, const QString& cpf, const QString& nome,
                          const QString& cidade) {
        campo(w.Edt_Client_CPF, cpf);
        EXPECT_EQ(QApplication::focusWidget(), w.Cbx_Client_Nome);
        w.Cbx_Client_Nome->setEditText(nome); // keyClicks types ASCII only
        QTest::keyClick(w.Cbx_Client_Nome, Qt::Key_Return);
        campo(w.Edt_Client_CEP, "13015001");
        campo(w.Dt_Client_Nasc, QString());
        campo(w.Edt_Client_Fone, "19998765432");
        campo(w.Edt_Client_End, "Rua das Flores");
        campo(w.Edt_Client_Num, QString());
        campo(w.Edt_Client_Bairro, "Centro");
        w.Cbx_Client_Estado->setEditText("SP");
        QTest::keyClick(w.Cbx_Client_Estado, Qt::Key_Return);
        w.Cbx_Client_Cidade->setEditText(cidade);
        QTest::keyClick(w.Cbx_Client_Cidade, Qt::Key_Return);
    }

    TestDir dir;
    db::Connection conn;
    TSettings cfg;
    TVenda venda;
};

// Opens on the list, focused on the search box, with all three customers in name order and the
// first selected. A nickname shows in brackets, and an empty one adds nothing. Exactly one visible
// key-hint label contains "Esc ".
TEST_F(ClientesLista, OpensOnTheListWithEveryoneByName) {
    auto w = abrir();
    EXPECT_EQ(w->TabControl1->currentWidget(), w->Tb_Lista);
    EXPECT_EQ(w->windowTitle(), "Lista de Clientes ");
    EXPECT_EQ(QApplication::focusWidget(), w->Edt_Busca);
    ASSERT_EQ(linhas(*w), 3);
    EXPECT_EQ(nomeDaLinha(*w, 0), "ANA SOUZA - [ANINHA]");
    EXPECT_EQ(nomeDaLinha(*w, 1), "JOANA SILVEIRA");
    EXPECT_EQ(w->Lbx_Cupom->currentIndex().row(), 0);
    EXPECT_EQ(w->Rct_BtVender->text(), "VENDER");
    // The grey captions read at 4.5:1 at least: CANCELAR and the keys under the list.
    EXPECT_GE(contraste(w->Rct_BtCancel), 4.5);
    int teclas = 0;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (!l->text().contains("Esc ") || !l->isVisible()) continue;
        ++teclas;
        EXPECT_GE(contraste(l), 4.5) << l->text().toStdString();
    }
    EXPECT_EQ(teclas, 1);
}

// The zero timer runs inside `exec`'s loop. The first Enter only searches and leaves the dialog
// open with two rows. After the selection changes, one Enter is only noted and the next accepts.
// The 5-second reject means Accepted can only come from the keys, and the chosen document lands in
// the search box and `CPF_CNPJ`.
TEST_F(ClientesLista, EnterSearchesThenASecondEnterTakesTheCustomer) {
    auto w = std::make_unique<TClientes_Lista>(conn, cfg, venda);
    int linhasAposPrimeiro = -1;
    bool abertaAposPrimeiro = false;
    QTimer::singleShot(0, w.get(), [&] {
        QTest::keyClicks(w->Edt_Busca, "jo si");
        QTest::keyClick(w->Edt_Busca, Qt::Key_Return);
        linhasAposPrimeiro = linhas(*w);
        abertaAposPrimeiro = w->isVisible();
        QTest::keyClick(w->Edt_Busca, Qt::Key_Down); // Joana, then Jose
        QTest::keyClick(w->Edt_Busca, Qt::Key_Down);
        QTest::keyClick(w->Edt_Busca, Qt::Key_Return); // the box changed: only noted
        QTest::keyClick(w->Edt_Busca, Qt::Key_Return);
    });
    QTimer::singleShot(5000, w.get(), &QDialog::reject); // never hang the run
    EXPECT_EQ(w->exec(), QDialog::Accepted);
    EXPECT_EQ(linhasAposPrimeiro, 2);
    EXPECT_TRUE(abertaAposPrimeiro);
    EXPECT_EQ(w->Edt_Busca->text(), "52998224725");
    EXPECT_EQ(w->CPF_CNPJ, "52998224725");
}

// "x'y" simply finds nothing. Up on the first row stays there and five Downs stop on the last row
// (2). The search box then shows that row's 11-digit document with the cursor at its end.
TEST_F(ClientesLista, SearchByIdAndDocumentAndArrowsStayInTheList) {
    auto w = abrir();
    const struct {
        const char* texto;
        QStringList nomes;
    } casos[] = {
        {"2", {"JOANA SILVEIRA"}},
        {"39053344705", {"ANA SOUZA - [ANINHA]"}},
        {"jo si", {"JOANA SILVEIRA", "JOSE DA SILVA - [ZE]"}},
        {"x'y", {}},
    };
    for (const auto& c : casos) {
        w->Edt_Busca->setText(QString::fromUtf8(c.texto));
        w->Cliente_Busca();
        QStringList nomes;
        for (int i = 0; i < linhas(*w); ++i)
            nomes << nomeDaLinha(*w, i);
        EXPECT_EQ(nomes, c.nomes) << c.texto;
    }
    w->Edt_Busca->clear();
    w->Cliente_Busca();
    QTest::keyClick(w->Edt_Busca, Qt::Key_Up);
    EXPECT_EQ(w->Lbx_Cupom->currentIndex().row(), 0);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(w->Edt_Busca, Qt::Key_Down);
    EXPECT_EQ(w->Lbx_Cupom->currentIndex().row(), 2);
    EXPECT_EQ(w->Edt_Busca->text(), "52998224725");
    EXPECT_EQ(w->Edt_Busca->cursorPosition(), 11);
}

// Esc clears `CPF_CNPJ` even though it was set and a row was selected. The timer would accept, so
// Rejected proves Esc closed the dialog.
TEST_F(ClientesLista, EscOnTheListChoosesNothing) {
    auto w = std::make_unique<TClientes_Lista>(conn, cfg, venda);
    w->CPF_CNPJ = "velho";
    QTimer::singleShot(0, w.get(), [&] {
        QTest::keyClick(w->Edt_Busca, Qt::Key_Down);
        QTest::keyClick(w->Edt_Busca, Qt::Key_Escape);
    });
    QTimer::singleShot(5000, w.get(), &QDialog::accept);
    EXPECT_EQ(w->exec(), QDialog::Rejected);
    EXPECT_TRUE(w->CPF_CNPJ.isEmpty());
}

// Insert switches to the form with focus on the document field. F2 only fills an empty box, so the
// second press keeps the generated number, and `preencher` gets an empty document to type. F5 on
// the reference field saves and closes. The invented city falls back to the company's, the empty
// number becomes "SN" and credit starts as "Avaliacao".
TEST_F(ClientesLista, RegisterByKeysStoresTheTableRules) {
    auto w = abrir();
    QTest::keyClick(w->Edt_Busca, Qt::Key_Insert);
    ASSERT_EQ(w->TabControl1->currentWidget(), w->Tb_Cad);
    EXPECT_EQ(w->windowTitle(), "Cadastro de Clientes ");
    EXPECT_EQ(QApplication::focusWidget(), w->Edt_Client_CPF);

    // F2 fills the empty box with a valid number without punctuation.
    QTest::keyClick(w->Edt_Client_CPF, Qt::Key_F2);
    const QString cpf = w->Edt_Client_CPF->text();
    EXPECT_EQ(cpf.size(), 11);
    EXPECT_TRUE(TestCPF(cpf));
    QTest::keyClick(w->Edt_Client_CPF, Qt::Key_F2); // a filled box is kept
    EXPECT_EQ(w->Edt_Client_CPF->text(), cpf);

    preencher(*w, QString(), "MARIA DAS DORES", "Cidade Inventada");
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join('|').toStdString();
    EXPECT_EQ(w->Edt_Client_CEP->text(), "13.015-001");
    EXPECT_EQ(w->Edt_Client_Fone->text(), "+1(99)9876-5432");
    EXPECT_EQ(w->Edt_Client_End->text(), "RUA DAS FLORES"); // typed in upper case

    QTest::keyClick(w->Edt_Client_Referencia, Qt::Key_F5);
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join('|').toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(venda.Venda_Cliente_ID, 4);
    EXPECT_EQ(w->CPF_CNPJ, cpf);
    EXPECT_EQ(venda.Venda_Cliente_CPF, cpf);
    EXPECT_EQ(sql("select nome || '|' || numero || '|' || cidade || '|' || estado || '|' || cep"
                  " || '|' || credito from clientes where id=4"),
              "Maria das Dores|SN|CAMPINAS|SP|13015001|Avaliacao");
}

// Each save stops at the first bad field, shows one message and focuses that field. The short CEP
// is kept for correction and "123" only turns the document red. The last save fails on the city
// after the CEP was already punctuated, and nothing is stored or handed to the sale.
TEST_F(ClientesLista, SaveStopsAtTheFirstMissingField) {
    auto w = abrir();
    w->SpeedButton2Click();
    w->Lab_Bt_SalvarClick();
    EXPECT_EQ(MessageBox::shown(), QStringList{"Preencha corretamente o campo CPF!"});
    EXPECT_EQ(QApplication::focusWidget(), w->Edt_Client_CPF);

    MessageBox::clearShown();
    w->Edt_Client_CPF->setText("123");
    w->Cbx_Client_Nome->setEditText("Ana Nova");
    w->Edt_Client_CEP->setText("1234567");
    w->Lab_Bt_SalvarClick();
    EXPECT_EQ(MessageBox::shown(), QStringList{"O CEP precisa ter 8 dígitos numéricos"});
    EXPECT_EQ(QApplication::focusWidget(), w->Edt_Client_CEP);
    EXPECT_EQ(w->Edt_Client_CEP->text(), "1234567"); // kept for correction
    // An invalid document only turns red.
    EXPECT_TRUE(w->Edt_Client_CPF->styleSheet().contains("red"));

    MessageBox::clearShown();
    w->Edt_Client_CEP->setText("12345678");
    w->Cbx_Client_Cidade->setEditText(QString());
    w->Lab_Bt_SalvarClick();
    EXPECT_EQ(MessageBox::shown(), QStringList{"Preencha corretamente o campo Cidade!"});
    EXPECT_EQ(w->Edt_Client_CEP->text(), "12.345-678");
    EXPECT_EQ(sql("select count(*) from clientes"), "3");
    EXPECT_EQ(venda.Venda_Cliente_ID, 0);
    EXPECT_TRUE(w->isVisible());
}

// A document failing its check digits is stored as typed; the name loses its accent and the picked
// city is upper-cased.
TEST_F(ClientesLista, AnInvalidDocumentIsStillSaved) {
    auto w = abrir();
    w->SpeedButton2Click();
    preencher(*w, "12345678900", "joão", "Valinhos");
    w->Lab_Bt_SalvarClick();
    EXPECT_TRUE(w->Edt_Client_CPF->styleSheet().contains("red"));
    EXPECT_EQ(venda.Venda_Cliente_ID, 4);
    EXPECT_EQ(sql("select nome || '|' || cidade || '|' || cpf_cnpj from clientes where id=4"),
              "Joao|VALINHOS|12345678900");
}

// Enter on an empty document moves to the name, and confirming an existing name loads its fields
// and sets the sale's customer at once. Walking through state and city keeps the edited number.
// Saving then rewrites row 3 instead of adding a row with the same document.
TEST_F(ClientesLista, LeavingTheNameLoadsAnExistingCustomerAndSavingRewritesIt) {
    venda.Venda_Cliente_ID = 0;
    auto w = abrir();
    w->SpeedButton2Click();
    QTest::keyClick(w->Edt_Client_CPF, Qt::Key_Return);
    campo(w->Cbx_Client_Nome, "Ana Souza");
    EXPECT_EQ(w->Edt_Client_CPF->text(), "39053344705");
    EXPECT_EQ(w->Edt_Client_End->text(), "Rua C");
    EXPECT_EQ(w->Cbx_Client_Cidade->currentText(), "Uberaba");
    EXPECT_EQ(w->Cbx_Client_Estado->currentText(), "MG");
    EXPECT_EQ(venda.Venda_Cliente_ID, 3);

    // Edits survive walking on through the state and the city.
    w->Edt_Client_Num->setText("31");
    w->Cbx_Client_Estado->setFocus();
    QTest::keyClick(w->Cbx_Client_Estado, Qt::Key_Return);
    QTest::keyClick(w->Cbx_Client_Cidade, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->Edt_Client_Referencia);
    EXPECT_EQ(w->Edt_Client_Num->text(), "31");
    w->Lab_Bt_SalvarClick();
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join('|').toStdString();
    EXPECT_EQ(venda.Venda_Cliente_ID, 3);
    EXPECT_EQ(sql("select count(*) from clientes where cpf_cnpj='39053344705'"), "1");
    EXPECT_EQ(sql("select numero from clientes where id=3"), "31");
}

// No name is loaded at opening. Typing "jo" opens the completer with the two matching names in the
// order shown. Enter without a selection keeps "jo", and retyping the last letter reopens the
// popup. Picking the second entry takes it, moves focus to the CEP and loads the customer's
// document. With `conf_Cliente_Lista` off, no completer is created.
TEST_F(ClientesLista, TheNameFieldOffersNamesFromTheDatabaseAsTheOperatorTypes) {
    auto w = abrir();
    EXPECT_EQ(w->Cbx_Client_Nome->count(), 0); // no name is read to open the window
    w->SpeedButton2Click();
    QTest::keyClick(w->Edt_Client_CPF, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->Cbx_Client_Nome);
    QTest::keyClicks(w->Cbx_Client_Nome, "jo");
    auto* oferta = w->findChild<QCompleter*>("Cpl_Client_Nome");
    ASSERT_TRUE(oferta);
    ASSERT_TRUE(oferta->popup()->isVisible());
    QStringList nomes;
    for (int i = 0; i < oferta->model()->rowCount(); ++i)
        nomes << oferta->model()->index(i, 0).data().toString();
    EXPECT_EQ(nomes, (QStringList{"Joana Silveira", "Jose da Silva"}));

    // Enter without going into the list keeps the text typed.
    QTest::keyClick(oferta->popup(), Qt::Key_Return);
    EXPECT_FALSE(oferta->popup()->isVisible());
    EXPECT_EQ(w->Cbx_Client_Nome->currentText(), "jo");
    w->Cbx_Client_Nome->setFocus();
    QTest::keyClick(w->Cbx_Client_Nome, Qt::Key_Backspace);
    QTest::keyClicks(w->Cbx_Client_Nome, "o");
    ASSERT_TRUE(oferta->popup()->isVisible());

    // The second name, and Enter: it is taken, and leaving the field loads the customer.
    QTest::keyClick(oferta->popup(), Qt::Key_Down);
    QTest::keyClick(oferta->popup(), Qt::Key_Down);
    QTest::keyClick(oferta->popup(), Qt::Key_Return);
    EXPECT_FALSE(oferta->popup()->isVisible());
    EXPECT_EQ(w->Cbx_Client_Nome->currentText(), "Jose da Silva");
    EXPECT_EQ(QApplication::focusWidget(), w->Edt_Client_CEP);
    EXPECT_EQ(w->Edt_Client_CPF->text(), "52998224725");

    cfg.conf_Cliente_Lista = false;
    auto sem = abrir();
    EXPECT_EQ(sem->findChild<QCompleter*>("Cpl_Client_Nome"), nullptr);
}

// The sale's current customer is not excluded: typing its document in a new form is refused, the
// box is emptied and focus stays there.
TEST_F(ClientesLista, TheSaleCustomerIsNoExcuseForADuplicate) {
    venda.Venda_Cliente_ID = 1; // the sale already has Jose
    auto w = abrir();
    w->SpeedButton2Click();
    campo(w->Edt_Client_CPF, "529.982.247-25");
    EXPECT_EQ(MessageBox::shown(),
              QStringList{"Existe outro cadastro com este mesmo CPF ou CNPJ."});
    EXPECT_TRUE(w->Edt_Client_CPF->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->Edt_Client_CPF);
}

// Esc on the form returns to the list with the earlier search cleared, all three rows reloaded and
// focus back in the search box.
TEST_F(ClientesLista, EscOnTheFormGoesBackToAFreshList) {
    auto w = abrir();
    w->Edt_Busca->setText("ana");
    w->Cliente_Busca();
    QTest::keyClick(w->Edt_Busca, Qt::Key_Insert);
    QTest::keyClick(w->Edt_Client_CPF, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TabControl1->currentWidget(), w->Tb_Lista);
    EXPECT_TRUE(w->Edt_Busca->text().isEmpty());
    EXPECT_EQ(linhas(*w), 3);
    EXPECT_EQ(QApplication::focusWidget(), w->Edt_Busca);
}

// The base `SetUp` runs first and the variable is removed before the base `TearDown`.
class ClientesListaCEP : public ClientesLista {
protected:
    void SetUp() override {
        ClientesLista::SetUp();
        qputenv("ONDAVIA_CEP_HOST", ("http://" + sim.host()).toUtf8());
    }
    void TearDown() override {
        qunsetenv("ONDAVIA_CEP_HOST");
        ClientesLista::TearDown();
    }
    CloudSim sim;
};

// A 7-digit CEP is rejected before any request, and an unknown CEP leaves the typed address
// untouched. F3 in the CEP field also looks it up, filling the address, neighbourhood, state and
// city in upper case. The CEP is shown as the reply formats it, and the city is present in the
// combo's list.
TEST_F(ClientesListaCEP, LookupFillsTheAddressOrSaysWhy) {
    auto w = abrir();
    w->SpeedButton2Click();
    w->Edt_Client_CEP->setText("1301500");
    w->Image1Click();
    EXPECT_EQ(MessageBox::shown(), QStringList{"O CEP precisa ter 8 dígitos numéricos"});
    EXPECT_EQ(sim.requests().size(), 0);

    MessageBox::clearShown();
    w->Edt_Client_End->setText("O QUE HAVIA");
    w->Edt_Client_CEP->setText("99999999");
    w->Image1Click();
    EXPECT_EQ(MessageBox::shown(), QStringList{"CEP não encontrado."});
    EXPECT_EQ(w->Edt_Client_End->text(), "O QUE HAVIA");

    MessageBox::clearShown();
    w->Edt_Client_CEP->setFocus();
    w->Edt_Client_CEP->setText("20040002");
    QTest::keyClick(w->Edt_Client_CEP, Qt::Key_F3);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_EQ(w->Edt_Client_CEP->text(), "20040-002");
    EXPECT_EQ(w->Edt_Client_End->text(), "RUA DA ASSEMBLEIA");
    EXPECT_EQ(w->Edt_Client_Bairro->text(), "CENTRO");
    EXPECT_EQ(w->Cbx_Client_Estado->currentText(), "RJ");
    EXPECT_EQ(w->Cbx_Client_Cidade->currentText(), "RIO DE JANEIRO");
    EXPECT_GE(w->Cbx_Client_Cidade->findText("RIO DE JANEIRO"), 0);
}

} // namespace
