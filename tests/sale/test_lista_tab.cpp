// The sales-list tab, driven by its keys against the simulated cloud account.

#include "cloud/WebAPI.h"
#include "foundation/Database.h"
#include "foundation/MessageBox.h"
#include "printing/Print_Options_Unit.h"
#include "sale/Funcionarios_Lista_Unit.h"
#include "sale/Lista_Tab_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Lista_Modelo.h"
#include "sale/Vendas_Tab_Unit.h"
#include "sale/Web_Tab_Unit.h"
#include "widgets/CircleButton.h"

#include "support/Balcao.h"
#include "support/CloudSim.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// Two unsent sales of today (one of a customer no longer registered), one sent, and one
// unsent of yesterday.
void vendasLocais(db::Connection& c) {
    Balcao::Catalogo_Padrao(c);
    const QString hoje = QDate::currentDate().toString("yyyy-MM-dd");
    const QString ontem = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    c.exec(QStringLiteral("insert into clientes (id, nome) values (3, 'Joana');"
                          "insert into venda (id, venda_cod, venda_dt_pedido, Dt_Venda,"
                          " venda_status, venda_total, cliente_id, vendedor_id, concluido) values"
                          " (1, 'PDV1', '%1 08:00:00', '%1', 0, 10.5, 3, 1, 1),"
                          " (2, 'PDV2', '%1 09:00:00', '%1', 1, 20, 3, 1, 1),"
                          " (3, 'PDV3', '%1 10:00:00', '%1', 0, 30, 99, 1, 1),"
                          " (4, 'PDV4', '%2 10:00:00', '%2', 0, 5, 3, 1, 1);"
                          "insert into venda_produtos (id, venda_id, venda_cod, prod_id, produto,"
                          " prod_cbarra, prod_venda, prod_qtd, prod_total, prod_geral, concluido)"
                          " values (1, 1, 'PDV1', 1, 'A', '111', 5, 1, 5, 5, 1),"
                          " (2, 1, 'PDV1', 2, 'B', '222', 5.5, 1, 5.5, 5.5, 1)")
               .arg(hoje, ontem));
}

class ListaTab : public ::testing::Test {
protected:
    // Each test starts from an empty record of message boxes, a counter seeded by vendasLocais and
    // the simulated account. It signs in with the simulator's own e-mail and password, so the
    // tab's account requests are answered by the simulator.
    void SetUp() override {
        MessageBox::clearShown();
        b = std::make_unique<Balcao>(nullptr, vendasLocais);
        sim.usar();
        TPrincipal& w = b->w();
        w.WebAPI_URL = WebAPI_Base(w.Config.conf_ProtHTTP);
        w.Config.Usuario_Email = QString::fromLatin1(CloudSim::EMAIL);
        w.Config.Usuario_Password = QString::fromLatin1(CloudSim::SENHA);
        w.Config.Emp_Nome = QStringLiteral("Mercadinho");
        composicao = l().Compor_Cupom;
        // The receipt preview composes nothing but the row's own texts here.
        l().Compor_Cupom = [this](const TLista_Linha& linha, QStringList& linhas) {
            // Each preview appends the row's tag, so a test can count how often and for which row
            // the preview was composed. The three lines also fix the preview's height: 20 * 3 +
            // 150.
            compostas << linha.tag;
            linhas = {linha.linha1, linha.linha2, linha.total};
            return true;
        };
    }
    void TearDown() override { MessageBox::clearShown(); }

    TLista_Tab& l() { return b->w().Lista(); }
    // Writes a sale row as its tag and a courier header as its first line in brackets, joined by
    // spaces, in the list's order. An example is "3 1 [0 - MERCADINHO] 1001".
    QString linhas() {
        QStringList r;
        for (const TLista_Linha& x : l().Modelo().Linhas())
            r << (x.tipo == TLista_Tipo::Entregador ? "[" + x.linha1 + "]"
                                                    : QString::number(x.tag));
        return r.join(' ');
    }
    // A tag alone is ambiguous, because a header's tag is its courier's number and a sale's tag is
    // its id. The row is found by tag and kind together, and -1 means no such row.
    int linhaDe(qint32 tag, TLista_Tipo tipo) {
        const auto& v = l().Modelo().Linhas();
        for (int i = 0; i < v.size(); ++i)
            if (v[i].tag == tag && v[i].tipo == tipo) return i;
        return -1;
    }
    // A key of the tab, released in the list.
    void tecla(int k) {
        // The list takes the focus first, so the key is released where the tab handles it.
        l().Lbx_Vendas_Lista->setFocus();
        b->teclar(k);
    }
    // F12 from the sale tab opens the list.
    void abrir() {
        b->teclar(Qt::Key_F12);
        // An ASSERT in a void helper only leaves the helper, so the calling test goes on after
        // this fails.
        ASSERT_EQ(b->w().Aba_Atual(), b->w().Tab_Lista);
    }

    CloudSim sim;
    std::unique_ptr<Balcao> b;
    QList<qint32> compostas;
    std::function<bool(const TLista_Linha&, QStringList&)> composicao; // the real one
};

TEST_F(ListaTab, LocalRowsThenTheAccountsGroupedByCourier) {
    abrir();
    // Sale 2 is already sent and sale 4 is yesterday's, so today's local rows are 3 and 1, with
    // 10:00 before 08:00. Courier 2's header appears twice in the expected list: a header opens
    // each run of one courier in the account's order, not one group per courier.
    EXPECT_EQ(linhas(), "3 1 [0 - MERCADINHO] 1001 [2 - CARLOS ENTREGAS] 1002 1003 "
                        "[4 - PAULO ENTREGAS] 1004 [2 - CARLOS ENTREGAS] 1005");
    EXPECT_TRUE(b->w().ConexaoWeb);
    EXPECT_EQ(l().Lbx_Vendas_Lista->currentIndex().row(), 0);
    // Sale 3 names customer 99, who is not in clientes.
    EXPECT_EQ(l().Modelo().Linhas()[0].linha1, QString::fromUtf8("CLIENTE NÃO ENCONTRADO"));
    // Employee names offered in the search box.
    EXPECT_GE(l().Edt_Venda_Busca->findText("Ana"), 0);

    // Another day, by the date box; then a search typed with Enter.
    l().Dt_Venda_Busca->setDate(QDate::currentDate().addDays(-1));
    // Only yesterday's unsent sale 4 is listed for that date.
    EXPECT_EQ(linhas(), "4");
    l().Dt_Venda_Busca->setDate(QDate::currentDate());
    l().Edt_Venda_Busca->lineEdit()->setFocus();
    l().Edt_Venda_Busca->setEditText("padaria");
    QTest::keyClick(l().Edt_Venda_Busca->lineEdit(), Qt::Key_Return);
    // The typed text narrows the account's sales to 1002, and the local rows stay.
    EXPECT_EQ(linhas(), "3 1 [2 - CARLOS ENTREGAS] 1002");
    // The search text travels as the second element of the fourth field of the last
    // venda_consultas request.
    EXPECT_EQ(sim.requests("venda_consultas").last().toObject()["fields"].toArray()[3]
                  .toArray()[1].toString(),
              "padaria");

    // Off-line: the local rows only.
    qputenv("ONDAVIA_API_HOST", "127.0.0.1:1");
    b->w().WebAPI_URL = WebAPI_Base(b->w().Config.conf_ProtHTTP);
    tecla(Qt::Key_F2);
    EXPECT_EQ(linhas(), "3 1");
    EXPECT_FALSE(b->w().ConexaoWeb);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(ListaTab, ArrowsPreviewTheRowAndHideReopenAndDeleteForTheAccountsSales) {
    abrir();
    // The row the list selects as it loads is the one on screen.
    EXPECT_EQ(compostas, QList<qint32>{3});
    EXPECT_EQ(l().Lbx_Vendas_ListCup->count(), 3);
    compostas.clear();
    l().Lbx_Vendas_Lista->setFocus();
    QTest::keyClick(l().Lbx_Vendas_Lista, Qt::Key_Down);
    EXPECT_EQ(compostas, QList<qint32>{1});
    EXPECT_EQ(l().Lbx_Vendas_ListCup->count(), 3);
    // The preview frame grows 20 pixels per receipt line over a base of 150.
    EXPECT_EQ(l().Lyt_Cupom2->height(), 20 * 3 + 150);
    // Sale 1 is a local sale, so its delete button shows.
    EXPECT_FALSE(l().Rct_Bt_DelVenda->isHidden());
    QTest::keyClick(l().Lbx_Vendas_Lista, Qt::Key_Down); // courier 0's header
    QTest::keyClick(l().Lbx_Vendas_Lista, Qt::Key_Down); // sale 1001
    // A header's tag is a courier: nothing composed for courier 0.
    EXPECT_EQ(compostas, (QList<qint32>{1, 1001}));
    // Both the delete and reopen buttons are hidden for a sale that is already in the account.
    EXPECT_TRUE(l().Rct_Bt_DelVenda->isHidden());
    EXPECT_TRUE(l().Rct_Bt_EdtVenda->isHidden());
}

TEST_F(ListaTab, DeleteOnlyWhatIsStillHereAndReopenByTheRowsOwnSale) {
    abrir();
    // The cloud account's sale: its preview hides the button, and its key does nothing.
    l().Selecionar(linhaDe(1001, TLista_Tipo::Nuvem));
    EXPECT_TRUE(l().Rct_Bt_DelVenda->isHidden());
    tecla(Qt::Key_F4);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    // The local sale 3, after the question.
    l().Selecionar(0);
    MessageBox::setNextAnswer(MessageBox::Ok);
    tecla(Qt::Key_F4);
    EXPECT_EQ(b->sql("select count(*) from venda where id=3"), "0");
    // The list reloads without sale 3, so sale 1 is now first, ahead of the first header.
    EXPECT_TRUE(linhas().startsWith("1 [0 - "));

    // Sent meanwhile: refused.
    MessageBox::clearShown();
    // Only the database changes here; the row on screen still shows sale 1 as local. F4 therefore
    // checks the sale's status at the time the key is pressed.
    b->sql("update venda set venda_status=1 where id=1");
    l().Selecionar(0);
    tecla(Qt::Key_F4);
    EXPECT_EQ(MessageBox::shown(), QStringList{QString::fromUtf8(
                                       "Vendas que já foram enviadas para o servidor não podem "
                                       "ser excluídas do terminal!")});
    EXPECT_EQ(b->sql("select count(*) from venda where id=1"), "1");
}

TEST_F(ListaTab, AReopenedSaleCancelledReturnsToItsConcludedItems) {
    abrir();
    // F3 reopens sale 1 on the sale tab with its items.
    l().Selecionar(linhaDe(1, TLista_Tipo::Local));
    tecla(Qt::Key_F3);
    ASSERT_EQ(b->w().Aba_Atual(), b->w().Tab_Vendas);
    EXPECT_EQ(b->w().Venda.Venda_ID, 1);
    // The total 10.5 is shown with a comma as the decimal sign.
    EXPECT_EQ(b->w().Vendas().Lab_Cupom_Total->text(), "10,50");
    // One item added, one removed, then the sale cancelled.
    b->w().Vendas().Produto_Busca("7891000100011");
    b->w().Vendas().Produto_Insert();
    // The two seeded items plus the one just inserted make 3 live items.
    EXPECT_EQ(b->sql("select count(*) from venda_produtos where venda_id=1 and apagado=0"), "3");
    b->w().Vendas().Produto_Limpa();
    MessageBox::setNextAnswer(MessageBox::Ok);
    // The Ok answer confirms removing the item, leaving 2 live items.
    b->w().Vendas().Btn_Prod_DeleteClick();
    EXPECT_EQ(b->sql("select count(*) from venda_produtos where venda_id=1 and apagado=0"), "2");
    MessageBox::setNextAnswer(MessageBox::Ok);
    // F6 on the sale tab cancels the reopened sale after its confirmation and leaves no sale open.
    b->teclar(Qt::Key_F6);
    EXPECT_EQ(b->w().Venda.Venda_ID, 0);
    // After the cancel, the added item's row is gone and the two original items are concluded and
    // not deleted again. The sale itself stays concluded.
    EXPECT_EQ(b->sql("select group_concat(id || ':' || concluido || ':' || apagado, ' ') from"
                     " venda_produtos where venda_id=1"),
              "1:1:0 2:1:0");
    EXPECT_EQ(b->sql("select concluido from venda where id=1"), "1");
}

TEST_F(ListaTab, CourierAssignedThroughThePicker) {
    abrir();
    // A header: nothing. A local sale: it is sent first.
    l().Selecionar(linhaDe(0, TLista_Tipo::Entregador));
    tecla(Qt::Key_F6);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    l().Selecionar(0);
    tecla(Qt::Key_F6);
    // Row 0 is the local sale 3, and F6 answers it with one message instead of opening the picker.
    EXPECT_EQ(MessageBox::shown().size(), 1);

    l().Selecionar(linhaDe(1005, TLista_Tipo::Nuvem));
    // The zero timer fires inside the picker's modal loop, which F6 below starts. It chooses
    // courier 4 and accepts.
    QTimer::singleShot(0, [] {
        auto* f = dynamic_cast<TFuncionarios_Lista*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->Funcionario_ID = 4;
        f->accept();
    });
    tecla(Qt::Key_F6);
    // Exactly one entregador_update request is sent.
    ASSERT_EQ(sim.requests("entregador_update").size(), 1);
    // After the reload, 1005 joins courier 4's run after 1004, and the trailing courier-2 header
    // is gone.
    EXPECT_TRUE(linhas().endsWith("[4 - PAULO ENTREGAS] 1004 1005"));
}

TEST_F(ListaTab, ClickingThePictureOfAnUnsentSaleUploadsIt) {
    abrir();
    const int row = linhaDe(1, TLista_Tipo::Local);
    QListView* lista = l().Lbx_Vendas_Lista;
    // Geometria gives the rectangles the delegate draws for this row, with figura being the
    // picture.
    const QRect figura =
        VendasListaDelegate::Geometria(lista->visualRect(lista->model()->index(row, 0)),
                                       lista->font(), l().Modelo().Linha(row))
            .figura;
    // A click on the row's text only previews it.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, figura.center() + QPoint(200, 0));
    EXPECT_EQ(sim.requests("upload_venda").size(), 0);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, figura.center());
    ASSERT_EQ(sim.requests("upload_venda").size(), 1);
    // An accepted upload marks the sale sent in the local database.
    EXPECT_EQ(b->sql("select venda_status from venda where id=1"), "1");
    EXPECT_EQ(linhaDe(1, TLista_Tipo::Local), -1); // sent: no longer among the local rows
    EXPECT_EQ(b->w().Aba_Atual(), b->w().Tab_WebBrozer); // with the account's reply
}

TEST_F(ListaTab, NoSelectionSaysSo) {
    abrir();
    // An invalid index leaves the list with no current row.
    l().Lbx_Vendas_Lista->setCurrentIndex(QModelIndex());
    // Nothing may open either: the print options would print a blank receipt.
    QStringList abertas;
    QTimer vigia;
    // Every 50 ms the timer closes whatever modal window is open and records its class. A wrongly
    // opened dialog thus fails the test instead of blocking the keys that follow.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget* j = QApplication::activeModalWidget()) {
            abertas << j->metaObject()->className();
            j->close();
        }
    });
    vigia.start(50);
    for (int k : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
        tecla(k);
    // Each of the five keys answers with the same message, once.
    EXPECT_EQ(MessageBox::shown(), QStringList(5, "Selecione um item na lista!"));
    EXPECT_TRUE(abertas.isEmpty()) << abertas.join(' ').toStdString();
}

TEST_F(ListaTab, AClickPreviewsTheRowOnceTheSelectedOneIncluded) {
    abrir();
    QListView* lista = l().Lbx_Vendas_Lista;
    auto clicar = [&](int row) {
        const QRect r = lista->visualRect(lista->model()->index(row, 0));
        // Forty pixels right of the centre is text, so the click previews and never uploads.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center() + QPoint(40, 0));
    };
    compostas.clear();
    // Row 0 is already current and previewed, yet the click composes it again.
    clicar(0); // the selected row, already shown: composed again
    EXPECT_EQ(compostas, QList<qint32>{3});
    clicar(1);
    EXPECT_EQ(compostas, (QList<qint32>{3, 1}));
    EXPECT_EQ(lista->currentIndex().row(), 1);
    // Emptied meanwhile (a preview that failed), the click brings it back.
    l().Venda_Lista_Visualizar(nullptr);
    EXPECT_EQ(l().Lbx_Vendas_ListCup->count(), 0);
    clicar(1);
    EXPECT_EQ(l().Lbx_Vendas_ListCup->count(), 3);
    EXPECT_EQ(compostas, (QList<qint32>{3, 1, 1}));
    EXPECT_EQ(sim.requests("upload_venda").size(), 0);

    // Back on the tab after the sale tab: the first row is selected and shown.
    b->teclar(Qt::Key_Escape);
    ASSERT_EQ(b->w().Aba_Atual(), b->w().Tab_Vendas);
    compostas.clear();
    abrir();
    EXPECT_EQ(compostas, QList<qint32>{3});
    EXPECT_FALSE(l().Lyt_Cupom2->isHidden());
}

TEST_F(ListaTab, ThePreviewsLinesStand25InFromItsLeftEdge) {
    b->w().resize(1366, 768);
    abrir();
    ASSERT_GT(l().Lbx_Vendas_ListCup->count(), 0);
    QListWidget* cup = l().Lbx_Vendas_ListCup;
    // The preview frame is grabbed as an image. faixa is the first receipt line's 20-pixel strip,
    // mapped into the frame's coordinates.
    const QImage img = l().Lyt_Cupom2->grab().toImage();
    const QRect faixa(
        cup->viewport()->mapTo(l().Lyt_Cupom2, cup->visualItemRect(cup->item(0)).topLeft()),
        QSize(cup->width(), 20));
    int primeira = -1; // the first column with ink in the first line
    // Scanning column by column from the left, the first pixel darker than mid-grey inside the
    // strip marks where the text begins.
    for (int x = 0; x < img.width() && primeira < 0; ++x)
        for (int y = faixa.top(); y <= faixa.bottom(); ++y)
            if (qGray(img.pixel(x, y)) < 128) {
                primeira = x;
                break;
            }
    EXPECT_GE(primeira, 25); // the first letter's own side bearing after the 25
    EXPECT_LE(primeira, 27);
}

TEST_F(ListaTab, RowsKeepTheirTotalDateAndTimeInViewAtAnyWidth) {
    // The row's total, date and time must stay on screen even though every other text is too long
    // for the narrowest width.
    const TLista_Linha grande = Lista_Vendas_Criar(
        1, "23:59:59", "31/12/2024", "1.234.567,89", "VEND: VENDEDORA COM UM NOME MUITO COMPRIDO",
        "N° VENDA: PDV1000123456789012345678", "CLIENTE COM UM NOME COMPRIDO DEMAIS PARA A LINHA",
        QString(), 0);
    const QFont fonte = l().Lbx_Vendas_Lista->font();
    // The total is measured in a bold 12-point font, and the date and time in a 10-point one, so
    // the rectangles must hold those widths.
    const QFontMetrics total(VendasListaDelegate::Fonte(fonte, 12, true));
    const QFontMetrics pequena(VendasListaDelegate::Fonte(fonte, 10, false));
    for (int largura : {220, 300, 420, 640, 1200}) {
        SCOPED_TRACE(largura);
        const QRect linha(0, 0, largura, VendasListaDelegate::ALTURA_VENDA);
        // At each width, the total, date and time must lie inside the row, leaving MARGEM_DIREITA
        // free at the right.
        const auto a = VendasListaDelegate::Geometria(linha, fonte, grande);
        for (const QRect& r : {a.total, a.data, a.hora}) {
            EXPECT_GE(r.left(), 0);
            EXPECT_LE(r.right(), largura - 1 - VendasListaDelegate::MARGEM_DIREITA);
            EXPECT_LE(r.bottom(), linha.bottom());
        }
        EXPECT_GE(a.total.width(), total.horizontalAdvance(grande.total));
        EXPECT_GE(a.data.width(), pequena.horizontalAdvance(grande.data));
        EXPECT_GE(a.hora.width(), pequena.horizontalAdvance(grande.hora));
        // The lines and the picture keep clear of the column.
        for (const QRect& r : {a.linha1, a.linha2, a.linha3, a.figura}) {
            // An empty rectangle is skipped, since a line may be left out when it does not fit.
            if (!r.isEmpty()) {
                EXPECT_LT(r.right(), a.total.left());
            }
        }
    }

    // On the tab of a window made narrow after it was wide, the rows follow the list's
    // width, which keeps room for them beside the picture.
    b->w().resize(1600, 900);
    abrir();
    QListView* lista = l().Lbx_Vendas_Lista;
    // The window shrinks to 800 after being 1600 wide, then grows back. The rows must follow the
    // list in both directions.
    for (const QSize tamanho : {QSize(800, 600), QSize(1600, 900)}) {
        SCOPED_TRACE(tamanho.width());
        b->w().resize(tamanho);
        QApplication::processEvents();
        QTest::qWait(50);
        for (int row = 0; row < lista->model()->rowCount(); ++row) {
            const QRect r = lista->visualRect(lista->model()->index(row, 0));
            EXPECT_LE(r.right(), lista->viewport()->width() - 1) << row;
            const auto a =
                VendasListaDelegate::Geometria(r, lista->font(), l().Modelo().Linha(row));
            // Headers have no total, time or picture, so only sale rows are checked beyond the
            // row's own width.
            if (l().Modelo().Linha(row).tipo == TLista_Tipo::Entregador) continue;
            EXPECT_TRUE(lista->viewport()->rect().contains(a.total)) << row;
            EXPECT_TRUE(lista->viewport()->rect().contains(a.hora)) << row;
            EXPECT_FALSE(a.figura.isEmpty()) << row;
        }
        EXPECT_FALSE(lista->horizontalScrollBar()->isVisible());
    }

    // A screen of 1024 by 768 shows the receipt's 41 columns whole beside the list.
    b->w().resize(1024, 768);
    QApplication::processEvents();
    QTest::qWait(50);
    QListWidget* cup = l().Lbx_Vendas_ListCup;
    ASSERT_GT(cup->count(), 0);
    // Forty-one dashes in the receipt's own font measure the width the preview must show whole.
    const QString linha41 = QString(41, u'-');
    EXPECT_GE(cup->viewport()->width(), QFontMetrics(cup->font()).horizontalAdvance(linha41));

    // A screen of 800 by 600 holds the whole tab: every button with its whole caption.
    b->w().resize(800, 600);
    QApplication::processEvents();
    QTest::qWait(50);
    // The tab's minimum width leaves 20 pixels to spare in an 800-pixel window.
    EXPECT_LE(b->w().Tab_Lista->minimumSizeHint().width(), 800 - 20);
    EXPECT_LE(b->w().Tab_Lista->width(), 800);
    for (QPushButton* botao : {l().Rct_Bt_EdtVenda, l().Rct_Bt_DelVenda, l().Rct_Bt_Entregador,
                               l().Rct_Bt_PrintVenda, l().Rct_Bt_UpLoad, l().Bt_Vendas_List}) {
        SCOPED_TRACE(botao->objectName().toStdString());
        ASSERT_TRUE(botao->isVisible());
        const QRect onde(botao->mapTo(b->w().Tab_Lista, QPoint(0, 0)), botao->size());
        EXPECT_TRUE(b->w().Tab_Lista->rect().contains(onde));
        // A button narrower than its size hint would cut its caption.
        EXPECT_GE(botao->width(), botao->sizeHint().width());
    }
}

TEST_F(ListaTab, RowsCopyTheHiddenPicturesOfTheirKind) {
    abrir();
    // The tab's hidden labels hold the pictures that the rows draw.
    for (QLabel* f : {l().Img_BtLoad0, l().Img_BtLoad1, l().Img_BtLoad2, l().Img_Entrg_Grupo}) {
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isHidden()) << f->objectName().toStdString();
        EXPECT_FALSE(f->pixmap().isNull()) << f->objectName().toStdString();
    }
    // Another picture for unsent sales shows in their rows at once.
    QPixmap verde(30, 30);
    verde.fill(Qt::green);
    // Replacing the unsent sales' picture and repainting is enough: the grab shows green at the
    // picture's centre, with no reload.
    l().Img_BtLoad0->setPixmap(verde);
    QListView* lista = l().Lbx_Vendas_Lista;
    lista->viewport()->update();
    const QImage img = lista->viewport()->grab().toImage();
    const int row = linhaDe(1, TLista_Tipo::Local);
    const QRect fig =
        VendasListaDelegate::Geometria(lista->visualRect(lista->model()->index(row, 0)),
                                       lista->font(), l().Modelo().Linha(row))
            .figura;
    EXPECT_EQ(QColor(img.pixel(fig.center())), QColor(Qt::green));
    // A sent sale's row keeps its own.
    const int nuvem = linhaDe(1001, TLista_Tipo::Nuvem);
    const QRect outra =
        VendasListaDelegate::Geometria(lista->visualRect(lista->model()->index(nuvem, 0)),
                                       lista->font(), l().Modelo().Linha(nuvem))
            .figura;
    EXPECT_NE(QColor(img.pixel(outra.center())), QColor(Qt::green));
}

TEST_F(ListaTab, ARefusedUploadSaysSoOnTheListAndTheBadgeCountsWhatIsUnsent) {
    auto badge = [&] {
        // The badge reads "-" when the alert circle is hidden, and its number otherwise.
        return b->w().Circ_Vendas_Alert->isHidden() ? QString("-")
                                                    : b->w().Circ_Vendas_Alert->label()->text();
    };
    abrir();
    EXPECT_EQ(badge(), "3"); // sales 1, 3 and yesterday's 4
    const struct {
        const char* caso;
        std::function<void()> falhar;
        const char* motivo;
    } casos[] = {
        {"Status:ERRO", [&] { sim.upload_venda(false); },
         "a conta respondeu \"Venda PDV1 recusada"},
        {"an HTML page", [&] { sim.falhar("upload_venda", "html404"); },
         "a conta respondeu com uma página da web em vez da confirmação"},
        {"no Status:OK", [&] { sim.falhar("upload_venda", "sem_chave", "Status:OK"); },
         "a resposta da conta não trouxe a confirmação (Status:OK)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case starts with fresh counts of requests, installs its failure, then goes back to
        // the list tab. An accepted upload moves to the web tab.
        sim.reset();
        c.falhar();
        MessageBox::clearShown();
        b->w().Mostrar_Aba(b->w().Tab_Lista);
        l().Selecionar(linhaDe(1, TLista_Tipo::Local));
        tecla(Qt::Key_F8);
        // One upload per attempt, answered with one message that starts with the refusal and names
        // the case's reason.
        ASSERT_EQ(sim.requests("upload_venda").size(), 1);
        ASSERT_EQ(MessageBox::shown().size(), 1);
        const QString m = MessageBox::shown()[0];
        EXPECT_TRUE(m.startsWith(QString::fromUtf8("A venda não foi aceita pela conta na nuvem")))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.motivo))) << m.toStdString();
        // A refused upload leaves the sale unsent, so the badge still counts 3.
        EXPECT_EQ(b->sql("select venda_status from venda where id=1"), "0");
        EXPECT_EQ(badge(), "3");
    }

    // Accepted: one fewer.
    sim.reset();
    MessageBox::clearShown();
    b->w().Mostrar_Aba(b->w().Tab_Lista);
    l().Selecionar(linhaDe(1, TLista_Tipo::Local));
    tecla(Qt::Key_F8);
    // Accepted, with no message: sale 1 is sent and the badge drops to 2.
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join('|').toStdString();
    EXPECT_EQ(badge(), "2");
}

TEST_F(ListaTab, PreviewShowsTheReceiptOfTheRowFromItsSource) {
    // The real composer is back, so the preview shows an actual receipt.
    l().Compor_Cupom = composicao;
    abrir();
    // The account's sale: its receipt comes from the account.
    l().Selecionar(linhaDe(1001, TLista_Tipo::Nuvem));
    const int n = l().Lbx_Vendas_ListCup->count();
    ASSERT_GT(n, 10);
    EXPECT_EQ(l().Lyt_Cupom2->height(), 20 * n + 150);
    EXPECT_EQ(l().Lbx_Vendas_ListCup->item(0)->font().family(), "Courier New");
    EXPECT_EQ(l().Lbx_Vendas_ListCup->item(0)->font().pointSize(), 14);
    QStringList textos;
    for (int i = 0; i < n; ++i)
        textos << l().Lbx_Vendas_ListCup->item(i)->text();
    // The text checked for is the one the simulated venda_cupom reply carries.
    EXPECT_TRUE(textos.join('\n').contains("A1B2C3D4E5")) << textos.join('\n').toStdString();
    EXPECT_EQ(sim.requests("venda_cupom").size(), 1);
    // A sale of this terminal: composed from the local database.
    l().Selecionar(0);
    EXPECT_GT(l().Lbx_Vendas_ListCup->count(), 5);
    // The local sale is composed from the database, so no further venda_cupom request is made.
    EXPECT_EQ(sim.requests("venda_cupom").size(), 1);
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join('|').toStdString();
}

TEST_F(ListaTab, PrintOptionsOpenThePurchaseOrderOnTheWebTab) {
    abrir();
    l().Selecionar(linhaDe(1, TLista_Tipo::Local));
    // Inside the print options' modal loop, the second option is chosen and confirmed.
    QTimer::singleShot(0, [] {
        auto* p = dynamic_cast<TPrint_Options*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        p->Lbx_Options->setCurrentRow(1);
        p->Rct_BtOkClick();
    });
    tecla(Qt::Key_F7);
    EXPECT_EQ(b->w().Aba_Atual(), b->w().Tab_WebBrozer);
    const QString url = b->w().Web().Endereco().toString();
    // The address names the report, the sale's id 1 and its code PDV1.
    EXPECT_TRUE(url.contains("relatorio=vendas_pedido001&id=1&buttonvisible=1&documento=PDV1&"))
        << url.toStdString();
}

} // namespace
