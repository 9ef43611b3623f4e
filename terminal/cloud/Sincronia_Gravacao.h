#pragma once

// The writing side of the synchronisation's sections: statements prepared once, rows
// gathered a run of elements at a time, written in short transactions paced so that the
// sale screen's own writes find the lock free; and the reader thread that parses the
// next run meanwhile. Used only by Sincronia_Secoes.cpp.

#include "cloud/Sincronia_Resposta.h"
#include "cloud/Sincronia_Secoes.h"
#include "cloud/Tarvel_Sincronia_Donwload_Unit.h"
#include "foundation/Database.h"

#include <QElapsedTimer>
#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sincronia_gravacao {

struct Valor {
    enum Tipo : quint8 { Nulo, Inteiro, Real, Texto } tipo = Nulo;
    qint64 inteiro = 0;
    double real = 0;
    size_t pos = 0;
    size_t tam = 0;
};

// A statement of the worker, prepared once per section, its named parameters turned into
// positions once: binding 26 values by name for each of 150,000 rows would cost more
// than the inserts themselves.
class Comando {
public:
    Comando(db::Connection& conexao, const QString& sql) : m_sql(sql) {
        sqlite3* db = conexao.handle();
        const QByteArray texto = sql.toUtf8();
        if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &m_stmt, nullptr) !=
            SQLITE_OK) {
            const QString mensagem = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(m_stmt);
            throw DbError(mensagem + QLatin1Char('\n') + sql);
        }
        m_parametros = sqlite3_bind_parameter_count(m_stmt);
    }
    ~Comando() { sqlite3_finalize(m_stmt); }
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    int parametros() const { return m_parametros; }
    // The position (from 0) of a parameter written with its colon.
    int operator[](const char* nome) const {
        const int i = sqlite3_bind_parameter_index(m_stmt, nome);
        if (i == 0)
            throw DbError(QStringLiteral("the query has no parameter %1\n%2")
                              .arg(QLatin1String(nome), m_sql));
        return i - 1;
    }

    void executar(const Valor* v, const char* textos) {
        for (int i = 0; i < m_parametros; ++i) {
            switch (v[i].tipo) {
            case Valor::Nulo:
                sqlite3_bind_null(m_stmt, i + 1);
                break;
            case Valor::Inteiro:
                sqlite3_bind_int64(m_stmt, i + 1, v[i].inteiro);
                break;
            case Valor::Real:
                sqlite3_bind_double(m_stmt, i + 1, v[i].real);
                break;
            case Valor::Texto:
                sqlite3_bind_text(m_stmt, i + 1, textos + v[i].pos, int(v[i].tam), SQLITE_STATIC);
                break;
            }
        }
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            const QString mensagem = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
            sqlite3_reset(m_stmt);
            throw DbError(mensagem + QLatin1Char('\n') + m_sql);
        }
        sqlite3_reset(m_stmt);
    }

private:
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    int m_parametros = 0;
};

// The worker's share of the write lock. SQLite's busy handler, which the sale screen's
// connection waits in, tries again 1, 3, 8, 18 ... ms after its first attempt. A write
// transaction of the worker stops taking rows after LIMITE (its commit adds a few tenths
// of a millisecond), and the next one begins INTERVALO after it ended: whenever the sale
// screen finds the lock taken, its retry at 1 or at 3 ms falls in a free interval, so a
// scan waits a few milliseconds at most.
class Ritmo {
public:
    static constexpr qint64 LIMITE = 2'400'000;    // ns
    static constexpr qint64 INTERVALO = 2'200'000; // ns

    // Off while a full synchronisation builds a database of its own: nobody waits for it.
    bool ativo = true;

    void esperar() {
        if (!ativo || !m_livre.isValid()) return;
        const qint64 falta = INTERVALO - m_livre.nsecsElapsed();
        if (falta > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(falta));
    }
    void liberado() { m_livre.start(); }

private:
    QElapsedTimer m_livre; // since the last commit
};

// The rows of a run of elements, with their values.
class Lote {
public:
    class Linha {
    public:
        void inteiro(int i, qint64 v) {
            Valor& x = m_lote.m_valores[m_base + size_t(i)];
            x.tipo = Valor::Inteiro;
            x.inteiro = v;
        }
        void real(int i, double v) {
            Valor& x = m_lote.m_valores[m_base + size_t(i)];
            x.tipo = Valor::Real;
            x.real = v;
        }
        void texto(int i, QStringView s) { m_lote.texto(m_base + size_t(i), s); }
        void utf8(int i, std::string_view s) { m_lote.utf8(m_base + size_t(i), s); }

    private:
        friend class Lote;
        Linha(Lote& lote, size_t base) : m_lote(lote), m_base(base) {}
        Lote& m_lote;
        size_t m_base;
    };

    // How much a run holds, and room for as much: a run of elements is much like the one
    // before it, and growing to its size cost a tenth of the reading.
    struct Tamanho {
        size_t passos = 0, valores = 0, textos = 0;
    };
    Tamanho tamanho() const { return {m_passos.size(), m_valores.size(), m_textos.size()}; }
    void reservar(const Tamanho& t) {
        m_passos.reserve(t.passos);
        m_valores.reserve(t.valores);
        m_textos.reserve(t.textos);
    }

    // A statement of the current element; `ultimo` closes the element, and a transaction
    // ends only there (a customer's delete and insert go together).
    Linha linha(Comando& comando, bool ultimo = true) {
        const size_t base = m_valores.size();
        m_valores.resize(base + size_t(comando.parametros()));
        m_passos.push_back({&comando, base, ultimo});
        return Linha(*this, base);
    }

    // Runs the rows in short transactions. When one fails, those before it are committed
    // all the same, as each would have been on its own. Inside a transaction of the
    // caller's the rows only run; with the pace off, the run is one transaction.
    void gravar(db::Connection& conexao, Ritmo& ritmo) {
        size_t i = 0;
        if (!sqlite3_get_autocommit(conexao.handle())) {
            for (const Passo& p : m_passos)
                p.comando->executar(m_valores.data() + p.base, m_textos.data());
            return;
        }
        const qint64 limite = ritmo.ativo ? Ritmo::LIMITE : std::numeric_limits<qint64>::max();
        try {
            while (i < m_passos.size()) {
                ritmo.esperar();
                conexao.exec(QStringLiteral("BEGIN IMMEDIATE"));
                QElapsedTimer tempo;
                tempo.start();
                do {
                    const Passo& p = m_passos[i++];
                    p.comando->executar(m_valores.data() + p.base, m_textos.data());
                } while (i < m_passos.size() &&
                         (!m_passos[i - 1].ultimo || tempo.nsecsElapsed() < limite));
                terminar(conexao, ritmo);
            }
        } catch (...) {
            if (!sqlite3_get_autocommit(conexao.handle())) terminar(conexao, ritmo);
            throw;
        }
    }

private:
    struct Passo {
        Comando* comando;
        size_t base;
        bool ultimo;
    };

    void utf8(size_t i, std::string_view s) {
        const size_t pos = m_textos.size();
        m_textos.append(s);
        Valor& x = m_valores[i];
        x.tipo = Valor::Texto;
        x.pos = pos;
        x.tam = s.size();
    }

    void texto(size_t i, QStringView s) {
        const size_t pos = m_textos.size();
        m_textos.resize(pos + size_t(m_utf8.requiredSpace(s.size())));
        const char* fim = m_utf8.appendToBuffer(m_textos.data() + pos, s);
        Valor& x = m_valores[i];
        x.tipo = Valor::Texto;
        x.pos = pos;
        x.tam = size_t(fim - (m_textos.data() + pos));
        m_textos.resize(pos + x.tam);
    }

    static void terminar(db::Connection& conexao, Ritmo& ritmo) {
        try {
            conexao.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                conexao.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            ritmo.liberado();
            throw;
        }
        ritmo.liberado();
    }

    std::vector<Passo> m_passos;
    std::vector<Valor> m_valores;
    std::string m_textos;
    QStringEncoder m_utf8{QStringConverter::Utf8};
};

// The titles of a run's elements, as UTF-8 one after the other: a text of its own for
// each of them would cost more than the reading of most elements.
class Titulos {
public:
    void por(std::string_view utf8) {
        m_bytes.append(utf8);
        m_fins.push_back(m_bytes.size());
    }
    void por(const QString& texto) { por(texto.toUtf8().toStdString()); }
    size_t size() const { return m_fins.size(); }
    QString operator[](size_t i) const {
        const size_t de = i ? m_fins[i - 1] : 0;
        return QString::fromUtf8(m_bytes.data() + de, qsizetype(m_fins[i] - de));
    }

private:
    std::string m_bytes;
    std::vector<size_t> m_fins;
};

// A run of elements read ahead of the writing: their rows, their titles for the screen,
// and the failure that stopped the reading, if one did.
struct Pedaco {
    Lote lote;
    // The elements' titles for the screen, made only for those the screen shows: a
    // product's id as a number, any other element's as its text.
    const char* prefixo = "";
    std::vector<double> numeros;
    Titulos titulos;
    std::exception_ptr falha;
    int linha = 0; // the product step number where the reading stood
};

// Hands the runs from the reader to the writer, two at most in between.
class Fila {
public:
    // False when the writer has given up.
    bool por(std::unique_ptr<Pedaco> p) {
        std::unique_lock trava(m_mutex);
        m_mudou.wait(trava, [&] { return m_cancelada || m_pedacos.size() < 2; });
        if (m_cancelada) return false;
        m_pedacos.push_back(std::move(p));
        m_mudou.notify_all();
        return true;
    }
    // Null once the reader has finished and everything was taken.
    std::unique_ptr<Pedaco> tirar() {
        std::unique_lock trava(m_mutex);
        m_mudou.wait(trava, [&] { return !m_pedacos.empty() || m_acabou; });
        if (m_pedacos.empty()) return nullptr;
        std::unique_ptr<Pedaco> p = std::move(m_pedacos.front());
        m_pedacos.pop_front();
        m_mudou.notify_all();
        return p;
    }
    void acabou() {
        std::lock_guard trava(m_mutex);
        m_acabou = true;
        m_mudou.notify_all();
    }
    void cancelar() {
        std::lock_guard trava(m_mutex);
        m_cancelada = true;
        m_mudou.notify_all();
    }
    bool cancelada() {
        std::lock_guard trava(m_mutex);
        return m_cancelada;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_mudou;
    std::deque<std::unique_ptr<Pedaco>> m_pedacos;
    bool m_acabou = false;
    bool m_cancelada = false;
};

struct Contexto {
    const TSincronia_Resposta& resposta;
    db::Connection& conexao;
    ISincronia_Tela& tela;
    TSincronia_Passo& passo;
    Ritmo ritmo;
    // A full run's new database: it held no catalogue before this run.
    bool novo = false;
};

// Runs `corpo` in one transaction of its own: all of it is committed, or none.
template <class F> void juntos(Contexto& x, F&& corpo) {
    if (!sqlite3_get_autocommit(x.conexao.handle())) { // inside the run's own transaction
        corpo();
        return;
    }
    x.ritmo.esperar();
    x.conexao.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        corpo();
        x.conexao.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            x.conexao.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        x.ritmo.liberado();
        throw;
    }
    x.ritmo.liberado();
}

// The elements of a section: a reader thread parses and maps the next run while this
// thread shows the titles and writes the rows of the one before (the two take about
// as long, and a terminal has two cores). `elemento` runs on the reader: it fills the
// run, and neither touches the screen nor the database. On a failure the rows read
// before it are written first; the step number is that of the failure.
//
// With `excluir` (a section emptied and refilled), the table-wide delete and every row
// are written together once the whole array was read, in one transaction with no
// screen step inside it (the screen's thread may be waiting for the lock): a failure
// leaves the table as it was.
template <class F>
void percorrer(Contexto& x, const TSincronia_Resposta::Lista& lista, bool produtos, F&& elemento,
               const QString* excluir = nullptr) {
    Fila fila;
    std::exception_ptr falhaDoLeitor; // one outside the elements (out of memory)
    std::thread leitor([&] {
        try {
            const int n = lista.tamanho();
            Lote::Tamanho anterior;
            for (int de = 0; de < n && !fila.cancelada(); de += Sincronia_Lote) {
                auto p = std::make_unique<Pedaco>();
                p->lote.reservar(anterior);
                try {
                    const int ate = std::min(n, de + Sincronia_Lote);
                    const JsonValor pedaco = lista.pedaco(de, ate);
                    for (int i = 0; i < ate - de; ++i)
                        elemento(pedaco[i], *p);
                } catch (...) {
                    p->falha = std::current_exception();
                }
                const bool parar = bool(p->falha);
                anterior = p->lote.tamanho();
                if (!fila.por(std::move(p)) || parar) break;
            }
        } catch (...) {
            falhaDoLeitor = std::current_exception();
        }
        fila.acabou();
    });
    std::vector<std::unique_ptr<Pedaco>> guardados;
    try {
        while (std::unique_ptr<Pedaco> p = fila.tirar()) {
            const QString prefixo = QString::fromUtf8(p->prefixo);
            for (double n : p->numeros)
                if (x.tela.Quer_Progresso())
                    x.tela.Update_Progress(prefixo + QString::number(qint64(n)) + u']');
            for (size_t i = 0; i < p->titulos.size(); ++i)
                if (x.tela.Quer_Progresso()) x.tela.Update_Progress(prefixo + p->titulos[i] + u']');
            if (excluir) {
                if (p->falha) std::rethrow_exception(p->falha);
                guardados.push_back(std::move(p));
                continue;
            }
            // The step number is the reader's, but for a failed insert (21).
            const bool passos = produtos && p->linha > 0;
            if (passos) x.passo.Linha = 21;
            p->lote.gravar(x.conexao, x.ritmo);
            if (passos) x.passo.Linha = p->linha;
            if (p->falha) std::rethrow_exception(p->falha);
        }
    } catch (...) {
        fila.cancelar();
        leitor.join();
        throw;
    }
    leitor.join();
    if (falhaDoLeitor) std::rethrow_exception(falhaDoLeitor);
    if (!excluir) return;
    const QString insercao = x.passo.Ultimo_SQL;
    juntos(x, [&] {
        x.passo.Ultimo_SQL = *excluir;
        x.conexao.exec(*excluir);
        x.passo.Ultimo_SQL = insercao;
        for (const auto& p : guardados)
            p->lote.gravar(x.conexao, x.ritmo);
    });
}

} // namespace sincronia_gravacao
