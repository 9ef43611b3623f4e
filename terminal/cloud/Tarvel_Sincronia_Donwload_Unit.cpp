#include "Tarvel_Sincronia_Donwload_Unit.h"

#include "cloud/Sincronia_Resposta.h"
#include "cloud/Sincronia_Secoes.h"
#include "cloud/Terminal_Consulta.h"
#include "cloud/WebAPI.h"
#include "foundation/Busca_Montagem.h"
#include "foundation/Database.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Schema.h"
#include "platform/Platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

std::atomic<bool> s_ativa{false};
std::atomic<int> s_arquivos{0}; // price-check file threads running

// Step 5: the reply, re-indented, replaces the dump file. Its folder is not created: a
// terminal without it fails here, before any table is touched. The writing itself goes on
// beside the sections (a second core does it while the first writes the tables); get()
// waits for it and reports its failure.
std::future<void> Gravar_JSON(const TSincronia_Resposta& resposta, const QString& arquivo) {
    // A reply that is not JSON leaves an empty file.
    // Removed, not truncated: a truncated file's blocks are written back all at once
    // when it closes, which stalls the sale screen's commits for tens of milliseconds.
    QFile::remove(arquivo);
    auto f = std::make_shared<QFile>(arquivo);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                            .arg(QDir::toNativeSeparators(arquivo), f->errorString()));
    return std::async(std::launch::async, [f, &resposta, arquivo] {
        // Only a diagnostic: it takes the processor when the sections leave it.
        Platform::lowerThreadPriority();
        resposta.Despejar(*f);
        f->close();
        if (f->error() != QFileDevice::NoError)
            throw FileError(QStringLiteral("Falha ao gravar o arquivo \"%1\": %2")
                                .arg(QDir::toNativeSeparators(arquivo), f->errorString()));
    });
}

void Gravar_Log(const QString& arquivo, const QString& sql) {
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(Platform::toSystem8bit(sql));
}

// The worker's screen steps, each run on the thread of `contexto` while the worker waits.
class Tela_Remota : public ISincronia_Tela {
public:
    Tela_Remota(ISincronia_Tela& tela, QObject* contexto)
        : m_tela(tela), m_contexto(contexto), m_direto(!contexto) {}

    void Iniciar_Sincronia() override {
        passar([this] { m_tela.Iniciar_Sincronia(); });
    }
    void Update_Title(const QString& titulo, const QString& mensagem) override {
        passar([&] { m_tela.Update_Title(titulo, mensagem); });
        m_depoisTitulo = true;
    }
    // A title per element is a million trips to the screen on a large catalogue, more
    // than the writing itself, and no one reads them: the first of a section goes, then
    // one every 50 ms.
    bool Quer_Progresso() override {
        return m_depoisTitulo || !m_ultimo.isValid() || m_ultimo.elapsed() >= 50;
    }
    void Update_Progress(const QString& titulo) override {
        if (!Quer_Progresso()) return;
        m_depoisTitulo = false;
        m_ultimo.start();
        passar([&] { m_tela.Update_Progress(titulo); });
    }
    void FinalizaSincronia(bool Ok, const QDateTime& Exe_Update) override {
        passar([&] { m_tela.FinalizaSincronia(Ok, Exe_Update); });
    }
    void Diagnostico(const QString& texto) override {
        passar([&] { m_tela.Diagnostico(texto); });
    }

private:
    template <class F> void passar(F&& passo) {
        QObject* contexto = m_contexto.data();
        if (!contexto && !m_direto) return; // the screen is gone: nowhere to show the step
        if (!contexto || contexto->thread() == QThread::currentThread())
            passo();
        else
            QMetaObject::invokeMethod(contexto, std::forward<F>(passo),
                                      Qt::BlockingQueuedConnection);
    }

    ISincronia_Tela& m_tela;
    QPointer<QObject> m_contexto;
    bool m_direto; // no screen thread was given: the steps run on the worker
    QElapsedTimer m_ultimo;
    bool m_depoisTitulo = true;
};

} // namespace

namespace {

QString Sincronia_Arquivo_Resposta(const TSincronia_Parametros& p) {
    if (!p.ArquivoResposta.isEmpty()) return p.ArquivoResposta;
    return QFileInfo(p.Banco).absolutePath() + QStringLiteral("/Sincronia_Resposta.tmp");
}

} // namespace

TSincronia_Resultado Sincronia_Executar(const TSincronia_Parametros& p, db::Connection& conexao,
                                        ISincronia_Tela& tela, const QString* resposta) {
    TSincronia_Resultado r;
    r.Exe_Update = p.Config.Dt_Exe_Update;
    const QString dt_update =
        p.Config.Dt_Sinc_Update.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString arquivo = Sincronia_Arquivo_Resposta(p);
    TSincronia_Passo passo;
    QString texto; // the reply, or its head, for the diagnostic text
    bool recebida = false;

    auto falhar = [&](const QString& mensagem, const QString& recebido) {
        r.Ok = false;
        r.Erro = mensagem;
        if (texto.isEmpty()) texto = recebido;
        if (texto.isEmpty() && recebida) texto = Sincronia_Inicio_Resposta(arquivo);
        r.Resposta = texto;
    };

    try {
        tela.Iniciar_Sincronia();
        r.Ok = true;

        QFile::remove(arquivo);
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FileError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                                .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
        std::unique_ptr<TSincronia_Resposta> leitura;
        if (resposta) {
            texto = *resposta;
            const QByteArray utf8 = resposta->toUtf8();
            if (f.write(utf8) != utf8.size() || !f.flush())
                throw FileError(QStringLiteral("Falha ao gravar o arquivo \"%1\": %2")
                                    .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
            f.close();
        } else {
            TChamada chamada;
            chamada.comando = QStringLiteral("sincronia");
            chamada.campos = {{QStringLiteral("usuario_email"), p.Config.Usuario_Email},
                              {QStringLiteral("usuario_senha"), p.Config.Usuario_Password},
                              {QStringLiteral("comando"), QStringLiteral("sincronia")},
                              {QStringLiteral("dt_update"), dt_update}};
            chamada.arquivo = &f;
            // The reply is scanned as it arrives, on a thread of its own.
            std::atomic<bool> crescendo{true};
            auto varredura = std::async(std::launch::async, [&] {
                return std::make_unique<TSincronia_Resposta>(arquivo, &crescendo);
            });
            TResposta recebido;
            try {
                recebido = WebAPI_Enviar(p.Config, p.WebAPI_URL, chamada);
                f.close();
            } catch (...) {
                f.close();
                crescendo = false;
                try {
                    varredura.get();
                } catch (...) {
                }
                throw;
            }
            crescendo = false;
            leitura = varredura.get();
            // Scanned again when the text had to be decoded, or when what the scan saw was
            // not what was left in the end (a redirect's page before the reply).
            if (Sincronia_Decodificar(arquivo, recebido.contentType) || !leitura->valida())
                leitura.reset();
        }
        recebida = true;
        tela.Update_Title(QStringLiteral("Iniciando..."), QStringLiteral("Preparando o sistema"));

        if (!leitura) leitura = std::make_unique<TSincronia_Resposta>(arquivo);
        std::future<void> despejo = Gravar_JSON(*leitura, p.ArquivoJSON);
        tela.Update_Title(QStringLiteral("Iniciando..."), QStringLiteral("Obtendo horário..."));

        const JsonValor raiz = leitura->raiz();
        const QString datahora = raiz.texto(QStringLiteral("datahora"));
        const QString instalador = raiz.texto(QStringLiteral("instalador"));
        if (!instalador.isEmpty()) r.Exe_Update = DateMySQLToDateTime(instalador);
        r.Dt_Update = datahora;
        tela.Update_Title(QStringLiteral("Iniciando..."),
                          datahora.isEmpty() ? QString() : QStringLiteral("Data: ") + datahora);

        if (!conexao.isOpen()) conexao.open(p.Banco, db::Journal::Wal, db::Sync::Normal);
        // The trigram indexes of the tables written, each being made on a thread of its own.
        std::vector<std::unique_ptr<TBusca_Montagem>> montagens;
        try {
            // The new database of a full run, which nothing else reads yet, gets its name
            // searches' indexes made from its tables once they are written: the trigram
            // indexes of a table beside the next sections, the others at the end.
            if (p.Completa) {
                Busca_Indices_Suspender(conexao);
                Sincronia_Secoes(*leitura, conexao, tela, passo, true, [&](const QString& tabela) {
                    for (const Busca_Indice& i : Busca_Indices_Da_Tabela(tabela))
                        montagens.push_back(std::make_unique<TBusca_Montagem>(conexao, p.Banco, i));
                });
                QStringList adiados;
                for (const auto& m : montagens)
                    adiados << m->indice();
                Schema_Atualizar(conexao, adiados);
                for (const auto& m : montagens)
                    m->Instalar(conexao);
                montagens.clear();
            } else {
                Sincronia_Secoes(*leitura, conexao, tela, passo);
            }
        } catch (...) {
            montagens.clear();
            // The dump goes on reading the reply's file: it ends before the file goes.
            try {
                despejo.get();
            } catch (...) {
            }
            throw;
        }
        try {
            // The rows written into the database the sale screen uses go into the name
            // searches' indexes here on the worker, in parts short enough for its scans to
            // go on meanwhile; the searches are exact without it, only slower.
            if (!p.Completa) Busca_Indices_Aplicar(conexao, 500);
        } catch (const Error&) {
        }
        despejo.get();
        if (p.Completa) {
            // The new database is handed over whole, as one file without a log.
            conexao.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            conexao.close();
        }
    } catch (const WebAPIError& e) {
        falhar(e.message(), e.resposta());
    } catch (const Error& e) {
        falhar(e.message(), QString());
    } catch (const std::exception& e) {
        falhar(QString::fromLocal8Bit(e.what()), QString());
    } catch (...) {
        falhar(QStringLiteral("Erro inesperado"), QString());
    }
    QFile::remove(arquivo);
    if (!r.Ok && p.Completa && conexao.isOpen()) {
        try {
            conexao.close();
        } catch (...) {
        }
    }

    r.Linha = passo.Linha;
    r.Ultimo_SQL = passo.Ultimo_SQL;
    if (r.Ok) r.Resposta = texto;
    if (!r.Ok) {
        try {
            tela.Diagnostico(QStringLiteral("Line = ") + QString::number(r.Linha) +
                             QStringLiteral(" ResponseContent=") + texto +
                             QStringLiteral(" ErroMessage= ") + r.Erro);
        } catch (...) {
        }
        Gravar_Log(p.ArquivoLog, r.Ultimo_SQL);
    }
    try {
        tela.FinalizaSincronia(r.Ok, r.Exe_Update);
    } catch (...) {
    }
    return r;
}

Tarvel_Sincronia_Donwload::Tarvel_Sincronia_Donwload(TSincronia_Parametros p, ISincronia_Tela& tela,
                                                     QObject* contexto)
    : Usuario_Email(p.Config.Usuario_Email), Usuario_Senha(p.Config.Usuario_Password),
      m_p(std::move(p)), m_tela(tela), m_contexto(contexto) {
    // Claimed here, on the starter's thread, so that a second click right after the first
    // already finds a run going.
    m_dono = !s_ativa.exchange(true);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

Tarvel_Sincronia_Donwload::~Tarvel_Sincronia_Donwload() {
    if (m_dono) s_ativa = false; // made but never run
}

bool Tarvel_Sincronia_Donwload::Ativa() {
    return s_ativa;
}

void Tarvel_Sincronia_Donwload::run() {
    Execute();
}

void Tarvel_Sincronia_Donwload::Execute() {
    if (!m_dono) return; // another run is going: this start is ignored
    m_p.Config.Usuario_Email = Usuario_Email;
    m_p.Config.Usuario_Password = Usuario_Senha;
    {
        Tela_Remota tela(m_tela, m_contexto);
        db::Connection conexao;
        try {
            conexao.open(m_p.Banco, db::Journal::Wal, db::Sync::Normal);
        } catch (const Error&) {
            // The run opens it again at its step 8 and reports the failure there.
        }
        Sincronia_Executar(m_p, conexao, tela);
    }
    m_dono = false;
    s_ativa = false;
}

void Terminal_GerarArquivo(const TSettings& cfg, const QString& banco) {
    const QString modelo = cfg.conf_terminal_mod.trimmed();
    // "Nenhum" is what the settings screen stores when no price-check terminal is chosen.
    if (modelo.isEmpty() || modelo.compare(u"Nenhum", Qt::CaseInsensitive) == 0) return;
    const QString arquivo = Platform::mapFixedPath(cfg.conf_terminal_file.isEmpty()
                                                       ? QStringLiteral("C:\\Tarvel\\Arquivo.txt")
                                                       : cfg.conf_terminal_file);
    ++s_arquivos;
    std::thread([arquivo, banco] {
        try {
            Terminal_Arquivo_Gravar(arquivo, banco);
        } catch (...) {
            // The file is a convenience for another device: nothing to tell the operator.
        }
        --s_arquivos;
    }).detach();
}

bool Terminal_Arquivo_Aguardar(int ms) {
    QElapsedTimer t;
    t.start();
    while (s_arquivos > 0 && t.elapsed() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return s_arquivos == 0;
}
