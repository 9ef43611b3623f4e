// The upload queue: the worker on its own connection against the cloud simulator, with a
// clock the tests move on, so that the back-off's minutes pass at once.

#include "cloud/Fila_Envio.h"
#include "cloud/WebAPI.h"
#include "foundation/Database.h"
#include "foundation/Schema.h"

#include "support/CloudSim.h"
#include "support/TestDir.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

using namespace std::chrono_literals;

namespace {

// Time stands still until the test moves it.
class Relogio_Teste : public TFila_Relogio {
public:
    Momento Agora() const override {
        std::lock_guard l(m_lock);
        return m_agora;
    }
    void Esperar(std::condition_variable& cv, std::unique_lock<std::mutex>& l, Momento) override {
        cv.wait_for(l, 2ms);
    }
    void Avancar(std::chrono::milliseconds d) {
        std::lock_guard l(m_lock);
        m_agora += d;
    }

private:
    mutable std::mutex m_lock;
    Momento m_agora{};
};

// A company database with `n` concluded, unsent sales (ids 1..n, codes V01..), each of
// one item, a queue on a clock of its own with the real 30-second back-off, and the
// simulator.
class Fila : public ::testing::Test {
protected:
    void SetUp() override {
        sim.usar();
        conn.open(dir.file("dbase.s3db"), db::Journal::Wal);
        Schema_Criar(conn);
        sessao.Config.Usuario_Email = QString::fromLatin1(CloudSim::EMAIL);
        sessao.Config.Usuario_Password = QString::fromLatin1(CloudSim::SENHA);
        sessao.Config.Emp_CNPJ = QStringLiteral("11.222.333/0001-81");
        sessao.WebAPI_URL = WebAPI_Base(QStringLiteral("http"));
        sessao.Banco = dir.file("dbase.s3db");
        fila.Aviso = [this](const TFila_Aviso& a) {
            std::lock_guard l(m_avisos);
            if (a.tipo == TFila_Aviso::Enviada) enviadas << a.venda_id;
            if (a.tipo == TFila_Aviso::Falhou) falhas << a.erro;
        };
    }

    void vendas(int n) {
        for (int id = 1; id <= n; ++id)
            conn.exec(QStringLiteral(
                          "insert into venda (id, venda_cod, Dt_Venda, venda_status, concluido,"
                          " venda_total) values (%1, 'V%2', '2025-03-05', 0, 1, %1);"
                          "insert into venda_produtos (venda_id, venda_cod, prod_id, prod_venda,"
                          " prod_qtd, prod_geral, concluido) values (%1, 'V%2', 1, %1, 1, %1, 1)")
                          .arg(id)
                          .arg(id, 2, 10, QLatin1Char('0')));
    }

    QString sql(const QString& consulta) {
        db::Query q(conn);
        q.setSql(consulta);
        q.open();
        return q.eof() ? QString() : q.field(0).asString();
    }

    // The codes the account took, in the order it took them, and how many it refused.
    QStringList aceitas() {
        QStringList r;
        for (const QJsonValue& u : sim.uploads())
            if (u.toObject()["aceita"].toBool()) r << u.toObject()["numero_venda"].toString();
        return r;
    }
    qsizetype pedidos() { return sim.requests(QStringLiteral("upload_venda")).size(); }

    // Moves the clock on and lets the worker run what became due.
    void passar(std::chrono::milliseconds d) {
        relogio.Avancar(d);
        ASSERT_TRUE(fila.Aguardar(20s));
    }

    static QStringList codigos(int de, int ate) {
        QStringList r;
        for (int i = de; i <= ate; ++i)
            r << QStringLiteral("V%1").arg(i, 2, 10, QLatin1Char('0'));
        return r;
    }

    TestDir dir;
    CloudSim sim;
    db::Connection conn;
    TFila_Sessao sessao;
    Relogio_Teste relogio;
    TFila_Guarda guarda;
    std::mutex m_avisos;
    QList<qint32> enviadas;
    QStringList falhas;
    TFila_Envio fila{TFila_Espera(30s), &relogio, guarda}; // last: ends first
};

TEST(FilaEspera, StepsDoubleFromTheFirstUpToFifteenMinutes) {
    const struct {
        std::chrono::milliseconds primeira;
        QList<qint64> segundos; // after failures 1, 2, 3 ...
    } casos[] = {
        {30s, {30, 60, 120, 240, 480, 900, 900, 900}},
        {1s, {1, 2, 4, 8, 16, 30, 30}},
    };
    for (const auto& c : casos) {
        const TFila_Espera e(c.primeira);
        QList<qint64> obtidos;
        for (int n = 1; n <= c.segundos.size(); ++n)
            obtidos << std::chrono::duration_cast<std::chrono::seconds>(e.Atraso(n)).count();
        EXPECT_EQ(obtidos, c.segundos);
    }
    const struct {
        const char* valor;
        std::chrono::milliseconds primeira;
    } ambiente[] = {{nullptr, 30s}, {"0.5", 500ms}, {"2", 2s}, {"abc", 30s}, {"-1", 30s}};
    for (const auto& a : ambiente) {
        AmbienteTemporario amb;
        amb.definir("ONDAVIA_FILA_ESPERA", a.valor ? QByteArray(a.valor) : QByteArray());
        EXPECT_EQ(TFila_Espera::Padrao(), a.primeira) << (a.valor ? a.valor : "(none)");
    }
}

TEST_F(Fila, TenSalesConcludedWithTheCloudAwayArriveOnceInOrderWithinTheBackOff) {
    vendas(10);
    sim.falhar(QStringLiteral("upload_venda"), QStringLiteral("recusar"));
    fila.Iniciar(sessao); // the sign-in
    ASSERT_TRUE(fila.Aguardar(20s));
    // The cloud is away: the first sale tells, the others wait for the next try.
    EXPECT_EQ(pedidos(), 1);
    EXPECT_EQ(fila.Falhas(), 1);
    EXPECT_EQ(sql("select tentativas || ' ' || erro from venda_envio where venda_id=1"),
              "1 sem conexão com o servidor da conta");
    passar(29s);
    EXPECT_EQ(pedidos(), 1) << "tried again before 30 s";
    passar(1s);
    EXPECT_EQ(pedidos(), 2);
    EXPECT_EQ(sql("select tentativas from venda_envio where venda_id=1"), "2");

    // The cloud comes back; nobody touches the terminal. The next try is a minute on.
    sim.falhar(QStringLiteral("upload_venda"), QStringLiteral("nenhum"));
    passar(59s);
    EXPECT_TRUE(aceitas().isEmpty());
    passar(1s);
    EXPECT_EQ(aceitas(), codigos(1, 10)) << "each once, oldest first";
    EXPECT_EQ(sql("select count(*) from venda where venda_status=1"), "10");
    EXPECT_EQ(sql("select count(*) from venda_envio"), "0");
    EXPECT_EQ(fila.Falhas(), 0);
    EXPECT_FALSE(fila.Proxima().has_value());
    std::lock_guard l(m_avisos);
    EXPECT_EQ(enviadas, (QList<qint32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(Fila, AFailedUploadOfTheWindowStartsTheBackOffWithoutPuttingItOff) {
    fila.Iniciar(sessao); // nothing waiting yet
    ASSERT_TRUE(fila.Aguardar(20s));
    vendas(1);
    sim.falhar(QStringLiteral("upload_venda"), QStringLiteral("500"));
    const auto agora = relogio.Agora();
    fila.Falhou(); // the checkout's upload
    relogio.Avancar(20s);
    fila.Falhou(); // and another one's, 20 s on
    EXPECT_EQ(fila.Proxima(), agora + 30s);
    passar(9s);
    EXPECT_EQ(pedidos(), 0);
    passar(1s);
    EXPECT_EQ(pedidos(), 1);
    EXPECT_EQ(fila.Proxima(), agora + 30s + 60s) << "the second step";
    EXPECT_EQ(sql("select erro from venda_envio where venda_id=1"),
              "o servidor da conta respondeu com erro (500 Internal Server Error)");
}

TEST_F(Fila, ARefusedSaleKeepsItsFailureWhileTheNextGoesAndIsSentAgainAtTheBackOff) {
    vendas(3);
    sim.upload_venda_recusar(1);
    fila.Iniciar(sessao);
    ASSERT_TRUE(fila.Aguardar(20s));
    EXPECT_EQ(aceitas(), codigos(2, 3));
    const QHash<qint32, TFila_Falha> f = Fila_Envio_Falhas(conn);
    ASSERT_EQ(f.keys(), QList<qint32>{1});
    EXPECT_EQ(f[1].tentativas, 1);
    EXPECT_EQ(f[1].erro, "a conta respondeu \"Venda V01 recusada\"");
    EXPECT_EQ(fila.Falhas(), 1);
    passar(30s);
    EXPECT_EQ(aceitas(), codigos(2, 3) << "V01");
    EXPECT_TRUE(Fila_Envio_Falhas(conn).isEmpty());

    // Reopened and concluded anew after its upload: it goes up again when asked, and the
    // account keeps one sale for it.
    conn.exec("update venda set venda_status=0, venda_total=7.5 where id=2");
    fila.Enviar_Agora();
    ASSERT_TRUE(fila.Aguardar(20s));
    EXPECT_EQ(aceitas().count("V02"), 2);
    EXPECT_EQ(sql("select venda_status from venda where id=2"), "1");
}

TEST_F(Fila, TheSaleOnTheScreenOrInTheWindowsUploadIsLeftAlone) {
    vendas(3);
    ASSERT_TRUE(guarda.Abrir(2)); // reopened on the sale screen
    {
        const TFila_Reserva janela(guarda, 3, TFila_Dono::Tela); // F8 on it, say
        fila.Iniciar(sessao);
        ASSERT_TRUE(fila.Aguardar(20s));
    }
    EXPECT_EQ(aceitas(), codigos(1, 1));
    EXPECT_EQ(fila.Falhas(), 0) << "a sale left alone is no failure";
    guarda.Fechar();
    fila.Enviar_Agora();
    ASSERT_TRUE(fila.Aguardar(20s));
    EXPECT_EQ(aceitas(), codigos(1, 3));
}

TEST_F(Fila, WhileTheWorkerSendsASaleNeitherTheScreenNorTheWindowTakesIt) {
    vendas(2);
    sim.falhar(QStringLiteral("upload_venda"), QStringLiteral("lento"), {}, 1.5);
    fila.Iniciar(sessao);
    QElapsedTimer t;
    t.start();
    while (pedidos() == 0 && t.elapsed() < 10000)
        QThread::msleep(10);
    ASSERT_EQ(pedidos(), 1);
    // Sale 1 is on the wire.
    EXPECT_FALSE(guarda.Abrir(1));
    EXPECT_FALSE(TFila_Reserva(guarda, 1, TFila_Dono::Tela));
    EXPECT_FALSE(TFila_Reserva(guarda, 1, TFila_Dono::Fila));
    EXPECT_TRUE(TFila_Reserva(guarda, 2, TFila_Dono::Tela));
    {
        // A pause (the full synchronisation) waits for it and lets no other start.
        const TFila_Envio::Pausa pausa(fila);
        EXPECT_EQ(sql("select venda_status from venda where id=1"), "1");
        QThread::msleep(300);
        EXPECT_EQ(pedidos(), 1);
    }
    ASSERT_TRUE(fila.Aguardar(20s));
    EXPECT_EQ(aceitas(), codigos(1, 2));
    EXPECT_TRUE(guarda.Abrir(1));
}

TEST_F(Fila, OffSignedOutOrStoppingItSendsNothingMoreAndWaitsForNothing) {
    vendas(2);
    fila.Ligar(false);
    fila.Iniciar(sessao);
    ASSERT_TRUE(fila.Aguardar(5s));
    EXPECT_EQ(pedidos(), 0);
    fila.Ligar(true); // the pass of the sign-in runs now
    ASSERT_TRUE(fila.Aguardar(20s));
    EXPECT_EQ(aceitas(), codigos(1, 2));

    conn.exec("update venda set venda_status=0");
    fila.Encerrar();
    fila.Enviar_Agora();
    fila.Falhou();
    passar(1h);
    EXPECT_EQ(pedidos(), 2);

    // The end of the run does not wait for a slow upload's time-outs.
    sim.falhar(QStringLiteral("upload_venda"), QStringLiteral("lento"), {}, 20);
    auto outra = std::make_unique<TFila_Envio>(TFila_Espera(30s), &relogio, guarda);
    outra->Iniciar(sessao);
    QElapsedTimer t;
    t.start();
    while (pedidos() < 3 && t.elapsed() < 10000)
        QThread::msleep(10);
    ASSERT_EQ(pedidos(), 3);
    t.restart();
    outra.reset();
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(sql("select count(*) from venda where venda_status=0"), "2");
}

TEST(FilaGuarda, WhoMayTakeASale) {
    TFila_Guarda g;
    ASSERT_TRUE(g.Abrir(5));
    const struct {
        qint32 id;
        TFila_Dono dono;
        bool tomada;
    } primeiras[] = {
        {5, TFila_Dono::Fila, false}, // open on the screen
        {5, TFila_Dono::Tela, true},  // the checkout of the open sale
        {5, TFila_Dono::Tela, true},  // and its own upload, within it
        {6, TFila_Dono::Fila, true},
        {6, TFila_Dono::Fila, false}, // never twice at once
        {6, TFila_Dono::Tela, false},
    };
    for (const auto& c : primeiras)
        EXPECT_EQ(g.Tomar(c.id, c.dono), c.tomada) << c.id << " " << int(c.dono);
    EXPECT_FALSE(g.Abrir(6));
    g.Soltar(6, TFila_Dono::Fila);
    EXPECT_TRUE(g.Abrir(6));
    g.Fechar();
    g.Soltar(5, TFila_Dono::Tela);
    EXPECT_FALSE(g.Tomar(5, TFila_Dono::Fila)) << "still the checkout's";
    g.Soltar(5, TFila_Dono::Tela);
    EXPECT_TRUE(g.Tomar(5, TFila_Dono::Fila));
}

} // namespace
