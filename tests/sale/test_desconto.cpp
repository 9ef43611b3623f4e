// The discount windows of the sale screen and the supervisor's permission.

#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "sale/Desconto_Core.h"
#include "sale/Desconto_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Seguranca_Unit.h"
#include "sale/Vendas_Tab_Unit.h"

#include "support/Balcao.h"
#include "support/CloudSim.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const char* CEM = "7891000102008";       // 100,00
const char* CINQUENTA = "7891000102015"; // 50,00

// Builds on the Balcao default catalog and adds two active products with stock 10 and no
// promotion; the fixed ids matter because ItemDiscount looks up its row by prod_id=200.
void catalogo(db::Connection& c) {
    Balcao::Catalogo_Padrao(c);
    c.exec("insert into produtos (id, ativo, produto, cbarra, medida, venda, estoque, grupo,"
           " marca, promocao, promocao_min, dt_promocao) values"
           " (200, 1, 'Produto Cem', '7891000102008', 'UN', 100, 10, 'X', 'Y', 0, 0,"
           "  '2024-01-01 00:00:00'),"
           " (201, 1, 'Produto Cinquenta', '7891000102015', 'UN', 50, 10, 'X', 'Y', 0, 0,"
           "  '2024-01-01 00:00:00')");
}

// Settings for a Balcao: items entered at once, the limit and the preselected kind.
std::function<void(TSettings&)> ajustes(double limite, int tipo = 0) {
    // Captures by value, so the limit and kind stay valid after ajustes returns and the Balcao
    // applies the settings later.
    return [=](TSettings& s) {
        s.conf_prod_qtd = false;
        s.conf_prod_valor = false;
        // A limit of 0 means no limit. Otherwise the limit is a percent of the total being
        // lowered. For example, a limit of 10 on 100,00 puts the floor at 90,00.
        s.conf_Desc_Limit = limite;
        // Kind 0 is money and 1 is percent; it becomes the discount window's preselected combo
        // index.
        s.conf_DescTipo = tipo;
    };
}

// Runs `acao` in the modal window of type J that `abrir` opens; a window left open is
// closed. False when none opened.
template <class J>
bool janela(const std::function<void()>& abrir, const std::function<void(J&)>& acao) {
    // Set only inside the timer callback, and only when the active modal widget really is a J.
    bool aberta = false;
    QTimer vez; // dies with this call: a window that never opened leaves no timer behind
    vez.setSingleShot(true);
    // The zero-delay timer fires from the event loop that the modal window runs inside abrir. If
    // abrir shows something else modal instead, the cast fails and acao never runs.
    QObject::connect(&vez, &QTimer::timeout, [&] {
        auto* j = dynamic_cast<J*>(QApplication::activeModalWidget());
        if (!j) return;
        aberta = true;
        acao(*j);
        // Closes a window that acao left open, so the modal loop inside abrir returns and the test
        // goes on instead of hanging.
        if (j->isVisible()) j->reject();
    });
    // Started before abrir, because abrir blocks until the modal window it opens has closed.
    vez.start(0);
    abrir();
    return aberta;
}

// Types into a box as the operator does: what was there is replaced, key by key.
void digitar(QLineEdit* e, const QString& texto) {
    // Clears through key events rather than setText, so the window's reactions to editing run just
    // as they do for the operator.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, texto);
}

// Polishing first applies any style sheet to the palette, so the colour the window set is the one
// read back.
QColor cor(QWidget* w) {
    w->ensurePolished();
    return w->palette().color(w->foregroundRole());
}

} // namespace

// Each case uses a fresh terminal with one item of 100,00 and enters the discount. Beyond the
// limit, confirming asks the supervisor, who is dismissed, so the discount is refused and nothing
// is recorded.
TEST(Desconto, TheLimitDecidesWhoMayConfirm) {
    const struct {
        const char* caso;
        double limite;
        int tipo;
        bool noTotal; // typed into the new-total box, else into the discount box
        const char* texto;
        const char* novoTotal;
        // True when the discount passes the limit. For example, 10,01 in money off 100,00 leaves
        // 89,99, under the 90,00 floor of a 10 % limit. A 10 % discount or a new total of exactly
        // 90,00 stays within.
        bool alem;
    } casos[] = {
        {"no limit", 0, 0, false, "50,00", "50,00", false},
        {"10 % on a limit of 10", 10, 1, false, "10", "90,00", false},
        {"10,01 in money on a limit of 10", 10, 0, false, "10,01", "89,99", true},
        {"a new total on the floor", 10, 0, true, "90,00", "90,00", false},
        {"a new total below the floor", 10, 1, true, "89,99", "89,99", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new Balcao per case, so no sale, discount or shown message carries into the next case.
        Balcao b(ajustes(c.limite, c.tipo), catalogo);
        b.buscar(CEM);
        bool pediu = false;
        EXPECT_TRUE(janela<TDesconto_Geral>(
            [&] { b.teclar(Qt::Key_F8); },
            [&](TDesconto_Geral& j) {
                // The kind preselected from conf_DescTipo.
                EXPECT_EQ(j.Cbx_TipoDesc->currentIndex(), c.tipo);
                QLineEdit* caixa = c.noTotal ? j.Edt_Novo_Total : j.Edt_Desconto;
                digitar(caixa, QString::fromLatin1(c.texto));
                // Whichever box was typed into, the new-total box shows the result.
                EXPECT_EQ(j.Edt_Novo_Total->text(), c.novoTotal);
                // Limite() answers whether the discount is beyond the limit, as the red colours
                // below also show.
                EXPECT_EQ(j.Limite(), c.alem);
                EXPECT_EQ(cor(j.Lab_Total_Novo), c.alem ? QColor(Qt::red) : QColor(Qt::black));
                EXPECT_EQ(cor(j.Edt_Desconto), c.alem ? QColor(Qt::red) : QColor(Qt::blue));

                // Beyond the limit the supervisor window opens; it is closed with Esc.
                QTimer seguranca;
                // Armed before the Enter keys, so it fires inside the supervisor window's own
                // modal loop, if one opens. Esc there grants nothing.
                seguranca.setSingleShot(true);
                QObject::connect(&seguranca, &QTimer::timeout, [&] {
                    if (auto* s = dynamic_cast<TSeguranca*>(QApplication::activeModalWidget())) {
                        pediu = true;
                        QTest::keyClick(s->Edt_Usuario_Email, Qt::Key_Escape);
                    }
                });
                seguranca.start(0);
                // When the figure went into the discount box, its Enter comes first, so both boxes
                // are left as the operator would leave them.
                if (!c.noTotal) QTest::keyClick(j.Edt_Desconto, Qt::Key_Return);
                QTest::keyClick(j.Edt_Novo_Total, Qt::Key_Return); // to the OK button
                EXPECT_TRUE(j.OK);
                QTest::keyClick(j.Rct_BtVender, Qt::Key_Return); // confirms
                // Refused over the limit, the window stays open with focus back on the discount
                // box; within the limit, confirming closes it.
                EXPECT_EQ(j.isVisible(), c.alem);
                if (c.alem) {
                    EXPECT_EQ(j.focusWidget(), j.Edt_Desconto);
                }
            }));
        // The supervisor is asked only when the discount is beyond the limit.
        EXPECT_EQ(pediu, c.alem);
        if (c.alem) {
            EXPECT_EQ(MessageBox::shown(),
                      QStringList{QString::fromUtf8("Permissão não concedida para este usuário")});
            // A refused discount leaves the sale's stored discount at zero.
            EXPECT_EQ(b.sql("select venda_desconto from venda"), "0.0");
        } else {
            // An accepted discount shows as the sale's new total under the list.
            EXPECT_EQ(b.w().Vendas().Lab_Cupom_Total->text(), c.novoTotal);
        }
    }
}

// Gives 5,00 in money off one item of 50,00 and checks the label under the list, the total and the
// stored discount. It then checks how a reopened window shows a discount already given, including
// a negative one.
TEST(Desconto, SaleDiscountIsShownUnderTheList) {
    Balcao b(ajustes(0), catalogo);
    b.buscar(CINQUENTA);
    ASSERT_TRUE(janela<TDesconto_Geral>([&] { b.teclar(Qt::Key_F8); },
                                        [&](TDesconto_Geral& j) {
                                            EXPECT_EQ(j.windowTitle(), "Desconto Total");
                                            EXPECT_EQ(j.Edt_Desconto->text(), "0,00");
                                            EXPECT_EQ(j.Edt_Novo_Total->text(), "50,00");
                                            // Enter on the kind combo moves on to the discount
                                            // box.
                                            QTest::keyClick(j.Cbx_TipoDesc, Qt::Key_Return);
                                            EXPECT_EQ(j.focusWidget(), j.Edt_Desconto);
                                            digitar(j.Edt_Desconto, "5,00");
                                            QTest::keyClick(j.Edt_Desconto, Qt::Key_Return);
                                            // The new total follows the discount: 50,00 − 5,00 =
                                            // 45,00.
                                            EXPECT_EQ(j.Edt_Novo_Total->text(), "45,00");
                                            // F3, as its button says, confirms at once.
                                            QTest::keyClick(j.Edt_Novo_Total, Qt::Key_F3);
                                            EXPECT_FALSE(j.isVisible());
                                        }));
    EXPECT_EQ(b.w().Vendas().Lab_Cupom_Desc->text(), "Desc: R$ 5,00");
    EXPECT_EQ(b.w().Vendas().Lab_Cupom_Total->text(), "45,00");
    EXPECT_EQ(b.sql("select venda_desconto from venda"), "5.0");

    // Opened again: the discount given, in money whatever the preference.
    b.w().Config.conf_DescTipo = 1;
    janela<TDesconto_Geral>([&] { b.teclar(Qt::Key_F8); },
                            [&](TDesconto_Geral& j) {
                                EXPECT_EQ(j.Cbx_TipoDesc->currentIndex(), 0);
                                EXPECT_EQ(j.Edt_Desconto->text(), "5,00");
                                // The new total is recomputed from the items' 50,00 and the stored
                                // 5,00.
                                EXPECT_EQ(j.Edt_Novo_Total->text(), "45,00");
                                // A new total above the items is a negative discount, which the
                                // next opening still sees against the items' total.
                                digitar(j.Edt_Novo_Total, "55,00");
                                j.Rct_BtVender->click();
                            });
    EXPECT_EQ(b.w().Vendas().Lab_Cupom_Total->text(), "55,00");
    // Stored as items minus new total: 50,00 − 55,00 = −5,00.
    EXPECT_EQ(b.sql("select venda_desconto from venda"), "-5.0");
    janela<TDesconto_Geral>([&] { b.teclar(Qt::Key_F8); },
                            [&](TDesconto_Geral& j) {
                                // 50,00 − (−5,00) = 55,00, so the negative discount survives the
                                // reopening unchanged.
                                EXPECT_EQ(j.Edt_Novo_Total->text(), "55,00");
                                j.Rct_BtVender->click();
                            });
    EXPECT_EQ(b.w().Vendas().Lab_Cupom_Total->text(), "55,00");
}

// Two items total 150,00, and the discount goes on the selected row, the 100,00 item. The sale
// total becomes 50,00 + 75,00 = 125,00.
TEST(Desconto, ItemDiscount) {
    Balcao b(ajustes(0, 1), catalogo);
    b.buscar(CINQUENTA);
    b.buscar(CEM); // the last row is selected
    ASSERT_TRUE(janela<TDesconto_Item>([&] { b.w().Ganchos_.Desconto_Item(); },
                                       [&](TDesconto_Item& j) {
                                           EXPECT_EQ(j.windowTitle(), "Desconto no Item");
                                           EXPECT_EQ(j.Cbx_TipoDesc->currentIndex(), 1);
                                           // 75,00 of 100,00 in percent: 25 %.
                                           digitar(j.Edt_Novo_Total, "75,00");
                                           EXPECT_EQ(j.Edt_Desconto->text(), "25,00");
                                           j.Rct_BtVender->click();
                                       }));
    // The item keeps its discount (25,00) and its total after it (75,00); the other item is
    // untouched.
    EXPECT_EQ(b.sql("select prod_desc || ' ' || prod_geral from venda_produtos where prod_id=200"),
              "25.0 75.0");
    EXPECT_EQ(b.w().Vendas().Lab_Cupom_Total->text(), "125,00");

    // Opened again on that item: its discount in money and its total before it.
    ASSERT_TRUE(janela<TDesconto_Item>([&] { b.w().Ganchos_.Desconto_Item(); },
                                       [&](TDesconto_Item& j) {
                                           EXPECT_EQ(j.Cbx_TipoDesc->currentIndex(), 1);
                                           EXPECT_EQ(j.Edt_Desconto->text(), "25,00");
                                           // Unlike the sale window, which reopens on the total
                                           // after the discount, the item window reopens on the
                                           // item's total before it, here 100,00.
                                           EXPECT_EQ(j.Edt_Novo_Total->text(), "100,00");
                                       }));
}

// With the quantity step on, buscar leaves the product in the entry and Enter puts it on the list.
// F8 opens the sale window when nothing is waiting in the entry, and the item window when
// something is.
TEST(Desconto, F8ChoosesTheWindowByTheEntrysTotal) {
    Balcao b(
        [](TSettings& s) {
            ajustes(0)(s);
            s.conf_prod_qtd = true;
        },
        catalogo);
    b.buscar(CINQUENTA);
    b.teclar(Qt::Key_Return); // the quantity box enters it
    // Nothing to do in the window; janela closes it, and the true result is the whole check.
    EXPECT_TRUE(janela<TDesconto_Geral>([&] { b.teclar(Qt::Key_F8); }, [](TDesconto_Geral&) {}));
    QApplication::setActiveWindow(&b.w()); // as the desktop does when the window closes
    // A product in the entry, not yet entered: its total reads above 0.
    b.buscar(CEM);
    // The premise of the next check: a product is waiting in the entry.
    ASSERT_GT(b.w().Vendas().Entrada_Total(), 0);
    EXPECT_TRUE(janela<TDesconto_Item>([&] { b.teclar(Qt::Key_F8); },
                                       [](TDesconto_Item& j) {
                                           // The item window works on the selected list row, the
                                           // 50,00 item, not on the 100,00 product still in the
                                           // entry.
                                           EXPECT_EQ(j.Edt_Novo_Total->text(),
                                                     "50,00"); // the selected row's item
                                       }));
}

// A discount larger than what it lowers, or one on an empty sale, is refused with a message before
// the limit is weighed. So the 60,00 case with a limit of 10 never reaches the supervisor. 150 %
// of 50,00 is 75,00, also too much, while 100 % leaves exactly 0,00 and is accepted.
TEST(Desconto, ADiscountLargerThanWhatItLowersIsRefused) {
    const QString venda = QString::fromUtf8("O desconto é maior que o total da venda (R$ 50,00)");
    const QString item = QString::fromUtf8("O desconto é maior que o valor do item (R$ 50,00)");
    const QString vazia = QString::fromUtf8("A venda ainda não tem itens para descontar");
    const struct {
        const char* caso;
        bool noItem;   // the item window, else the sale's
        bool vazia;    // an open sale with no item
        double limite; // a refusal never asks the supervisor
        int tipo;
        const char* texto;
        QString mensagem; // empty: accepted
        const char* total;
    } casos[] = {
        {"5,00 off an empty sale", false, true, 0, 0, "5,00", vazia, "0,00"},
        {"60,00 off 50,00", false, false, 10, 0, "60,00", venda, "50,00"},
        {"150 % off 50,00", false, false, 0, 1, "150", venda, "50,00"},
        {"60,00 off an item of 50,00", true, false, 0, 0, "60,00", item, "50,00"},
        {"all of it", false, false, 0, 1, "100", QString(), "0,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Cleared per case, so the counts below see only this case's messages.
        MessageBox::clearShown();
        Balcao b(ajustes(c.limite, c.tipo), catalogo);
        if (c.vazia)
            b.teclar(Qt::Key_F2);
        else
            b.buscar(CINQUENTA);
        bool pediu = false;
        // Takes the shared base type, so the same steps drive the sale window and the item window
        // through their common boxes.
        auto dar = [&](TDesconto& j) {
            QTimer seguranca;
            seguranca.setSingleShot(true);
            QObject::connect(&seguranca, &QTimer::timeout, [&] {
                if (auto* s = dynamic_cast<TSeguranca*>(QApplication::activeModalWidget())) {
                    pediu = true;
                    QTest::keyClick(s->Edt_Usuario_Email, Qt::Key_Escape);
                }
            });
            seguranca.start(0);
            digitar(j.Edt_Desconto, QString::fromLatin1(c.texto));
            QTest::keyClick(j.Edt_Desconto, Qt::Key_Return);
            QTest::keyClick(j.Edt_Novo_Total, Qt::Key_Return);
            // The new total's own Enter keeps the discount as typed, sign and all.
            EXPECT_EQ(StringToFloat(j.Edt_Desconto->text()),
                      StringToFloat(QString::fromLatin1(c.texto)));
            QTest::keyClick(j.Rct_BtVender, Qt::Key_Return);
            // Refused: the window stays, on the discount box, for another figure.
            EXPECT_EQ(j.isVisible(), !c.mensagem.isEmpty());
            if (j.isVisible()) {
                EXPECT_EQ(j.focusWidget(), j.Edt_Desconto);
            }
        };
        if (c.noItem)
            ASSERT_TRUE(janela<TDesconto_Item>([&] { b.w().Ganchos_.Desconto_Item(); },
                                               [&](TDesconto_Item& j) { dar(j); }));
        else
            ASSERT_TRUE(janela<TDesconto_Geral>([&] { b.teclar(Qt::Key_F8); },
                                                [&](TDesconto_Geral& j) { dar(j); }));
        // No case, not even the one with a limit, asks the supervisor.
        EXPECT_FALSE(pediu);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(MessageBox::shown().isEmpty())
                << MessageBox::shown().join('|').toStdString();
        } else {
            ASSERT_EQ(MessageBox::shown().size(), 1);
            // Compared by prefix, since the refusal's text may go on after the part checked here.
            EXPECT_TRUE(MessageBox::shown()[0].startsWith(c.mensagem))
                << MessageBox::shown()[0].toStdString();
            EXPECT_EQ(b.sql("select venda_desconto from venda"), "0.0");
            // Besides the sale's discount, no item got one either.
            EXPECT_EQ(b.sql("select count(*) from venda_produtos where prod_desc <> 0"), "0");
        }
        // 0,00 for the empty sale and for the full discount; 50,00, unchanged, for every refusal.
        EXPECT_EQ(b.w().Vendas().Lab_Cupom_Total->text(), c.total);
    }
}

// Opens the windows through Venda_DescontoGeral and Venda_DescontoItem directly. Without an open
// sale, or for the item window without items, only the message shows and no discount window opens.
TEST(Desconto, NothingToDiscount) {
    const struct {
        const char* caso;
        bool venda;
        std::function<void(TPrincipal&)> abrir;
        const char* mensagem;
    } casos[] = {
        {"sale window, no open sale", false, Venda_DescontoGeral,
         "Não existe uma venda em aberto!"},
        {"item window, no open sale", false, Venda_DescontoItem, "Não existe uma venda em aberto!"},
        {"item window, no items", true, Venda_DescontoItem,
         "Não existem itens para serem cancelados!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Balcao b(ajustes(0), catalogo);
        if (c.venda) b.teclar(Qt::Key_F2);
        // The base type matches either window, so a false result means neither one opened.
        EXPECT_FALSE(janela<TDesconto>([&] { c.abrir(b.w()); }, [](TDesconto&) {}));
        EXPECT_EQ(MessageBox::shown(), QStringList{QString::fromUtf8(c.mensagem)});
    }
}

// 80,00 on 100,00 is 20,00 off, beyond a limit of 10, so the supervisor window always opens. The
// discount is granted only when a supervisor signs in against a reachable cloud.
TEST(Desconto, TheSupervisorSignsOff) {
    CloudSim sim;
    const struct {
        const char* caso;
        const char* email;
        const char* senha;
        bool nuvem;
        bool concedida;
    } casos[] = {
        {"a supervisor", CloudSim::SUPERVISOR, CloudSim::SENHA_SUPERVISOR, true, true},
        {"a user without the right", CloudSim::EMAIL, CloudSim::SENHA, true, false},
        {"the cloud unreachable", CloudSim::SUPERVISOR, CloudSim::SENHA_SUPERVISOR, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Balcao b(ajustes(10), catalogo);
        b.w().WebAPI_URL =
            c.nuvem ? "http://" + sim.host() + "/app" : QStringLiteral("http://127.0.0.1:1/app");
        b.buscar(CEM);
        bool perguntou = false;
        janela<TDesconto_Geral>(
            [&] { b.teclar(Qt::Key_F8); },
            [&](TDesconto_Geral& j) {
                digitar(j.Edt_Novo_Total, "80,00");
                QTimer seguranca;
                seguranca.setSingleShot(true);
                QObject::connect(&seguranca, &QTimer::timeout, [&] {
                    auto* s = dynamic_cast<TSeguranca*>(QApplication::activeModalWidget());
                    if (!s) return;
                    perguntou = true;
                    // The operator's e-mail is offered; the supervisor types their own.
                    EXPECT_EQ(s->Edt_Usuario_Email->text(), Balcao::EMAIL);
                    EXPECT_EQ(s->windowTitle(), QString::fromUtf8("Controle de permissões !"));
                    // The trailing spaces are there to show that the e-mail is trimmed before it
                    // is sent.
                    s->Edt_Usuario_Email->setText(QString::fromLatin1(c.email) + "  ");
                    QTest::keyClick(s->Edt_Usuario_Email, Qt::Key_Return);
                    EXPECT_EQ(s->focusWidget(), s->Edt_Usuario_Password);
                    // Enter with an empty password keeps the window open, as the next check
                    // proves.
                    QTest::keyClick(s->Edt_Usuario_Password, Qt::Key_Return); // no password yet
                    EXPECT_TRUE(s->isVisible());
                    QTest::keyClicks(s->Edt_Usuario_Password, QString::fromLatin1(c.senha));
                    QTest::keyClick(s->Edt_Usuario_Password, Qt::Key_Return);
                    // The window closes once a password is given, whether permission was granted
                    // or not.
                    EXPECT_FALSE(s->isVisible());
                });
                seguranca.start(0);
                j.Rct_BtVender->click();
            });
        EXPECT_TRUE(perguntou);
        EXPECT_EQ(b.sql("select venda_desconto from venda"), c.concedida ? "20.0" : "0.0");
        if (c.nuvem) {
            const QJsonArray campos =
                sim.requests("seguranca").last().toObject()["fields"].toArray();
            EXPECT_EQ(campos[0].toArray()[1].toString(), QString::fromLatin1(c.email)); // trimmed
        }
        // Clears the simulator's recorded requests and state before the next case.
        sim.reset();
    }
}

// Desconto_Novo_Total applies a discount and Desconto_Do_Total recovers it from the new total. For
// example, 25 % of 80 gives 60, and 60 on 80 gives back 25 %. A base of 0 yields 0 in both
// directions.
TEST(Desconto, Figures) {
    const struct {
        double B, valor;
        bool percentual;
        double novoTotal, desconto;
    } casos[] = {
        {100, 10, true, 90, 10}, {100, 10, false, 90, 10}, {80, 25, true, 60, 25},
        {50, 5, false, 45, 5},   {0, 0, true, 0, 0}, // an empty sale has no percent
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(Desconto_Novo_Total(c.B, c.valor, c.percentual), c.novoTotal);
        EXPECT_DOUBLE_EQ(Desconto_Do_Total(c.B, c.novoTotal, c.percentual), c.desconto);
    }
    // The floor of 19,90 with 10 % reached through the percent itself is within.
    EXPECT_FALSE(Desconto_Alem_Limite(19.9, Desconto_Novo_Total(19.9, 10, true), 10));
    // 19,90 less 10 % is 17,91, so 17,90 is below the floor.
    EXPECT_TRUE(Desconto_Alem_Limite(19.9, 17.90, 10));
    // With no limit, even taking everything off is never beyond it.
    EXPECT_FALSE(Desconto_Alem_Limite(19.9, 0, 0));
}
