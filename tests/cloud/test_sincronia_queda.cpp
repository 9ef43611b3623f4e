// A synchronisation killed at a random moment (SIGKILL, as a power cut or a killed
// program would end it), simple and full, again and again: after each kill the company
// database is whole and no catalogue table is empty; the next run completes. And a disk
// that fills up during a run.

#include "cloud/Sincronia_Completa.h"
#include "cloud/Tarvel_Sincronia_Donwload_Unit.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Database.h"
#include "sale/Venda_Core.h"

#include "support/Queda.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QThread>

namespace {

const QStringList TABELAS = {"produtos", "clientes",   "funcionarios", "cidades",
                             "rotas",    "pagamentos", "cartoes",      "mensagens"};

class Tela_Muda : public ISincronia_Tela {
public:
    void Iniciar_Sincronia() override {}
    void Update_Title(const QString&, const QString&) override {}
    void Update_Progress(const QString&) override {}
    void FinalizaSincronia(bool, const QDateTime&) override {}
    void Diagnostico(const QString& texto) override { diagnostico = texto; }
    QString diagnostico;
};

// A reply of `produtos` products and a few rows of every other section.
QString Resposta(int produtos, int clientes = 1000, int outros = 4000) {
    QString s = QStringLiteral(R"({"datahora":"2025-06-10 11:12:13","instalador":"","produtos":[)");
    for (int i = 1; i <= produtos; ++i)
        s += QStringLiteral(
                 R"(%1{"id":"%2","dt_cadastro":"2024-01-02 03:04:05","grupo":"MERCEARIA",)"
                 R"("produto":"Arroz Tipo 1 Camil %2","marca":"Camil","cbarra":"789%3",)"
                 R"("venda":"%4","dt_promocao":null,"medida":"UN","estoque":"10"})")
                 .arg(i > 1 ? "," : "")
                 .arg(i)
                 .arg(i, 10, 10, QLatin1Char('0'))
                 .arg(1 + i % 97);
    s += QStringLiteral(R"(],"clientes":[)");
    for (int i = 1; i <= clientes; ++i)
        s += QStringLiteral(R"(%1{"id":"%2","ativo":"1","cod":"C%2","tipo":"F","nome":"Maria %2",)"
                            R"("apelido":"","cpf_cnpj":"%3","endereco":"Rua A","endereco_obs":"",)"
                            R"("numero":"1","bairro":"Centro","cidade":"Campinas","estado":"SP",)"
                            R"("fone":"","grupo":"Rota 1","grupo_id":"1","cep":"","dt_ultatend":)"
                            R"("2024-05-06 07:08:09","credito":"Concedido"})")
                 .arg(i > 1 ? "," : "")
                 .arg(i)
                 .arg(10000000000LL + i);
    auto secao = [&](const char* nome, int n, const char* modelo) {
        s += QStringLiteral(R"(],"%1":[)").arg(QLatin1String(nome));
        for (int i = 1; i <= n; ++i)
            s += (i > 1 ? QStringLiteral(",") : QString()) + QString::fromUtf8(modelo).arg(i);
    };
    secao("funcionarios", outros, R"({"id":"%1","nome":"vendedor %1"})");
    secao("cidades", 50, R"({"id":"%1","uf":"SP","cidade":"cidade %1"})");
    secao("rotas", outros, R"({"id":"%1","rota":"rota %1"})");
    secao("pagamentos", outros,
          R"({"id":"%1","plano":"P%1","tipo":"PRAZO","periodicidade":"mensal","acrecimo":"0"})");
    secao("cartoes", outros, R"({"id":"%1","operadora":"OP %1","gredito":"1"})");
    secao("mensagens", outros,
          R"({"id":"%1","tipo":"AVISO","dt_update":"2025-06-01 10:00:00","msg":"m",)"
          R"("user_id":"1","user_name":"G","detinatario_id":"0"})");
    s += QStringLiteral("]}");
    return s;
}

TSincronia_Parametros Parametros(const QString& pasta) {
    TSincronia_Parametros p;
    p.Banco = pasta + "dbase.s3db";
    p.ArquivoJSON = pasta + "JSONText.txt";
    p.ArquivoLog = pasta + "LogError.txt";
    p.Config.Dt_Sinc_Update = QDateTime(QDate(1982, 3, 15), QTime(0, 0));
    p.Config.Dt_Exe_Update = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    return p;
}

// One run as the window makes it, simple or full (the new database put in place).
bool Executar(const QString& pasta, bool completa, const QString& resposta, QString& erro) {
    TSincronia_Parametros p = Parametros(pasta);
    Tela_Muda tela;
    if (!completa) {
        db::Connection c;
        c.open(p.Banco, db::Journal::Wal, db::Sync::Normal);
        const bool ok = Sincronia_Executar(p, c, tela, &resposta).Ok;
        erro = tela.diagnostico.right(200);
        return ok;
    }
    TDModule dm(pasta);
    dm.Conectar_Banco_Dados(p.Banco);
    const QString novo = Sincronia_Banco_Novo(pasta);
    try {
        Sincronia_Preparar_Novo(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), novo);
    } catch (const Error& e) {
        erro = e.message();
        return false;
    }
    const qint32 ultima = Sincronia_Ultima_Venda(dm.FDConnection1);
    p.Banco = novo;
    p.Completa = true;
    db::Connection c;
    if (!Sincronia_Executar(p, c, tela, &resposta).Ok) {
        erro = tela.diagnostico.right(200);
        Sincronia_Descartar_Novo(novo);
        return false;
    }
    Sincronia_Guardar_NaoEnviadas(dm.FDConnection1, pasta, ultima, QDateTime::currentDateTime());
    Sincronia_Levar_Vendas(dm.FDConnection1, novo, ultima);
    return dm.Trocar_Banco_Empresa(TSettings(), novo);
}

using Queda::Valor;

// The child: one run in the folder the parent names, then "fim" beside it.
TEST(Sincronia_Queda, Filho) {
    const QString pasta = qEnvironmentVariable("ONDAVIA_QUEDA_PASTA");
    if (pasta.isEmpty()) GTEST_SKIP() << "only run by Sincronia_Queda.KilledMidway";
    QFile f(pasta + "resposta.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString resposta = QString::fromUtf8(f.readAll());
    QString erro;
    ASSERT_TRUE(
        Executar(pasta, qEnvironmentVariable("ONDAVIA_QUEDA_MODO") == "completa", resposta, erro))
        << erro.toStdString();
    QFile fim(pasta + "fim");
    ASSERT_TRUE(fim.open(QIODevice::WriteOnly));
}

TEST(Sincronia_Queda, KilledMidway) {
    TestDir dir;
    const QString pasta = dir.path();
    QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), pasta + "dbase.s3db");
    QFile::setPermissions(pasta + "dbase.s3db", QFile::ReadOwner | QFile::WriteOwner);
    // The sections emptied first hold most of the rows, so that many kills fall in them.
    const QString resposta = Resposta(2000, 500, 8000);
    {
        QFile f(pasta + "resposta.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(resposta.toUtf8());
    }
    QString erro;
    ASSERT_TRUE(Executar(pasta, false, resposta, erro)) << erro.toStdString();

    const quint32 semente = Queda::Semente();
    SCOPED_TRACE(Queda::Rastro_Semente(semente));
    QRandomGenerator sorte(semente);

    auto filho = [&](const QString& modo) {
        QFile::remove(pasta + "fim");
        return Queda::Filho("Sincronia_Queda.Filho",
                            {{"ONDAVIA_QUEDA_PASTA", pasta}, {"ONDAVIA_QUEDA_MODO", modo}});
    };

    // How long an undisturbed run of each kind takes, so that the kills fall inside runs.
    QMap<QString, int> duracao;
    for (const QString modo : {"simples", "completa"}) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QProcess> inteiro = filho(modo);
        ASSERT_TRUE(inteiro->waitForFinished(60000));
        ASSERT_EQ(inteiro->exitCode(), 0);
        duracao[modo] = int(std::max<qint64>(t.elapsed(), 200));
    }
    {
        db::Connection c;
        c.open(pasta + "dbase.s3db", db::Journal::Wal, db::Sync::Full);
        VendaDB::Inserir(c, 1, "V1", QDate::currentDate());
    }

    int mortos = 0;
    const int vezes = 50;
    for (int i = 0; i < vezes; ++i) {
        const QString modo = i % 2 ? "completa" : "simples";
        SCOPED_TRACE(QStringLiteral("vez %1, %2").arg(i).arg(modo).toStdString());
        std::unique_ptr<QProcess> p = filho(modo);
        QThread::msleep(sorte.bounded(duracao[modo]));
        if (!QFile::exists(pasta + "fim")) {
            Queda::Matar(*p);
            ++mortos;
        }
        p->waitForFinished(60000);

        db::Connection c;
        c.open(pasta + "dbase.s3db", db::Journal::Wal, db::Sync::Full);
        ASSERT_EQ(Valor(c, "pragma integrity_check"), "ok");
        for (const QString& tabela : TABELAS)
            ASSERT_NE(Valor(c, "select count(*) from " + tabela), "0") << tabela.toStdString();
        // A section emptied first holds its rows before or after, never a part of them.
        for (const QString& tabela : TABELAS.mid(2)) {
            if (tabela != u"cidades") {
                ASSERT_EQ(Valor(c, "select count(*) from " + tabela), "8000")
                    << tabela.toStdString();
            }
        }
        // The unsent sale stays, or a full run dropped it after keeping it in a file.
        if (Valor(c, "select count(*) from venda") == "0") {
            ASSERT_FALSE(QDir(pasta).entryList({"Vendas_Nao_Enviadas_*.json"}).isEmpty());
        }
    }
    // Most runs are cut; how many ends before its kill moves with the machine's load.
    EXPECT_GE(mortos, vezes / 3);

    // The next run completes, whatever was left behind.
    for (const QString modo : {"completa", "simples"}) {
        std::unique_ptr<QProcess> p = filho(modo);
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << modo.toStdString();
    }
    db::Connection c;
    c.open(pasta + "dbase.s3db", db::Journal::Wal, db::Sync::Full);
    EXPECT_EQ(Valor(c, "select count(*) from produtos"), "2000");
    EXPECT_EQ(Valor(c, "select count(*) from funcionarios"), "8000");
    EXPECT_FALSE(QFile::exists(Sincronia_Banco_Novo(pasta)));
}

// A disk that fills up during a run: the run fails, and what the terminal had stays
// whole and usable. A small file system of its own, where the machine lets us make one.
TEST(Sincronia_Queda, DiskFull) {
    TestDir dir;
    const QString pasta = dir.path() + "disco/";
    const Queda::Disco_Pequeno disco(pasta, "3m");
    if (!disco.ok()) GTEST_SKIP() << "no small file system here (mount needs root)";

    QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), pasta + "dbase.s3db");
    QFile::setPermissions(pasta + "dbase.s3db", QFile::ReadOwner | QFile::WriteOwner);
    QString erro;
    ASSERT_TRUE(Executar(pasta, false, Resposta(300, 50, 300), erro)) << erro.toStdString();
    {
        db::Connection c;
        c.open(pasta + "dbase.s3db", db::Journal::Wal, db::Sync::Full);
        VendaDB::Inserir(c, 1, "V1", QDate::currentDate());
    }

    // A reply larger than the disk, and one that fits but whose dump and rows do not;
    // simple and full.
    int n = 0;
    for (const QString& resposta : {Resposta(12000, 3000, 300), Resposta(4500, 1000, 300)})
        for (const bool completa : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 bytes, %2")
                             .arg(resposta.size())
                             .arg(completa ? "completa" : "simples")
                             .toStdString());
            EXPECT_FALSE(Executar(pasta, completa, resposta, erro));
            EXPECT_FALSE(erro.isEmpty());
            db::Connection c;
            c.open(pasta + "dbase.s3db", db::Journal::Wal, db::Sync::Full);
            EXPECT_EQ(Valor(c, "pragma integrity_check"), "ok");
            for (const QString& tabela : TABELAS)
                EXPECT_NE(Valor(c, "select count(*) from " + tabela), "0") << tabela.toStdString();
            EXPECT_EQ(Valor(c, "select count(*) from funcionarios"), "300");
            // The sale screen still writes.
            VendaDB::Inserir(c, 2 + n++, "V", QDate::currentDate());
            EXPECT_FALSE(QFile::exists(Sincronia_Banco_Novo(pasta)));
        }
}

} // namespace
