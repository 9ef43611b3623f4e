#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace db {
class Connection;
}
struct TSettings;

// The cash session of this terminal: the opening float, the withdrawals ("sangria") and
// additions ("suprimento") with their reasons, the sales concluded while it is open, and
// the closing count. Each movement is written in one transaction with its moment,
// operator and terminal; the closing writes its figures into the session's row.

namespace Caixa {
inline const QString Abertura = QStringLiteral("ABERTURA");
inline const QString Sangria = QStringLiteral("SANGRIA");
inline const QString Suprimento = QStringLiteral("SUPRIMENTO");
inline const QString Fechamento = QStringLiteral("FECHAMENTO");
// The right a supervisor grants for a withdrawal: the one the account already knows
// for discounts beyond the limit.
constexpr qint32 Permissao_ID = 50;
inline const QString Permissao_Tipo = QStringLiteral("permitir");
} // namespace Caixa

// Who makes a movement, and where.
struct TCaixa_Quem {
    qint32 usuario_id = 0;
    QString usuario; // the operator's name, else the e-mail
    QString terminal;
};
// The signed-in operator and the terminal of the settings ("Caixa 1").
TCaixa_Quem Caixa_Quem(const TSettings& cfg);

struct TCaixa_Sessao {
    qint32 id = 0; // 0: no session open
    QString terminal;
    QDateTime dt_abertura;
    qint32 abertura_usuario_id = 0;
    QString abertura_usuario;
    double valor_abertura = 0;
};

struct TCaixa_Movimento {
    qint32 id = 0;
    qint32 caixa_id = 0;
    QString tipo;
    double valor = 0;
    QString motivo;
    QString supervisor; // who allowed a withdrawal
    QDateTime dt_movimento;
    qint32 usuario_id = 0;
    QString usuario;
    QString terminal;
};

// The session's sales by payment method: how many sales used each, and how much.
struct TCaixa_Formas {
    qint32 vendas_qtd = 0, entrada_qtd = 0, pix_qtd = 0, cartao_qtd = 0, cheque_qtd = 0,
           prazo_qtd = 0, troco_qtd = 0;
    double vendas_total = 0, entrada = 0, pix = 0, cartao = 0, cheque = 0, prazo = 0, troco = 0;
};

struct TCaixa_Fechamento {
    TCaixa_Sessao sessao;
    QDateTime dt_fechamento;
    QString fechamento_usuario;
    double abertura = 0;    // opening float
    double dinheiro = 0;    // cash the sales took: cash received less change
    double suprimentos = 0; // additions
    double sangrias = 0;    // withdrawals
    qint32 suprimentos_qtd = 0, sangrias_qtd = 0;
    double esperado = 0; // abertura + dinheiro + suprimentos - sangrias
    double contado = 0;
    double diferenca = 0; // contado - esperado: below 0 the drawer is short
    TCaixa_Formas formas;
    QList<TCaixa_Movimento> movimentos; // withdrawals and additions, in their order
};

// The session open now, or one with id 0. Throws DbError.
TCaixa_Sessao Caixa_Aberto(db::Connection& c);

// Opens a session with its float: the session's row and its opening movement. Throws
// Error when one is open already, DbError when the database refuses; nothing is written
// then.
TCaixa_Movimento Caixa_Abrir(db::Connection& c, const TCaixa_Quem& quem, double valor,
                             const QDateTime& agora);

// A withdrawal or an addition on the open session `caixa_id`. Throws Error when that
// session is not open any more, DbError when the database refuses.
TCaixa_Movimento Caixa_Movimento_Gravar(db::Connection& c, qint32 caixa_id, const QString& tipo,
                                        double valor, const QString& motivo,
                                        const QString& supervisor, const TCaixa_Quem& quem,
                                        const QDateTime& agora);

// Adds to the session what the conclusion of sale `venda_id` just wrote into its row,
// less what earlier conclusions of the same sale already added to any session. Runs
// inside the caller's transaction, after the sale's row is written.
void Caixa_Venda_Registrar(db::Connection& c, qint32 caixa_id, qint32 venda_id);

// Takes back in the session what every conclusion of sale `venda_id` added to any
// session, as it is deleted; nothing when it added nothing. Runs inside the caller's
// transaction, before the sale's row goes.
void Caixa_Venda_Estornar(db::Connection& c, qint32 caixa_id, qint32 venda_id);

// The session's figures as they stand, with the cash counted.
TCaixa_Fechamento Caixa_Apurar(db::Connection& c, qint32 caixa_id, double contado);

// Closes the open session `caixa_id` with the cash counted: its closing movement and its
// figures, all or nothing. Throws Error when it is not open, DbError when the database
// refuses.
TCaixa_Fechamento Caixa_Fechar(db::Connection& c, qint32 caixa_id, double contado,
                               const TCaixa_Quem& quem, const QDateTime& agora);

// What is wrong with an amount and a reason typed for a movement, for the operator; empty
// when they will do. The opening and the closing take no reason and may be zero; an
// empty amount is zero.
constexpr double Caixa_Valor_Maximo = 9999999.99;
QString Caixa_Valor_Recusa(const QString& tipo, const QString& valor, const QString& motivo);

// Cents, half away from zero, so that sums of amounts compare and print as typed.
double Caixa_Centavos(double v);
