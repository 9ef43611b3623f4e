// The upload queue seen from the window: a failed upload on the sales list's row and the
// badge, the sale going up with no key pressed, and the list's keys refused while the
// queue's worker holds a sale.

#include "cloud/Fila_Envio_Core.h"
#include "cloud/WebAPI.h"
#include "foundation/MessageBox.h"
#include "sale/Fila_Envio_Unit.h"
#include "sale/Lista_Tab_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Lista_Modelo.h"
#include "widgets/CircleButton.h"

#include "checkout/Finalizacao_Teste.h"
#include "support/CloudSim.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QTest>

using namespace checkout_teste;

namespace {

// The shop's terminal against the simulator, with the queue on (unless `fila` is false)
// and its first step short.
struct Loja {
    explicit Loja(std::function<void(db::Connection&)> cat = catalogo, bool fila = true) {
        amb.definir("ONDAVIA_FILA_ESPERA", "0.3");
        b = std::make_unique<Balcao>(
            [fila](TSettings& s) {
                s.conf_enviar_venda = true;
                s.conf_fila_envio = fila;
            },
            std::move(cat));
        // Signed in offline on the shop's own company; the cloud is the simulator from here.
        sim.usar();
        TPrincipal& w = b->w();
        w.WebAPI_URL = WebAPI_Base(w.Config.conf_ProtHTTP);
        w.Config.Usuario_Email = QString::fromLatin1(CloudSim::EMAIL);
        w.Config.Usuario_Password = QString::fromLatin1(CloudSim::SENHA);
        w.Fila().Configurar();
        MessageBox::clearShown();
    }
    TPrincipal& w() { return b->w(); }
    TLista_Tab& lista() { return w().Lista(); }
    const TLista_Linha* linha(qint32 id) {
        for (const TLista_Linha& l : lista().Modelo().Linhas())
            if (l.tipo == TLista_Tipo::Local && l.tag == id) return &l;
        return nullptr;
    }
    QString badge() {
        return w().Circ_Vendas_Alert->isVisible() ? w().Circ_Vendas_Alert->label()->text()
                                                  : QString();
    }

    AmbienteTemporario amb;
    CloudSim sim;
    std::unique_ptr<Balcao> b;
};

TEST(FilaTela, AFailedUploadShowsOnItsRowAndTheSaleGoesUpWithNoKeyPressed) {
    Loja l;
    anaVendeu(*l.b);
    l.sim.falhar(QStringLiteral("upload_venda"), QStringLiteral("500"));
    venda(*l.b);
    const qint32 id = l.w().Venda.Venda_ID;
    ASSERT_TRUE(checkout(*l.b, [](TFinalizacao& f) {
        QTest::keyClick(f.Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_F3);
    }));
    // The checkout's own upload said so, as always.
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown()[0].startsWith("Erro ao conectar-se a API"));
    EXPECT_EQ(l.badge(), "1");

    l.b->teclar(Qt::Key_F12);
    ASSERT_EQ(l.w().Aba_Atual(), l.w().Tab_Lista);
    ASSERT_NE(l.linha(id), nullptr);
    EXPECT_TRUE(l.linha(id)->falha.startsWith(
        "Não enviada: o servidor da conta respondeu com erro (500 Internal Server Error) "
        "(1 tentativa, a última às "))
        << l.linha(id)->falha.toStdString();
    EXPECT_TRUE(l.linha(id)->falha.endsWith(
        "). O terminal tenta de novo sozinho; F8 envia agora."))
        << l.linha(id)->falha.toStdString();
    // Taller, so that the line shows under the sale.
    const QModelIndex i = l.lista().Modelo().index(0, 0);
    EXPECT_EQ(l.lista().Lbx_Vendas_Lista->visualRect(i).height(),
              VendasListaDelegate::ALTURA_VENDA + VendasListaDelegate::ALTURA_FALHA);

    // The queue tries again by itself, and the row follows, no key pressed, no box.
    QTRY_VERIFY_WITH_TIMEOUT(l.linha(id) && l.linha(id)->falha.contains("(2 tentativas"), 10000);
    l.sim.falhar(QStringLiteral("upload_venda"), QStringLiteral("nenhum"));
    QTRY_COMPARE_WITH_TIMEOUT(l.b->sql(QStringLiteral("select venda_status from venda where id=%1")
                                           .arg(id)),
                              QStringLiteral("1"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(l.linha(id) == nullptr, 5000);
    EXPECT_EQ(l.badge(), "");
    EXPECT_EQ(MessageBox::shown().size(), 1) << MessageBox::shown().join("; ").toStdString();
    EXPECT_EQ(l.w().Aba_Atual(), l.w().Tab_Lista) << "a background upload shows no page";
}

// Two unsent sales of today.
void duasVendas(db::Connection& c) {
    catalogo(c);
    const QString hoje = QDate::currentDate().toString("yyyy-MM-dd");
    c.exec(QStringLiteral("insert into venda (id, venda_cod, venda_dt_pedido, Dt_Venda,"
                          " venda_status, venda_total, vendedor_id, concluido) values"
                          " (1, 'PDV1', '%1 08:00:00', '%1', 0, 10, 1, 1),"
                          " (2, 'PDV2', '%1 09:00:00', '%1', 0, 20, 1, 1)")
               .arg(hoje));
}

TEST(FilaTela, TheListsKeysLeaveASaleTheQueueIsSendingAlone) {
    Loja l(duasVendas, false); // the test plays the worker
    l.b->teclar(Qt::Key_F12);
    ASSERT_EQ(l.w().Aba_Atual(), l.w().Tab_Lista);
    l.lista().Compor_Cupom = [](const TLista_Linha&, QStringList&) { return false; };
    const struct {
        int tecla;
        const char* acao;
    } casos[] = {{Qt::Key_F3, "reaberta"}, {Qt::Key_F4, "excluída"}, {Qt::Key_F8, "enviada de novo"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao);
        MessageBox::clearShown();
        if (l.w().Aba_Atual() != l.w().Tab_Lista) l.w().Mostrar_Aba(l.w().Tab_Lista);
        l.lista().Selecionar(0); // the newest: sale 2
        ASSERT_EQ(l.lista().Selecionada()->tag, 2);
        {
            const TFila_Reserva trabalhador(Fila_Guarda(), 2, TFila_Dono::Fila);
            ASSERT_TRUE(trabalhador);
            l.b->teclar(c.tecla);
        }
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_EQ(MessageBox::shown()[0], Fila_Envio_Ocupada(QString::fromUtf8(c.acao)));
        EXPECT_EQ(l.w().Venda.Venda_ID, 0);
        EXPECT_EQ(l.b->sql("select count(*) from venda where venda_status=0"), "2");
    }
    EXPECT_TRUE(l.sim.uploads().isEmpty());
    // Once the worker is done with it, F3 reopens it, and the worker leaves it alone.
    l.w().Mostrar_Aba(l.w().Tab_Lista);
    l.lista().Selecionar(0);
    MessageBox::clearShown();
    l.b->teclar(Qt::Key_F3);
    EXPECT_EQ(l.w().Venda.Venda_ID, 2);
    EXPECT_FALSE(TFila_Reserva(Fila_Guarda(), 2, TFila_Dono::Fila));
    l.w().Vendas().Venda_Limpar(); // as a cancellation or a conclusion does
    EXPECT_TRUE(TFila_Reserva(Fila_Guarda(), 2, TFila_Dono::Fila));
}

} // namespace
