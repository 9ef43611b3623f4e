/*
 * Keeps the terminal's cash session in the tables caixa, caixa_movimentos and caixa_vendas.
 * Opening inserts a caixa row with aberto=1 and an ABERTURA movement. A withdrawal or addition
 * inserts a movement once sessaoAberta confirms the session is open. Closing computes the figures
 * with Caixa_Apurar, writes a FECHAMENTO movement, stores the figures and sets aberto to 0. Each
 * of these steps runs in its own db::Transaction, committed only as its last step, so an exception
 * leaves it uncommitted. Sales enter caixa_vendas as changes keyed by venda_cod, and amounts pass
 * through Caixa_Centavos before they are stored or compared.
 */
#include "Caixa_Core.h"

#include "foundation/Database.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Settings.h"

#include <QRegularExpression>

namespace {

// Reads only the opening columns; the closing figures stored by Caixa_Fechar are never read back,
// and Caixa_Apurar recomputes them.
TCaixa_Sessao lerSessao(const db::Query& q) {
    TCaixa_Sessao s;
    s.id = q.field(QStringLiteral("id")).asInteger();
    s.terminal = q.field(QStringLiteral("terminal")).asString();
    s.dt_abertura = q.field(QStringLiteral("dt_abertura")).asDateTime();
    s.abertura_usuario_id = q.field(QStringLiteral("abertura_usuario_id")).asInteger();
    s.abertura_usuario = q.field(QStringLiteral("abertura_usuario")).asString();
    s.valor_abertura = q.field(QStringLiteral("valor_abertura")).asFloat();
    return s;
}

TCaixa_Movimento lerMovimento(const db::Query& q) {
    TCaixa_Movimento m;
    m.id = q.field(QStringLiteral("id")).asInteger();
    m.caixa_id = q.field(QStringLiteral("caixa_id")).asInteger();
    m.tipo = q.field(QStringLiteral("tipo")).asString();
    m.valor = q.field(QStringLiteral("valor")).asFloat();
    m.motivo = q.field(QStringLiteral("motivo")).asString();
    m.supervisor = q.field(QStringLiteral("supervisor")).asString();
    m.dt_movimento = q.field(QStringLiteral("dt_movimento")).asDateTime();
    m.usuario_id = q.field(QStringLiteral("usuario_id")).asInteger();
    m.usuario = q.field(QStringLiteral("usuario")).asString();
    m.terminal = q.field(QStringLiteral("terminal")).asString();
    return m;
}

// The session `id` when it is open; throws otherwise.
TCaixa_Sessao sessaoAberta(db::Connection& c, qint32 id) {
    db::Query q(c);
    // Runs inside the caller's transaction, so the check and the insert that follows commit
    // together. The number in the message is padded to four digits, as on the slips.
    q.setSql(QStringLiteral("select * from caixa where (id=:id) and (aberto=1)"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    if (q.eof())
        throw Error(QString::fromUtf8("O caixa nº %1 não está aberto: ele foi fechado ou não "
                                      "existe. Abra o caixa com [Alt+A] e repita a operação.")
                        .arg(id, 4, 10, QLatin1Char('0')));
    return lerSessao(q);
}

TCaixa_Movimento inserirMovimento(db::Connection& c, qint32 caixa_id, const QString& tipo,
                                  double valor, const QString& motivo, const QString& supervisor,
                                  const TCaixa_Quem& quem, const QDateTime& agora) {
    TCaixa_Movimento m;
    m.caixa_id = caixa_id;
    m.tipo = tipo;
    // The amount is rounded to cents, and the reason and supervisor are trimmed before they are
    // stored. The moment loses its milliseconds (10:15:30.750 becomes 10:15:30), so the returned
    // movement matches what was written and what the slip prints.
    m.valor = Caixa_Centavos(valor);
    m.motivo = motivo.trimmed();
    m.supervisor = supervisor.trimmed();
    m.dt_movimento = QDateTime(agora.date(), QTime(agora.time().hour(), agora.time().minute(),
                                                   agora.time().second()));
    m.usuario_id = quem.usuario_id;
    m.usuario = quem.usuario;
    m.terminal = quem.terminal;
    db::Query q(c);
    q.setSql(QStringLiteral(
        "insert into caixa_movimentos (caixa_id, tipo, valor, motivo, supervisor, dt_movimento,"
        " usuario_id, usuario, terminal) values (:caixa_id, :tipo, :valor, :motivo, :supervisor,"
        " :dt_movimento, :usuario_id, :usuario, :terminal)"));
    q.bind(QStringLiteral(":caixa_id"), m.caixa_id);
    q.bind(QStringLiteral(":tipo"), m.tipo);
    q.bind(QStringLiteral(":valor"), m.valor);
    q.bind(QStringLiteral(":motivo"), m.motivo);
    q.bind(QStringLiteral(":supervisor"), m.supervisor);
    q.bind(QStringLiteral(":dt_movimento"), m.dt_movimento);
    q.bind(QStringLiteral(":usuario_id"), m.usuario_id);
    q.bind(QStringLiteral(":usuario"), m.usuario);
    q.bind(QStringLiteral(":terminal"), m.terminal);
    q.exec();
    // The new id comes from this connection's last insert, which is this movement's row.
    m.id = qint32(c.lastInsertId());
    return m;
}

} // namespace

double Caixa_Centavos(double v) {
    // Through the text of the money mask, which rounds the decimal digits as shown.
    return StringToFloat(FormatFloat(QStringLiteral("0.00,"), v)) * (v < 0 ? -1 : 1);
}

TCaixa_Quem Caixa_Quem(const TSettings& cfg) {
    TCaixa_Quem q;
    q.usuario_id = cfg.Usuario_ID;
    // A blank name falls back to the e-mail. The terminal reads type, then number: type "Caixa"
    // and number 1 give "Caixa 1".
    q.usuario = cfg.Usuario_Nome.trimmed().isEmpty() ? cfg.Usuario_Email.trimmed()
                                                     : cfg.Usuario_Nome.trimmed();
    q.terminal = QStringLiteral("%1 %2").arg(cfg.conf_Terminal_Tipo.trimmed()).arg(
        cfg.conf_Terminal_Num);
    return q;
}

TCaixa_Sessao Caixa_Aberto(db::Connection& c) {
    db::Query q(c);
    // No filter by terminal: any open row counts. If several are open, the one with the highest id
    // wins; with none, the result has id 0.
    q.setSql(QStringLiteral("select * from caixa where (aberto=1) order by id desc limit 1"));
    q.open();
    return q.eof() ? TCaixa_Sessao{} : lerSessao(q);
}

TCaixa_Movimento Caixa_Abrir(db::Connection& c, const TCaixa_Quem& quem, double valor,
                             const QDateTime& agora) {
    // Checked before the transaction starts; zero is accepted. A negative amount's text does not
    // fit the pattern, so Caixa_Valor_Recusa returns its invalid-amount message.
    if (valor < 0 || valor > Caixa_Valor_Maximo)
        throw Error(Caixa_Valor_Recusa(Caixa::Abertura, QString::number(valor), QString()));
    db::Transaction t(c);
    const TCaixa_Sessao aberto = Caixa_Aberto(c);
    // Opening is refused while any session is open, whichever terminal opened it.
    if (aberto.id > 0)
        throw Error(QString::fromUtf8("O caixa nº %1 já está aberto desde %2, por %3.")
                        .arg(aberto.id, 4, 10, QLatin1Char('0'))
                        .arg(aberto.dt_abertura.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                             aberto.abertura_usuario));
    // The float is rounded once and the same value goes into the session row and into its
    // movement.
    const double fundo = Caixa_Centavos(valor);
    db::Query q(c);
    q.setSql(QStringLiteral(
        "insert into caixa (terminal, aberto, dt_abertura, abertura_usuario_id, abertura_usuario,"
        " valor_abertura) values (:terminal, 1, :dt_abertura, :usuario_id, :usuario, :valor)"));
    q.bind(QStringLiteral(":terminal"), quem.terminal);
    q.bind(QStringLiteral(":dt_abertura"),
           QDateTime(agora.date(), QTime(agora.time().hour(), agora.time().minute(),
                                         agora.time().second())));
    q.bind(QStringLiteral(":usuario_id"), quem.usuario_id);
    q.bind(QStringLiteral(":usuario"), quem.usuario);
    q.bind(QStringLiteral(":valor"), fundo);
    q.exec();
    // The session's id must be known before its opening movement, which refers to it, can be
    // inserted.
    const qint32 id = qint32(c.lastInsertId());
    const TCaixa_Movimento m =
        inserirMovimento(c, id, Caixa::Abertura, fundo, QString(), QString(), quem, agora);
    t.commit();
    return m;
}

TCaixa_Movimento Caixa_Movimento_Gravar(db::Connection& c, qint32 caixa_id, const QString& tipo,
                                        double valor, const QString& motivo,
                                        const QString& supervisor, const TCaixa_Quem& quem,
                                        const QDateTime& agora) {
    // Only withdrawals and additions pass here; the opening and the closing write their movements
    // through Caixa_Abrir and Caixa_Fechar.
    if (tipo != Caixa::Sangria && tipo != Caixa::Suprimento)
        throw Error(QStringLiteral("Movimento de caixa desconhecido: \"%1\".").arg(tipo));
    // An amount that rounds to zero, such as 0.004, is refused like a negative one. The message
    // comes from Caixa_Valor_Recusa, given the amount formatted with the money mask.
    if (Caixa_Centavos(valor) <= 0 || valor > Caixa_Valor_Maximo || motivo.trimmed().isEmpty())
        throw Error(Caixa_Valor_Recusa(tipo, FormatFloat(QStringLiteral("0.00,"), valor), motivo));
    db::Transaction t(c);
    // Only the check matters here: it throws when the session was closed or never existed, before
    // anything is inserted.
    sessaoAberta(c, caixa_id);
    const TCaixa_Movimento m =
        inserirMovimento(c, caixa_id, tipo, valor, motivo, supervisor, quem, agora);
    t.commit();
    return m;
}

void Caixa_Venda_Registrar(db::Connection& c, qint32 caixa_id, qint32 venda_id) {
    // By sale code, which no later sale repeats (a full synchronisation may number sales
    // from 1 again).
    db::Query q(c);
    q.clearSql();
    // The new row holds the sale's current totals less the sums of every earlier row with the same
    // venda_cod in any session. Concluded at 100, the sale adds 100; concluded again at 120, it
    // adds 20. When venda_id matches no sale, the select is empty and nothing is inserted.
    q.addSql(QStringLiteral(
        "insert into caixa_vendas (caixa_id, venda_id, venda_cod, dt_registro, venda_total,"
        " entrada, pix, cheque, cartao, prazo, troco)"));
    q.addSql(QStringLiteral(
        "select :caixa_id, v.id, v.venda_cod, NOW(),"
        " round(v.venda_total - coalesce(a.venda_total, 0), 2),"
        " round(v.entrada - coalesce(a.entrada, 0), 2), round(v.pix - coalesce(a.pix, 0), 2),"
        " round(v.cheque - coalesce(a.cheque, 0), 2), round(v.cartao - coalesce(a.cartao, 0), 2),"
        " round(v.prazo - coalesce(a.prazo, 0), 2), round(v.troco - coalesce(a.troco, 0), 2)"));
    q.addSql(QStringLiteral(
        "from venda v left join (select venda_cod, sum(venda_total) venda_total,"
        " sum(entrada) entrada, sum(pix) pix, sum(cheque) cheque, sum(cartao) cartao,"
        " sum(prazo) prazo, sum(troco) troco from caixa_vendas group by venda_cod) a"
        " on (a.venda_cod = v.venda_cod)"));
    q.addSql(QStringLiteral("where (v.id=:venda_id)"));
    q.bind(QStringLiteral(":caixa_id"), caixa_id);
    q.bind(QStringLiteral(":venda_id"), venda_id);
    q.exec();
}

void Caixa_Venda_Estornar(db::Connection& c, qint32 caixa_id, qint32 venda_id) {
    db::Query q(c);
    q.clearSql();
    // One row holding the negated sums of all earlier rows for the sale's code: rows of 100 and 20
    // give -120, and the code then totals zero. The inner join and the group by make the select
    // empty when the code has no rows, so nothing is inserted.
    q.addSql(QStringLiteral(
        "insert into caixa_vendas (caixa_id, venda_id, venda_cod, dt_registro, venda_total,"
        " entrada, pix, cheque, cartao, prazo, troco)"));
    q.addSql(QStringLiteral(
        "select :caixa_id, v.id, v.venda_cod, NOW(), -sum(a.venda_total), -sum(a.entrada),"
        " -sum(a.pix), -sum(a.cheque), -sum(a.cartao), -sum(a.prazo), -sum(a.troco)"));
    q.addSql(QStringLiteral("from venda v join caixa_vendas a on (a.venda_cod = v.venda_cod)"));
    q.addSql(QStringLiteral("where (v.id=:venda_id) group by v.id, v.venda_cod"));
    q.bind(QStringLiteral(":caixa_id"), caixa_id);
    q.bind(QStringLiteral(":venda_id"), venda_id);
    q.exec();
}

// Unlike the other steps, it opens no transaction and does not require the session to be open;
// inside Caixa_Fechar it shares that function's transaction. It throws only when the id does not
// exist.
TCaixa_Fechamento Caixa_Apurar(db::Connection& c, qint32 caixa_id, double contado) {
    TCaixa_Fechamento f;
    db::Query q(c);
    q.setSql(QStringLiteral("select * from caixa where (id=:id)"));
    q.bind(QStringLiteral(":id"), caixa_id);
    q.open();
    if (q.eof())
        throw Error(QString::fromUtf8("O caixa nº %1 não existe.")
                        .arg(caixa_id, 4, 10, QLatin1Char('0')));
    f.sessao = lerSessao(q);
    f.abertura = f.sessao.valor_abertura;

    // Each sale once, with what all its conclusions in this session added; a sale, or a
    // method, counts where it adds up to something (not one concluded and deleted here).
    q.clearSql();
    // Sums are taken per code over this session's rows only. Each comparison counts 1 or 0, so a
    // code counts in vendas_qtd when any method is nonzero. A code paid only by pix at 30 counts
    // in vendas_qtd and pix_qtd but not in entrada_qtd. With no sales at all, coalesce gives 0.
    q.addSql(QStringLiteral(
        "select coalesce(sum(abs(t) + abs(e) + abs(p) + abs(k) + abs(ch) + abs(pr) + abs(tr)"
        " >= 0.005), 0) vendas_qtd, coalesce(sum(t), 0) vendas_total,"
        " coalesce(sum(abs(e) >= 0.005), 0) entrada_qtd, coalesce(sum(e), 0) entrada,"
        " coalesce(sum(abs(p) >= 0.005), 0) pix_qtd, coalesce(sum(p), 0) pix,"
        " coalesce(sum(abs(k) >= 0.005), 0) cartao_qtd, coalesce(sum(k), 0) cartao,"
        " coalesce(sum(abs(ch) >= 0.005), 0) cheque_qtd, coalesce(sum(ch), 0) cheque,"
        " coalesce(sum(abs(pr) >= 0.005), 0) prazo_qtd, coalesce(sum(pr), 0) prazo,"
        " coalesce(sum(abs(tr) >= 0.005), 0) troco_qtd, coalesce(sum(tr), 0) troco"));
    q.addSql(QStringLiteral(
        "from (select venda_cod, sum(venda_total) t, sum(entrada) e, sum(pix) p,"
        " sum(cartao) k, sum(cheque) ch, sum(prazo) pr, sum(troco) tr from caixa_vendas"
        " where (caixa_id=:caixa_id) group by venda_cod)"));
    q.bind(QStringLiteral(":caixa_id"), caixa_id);
    q.open();
    auto n = [&](const char* col) { return q.field(QLatin1String(col)).asInteger(); };
    // Every sum is rounded to cents as it is read, so the figures match what the slip prints.
    auto v = [&](const char* col) { return Caixa_Centavos(q.field(QLatin1String(col)).asFloat()); };
    TCaixa_Formas& fo = f.formas;
    fo.vendas_qtd = n("vendas_qtd");
    fo.vendas_total = v("vendas_total");
    fo.entrada_qtd = n("entrada_qtd");
    fo.entrada = v("entrada");
    fo.pix_qtd = n("pix_qtd");
    fo.pix = v("pix");
    fo.cartao_qtd = n("cartao_qtd");
    fo.cartao = v("cartao");
    fo.cheque_qtd = n("cheque_qtd");
    fo.cheque = v("cheque");
    fo.prazo_qtd = n("prazo_qtd");
    fo.prazo = v("prazo");
    fo.troco_qtd = n("troco_qtd");
    fo.troco = v("troco");
    // The cash that sales took is the session's total in the entrada column.
    f.dinheiro = fo.entrada;

    // The opening and closing rows are left out; ordering by id keeps the order in which movements
    // were written, for the slip's list.
    q.setSql(QStringLiteral("select * from caixa_movimentos where (caixa_id=:caixa_id) and "
                            "(tipo in ('SANGRIA', 'SUPRIMENTO')) order by id"));
    q.bind(QStringLiteral(":caixa_id"), caixa_id);
    for (q.open(); !q.eof(); q.next()) {
        const TCaixa_Movimento m = lerMovimento(q);
        if (m.tipo == Caixa::Sangria) {
            f.sangrias += m.valor;
            ++f.sangrias_qtd;
        } else {
            f.suprimentos += m.valor;
            ++f.suprimentos_qtd;
        }
        f.movimentos << m;
    }
    f.sangrias = Caixa_Centavos(f.sangrias);
    f.suprimentos = Caixa_Centavos(f.suprimentos);
    // Float 100, cash 250, additions 50 and withdrawals 120 give 280 expected. A count of 275 then
    // gives -5, a short drawer.
    f.esperado = Caixa_Centavos(f.abertura + f.dinheiro + f.suprimentos - f.sangrias);
    f.contado = Caixa_Centavos(contado);
    f.diferenca = Caixa_Centavos(f.contado - f.esperado);
    return f;
}

TCaixa_Fechamento Caixa_Fechar(db::Connection& c, qint32 caixa_id, double contado,
                               const TCaixa_Quem& quem, const QDateTime& agora) {
    db::Transaction t(c);
    sessaoAberta(c, caixa_id);
    // The figures are computed before the closing movement is inserted; Caixa_Apurar also leaves
    // FECHAMENTO rows out of its query.
    TCaixa_Fechamento f = Caixa_Apurar(c, caixa_id, contado);
    const TCaixa_Movimento m =
        inserirMovimento(c, caixa_id, Caixa::Fechamento, f.contado, QString(), QString(), quem,
                         agora);
    // The closing moment is the movement's, without milliseconds, so the row, the returned figures
    // and the slip all show the same time.
    f.dt_fechamento = m.dt_movimento;
    f.fechamento_usuario = quem.usuario;
    db::Query q(c);
    // The aberto=1 condition limits the update to a row that is still open, within the same
    // transaction as the check above.
    q.setSql(QStringLiteral(
        "update caixa set aberto=0, dt_fechamento=:dt, fechamento_usuario_id=:usuario_id,"
        " fechamento_usuario=:usuario, dinheiro=:dinheiro, suprimentos=:suprimentos,"
        " sangrias=:sangrias, esperado=:esperado, contado=:contado, diferenca=:diferenca,"
        " vendas_qtd=:vendas_qtd, vendas_total=:vendas_total, pix=:pix, cartao=:cartao,"
        " cheque=:cheque, prazo=:prazo, troco=:troco where (id=:id) and (aberto=1)"));
    q.bind(QStringLiteral(":dt"), f.dt_fechamento);
    q.bind(QStringLiteral(":usuario_id"), quem.usuario_id);
    q.bind(QStringLiteral(":usuario"), quem.usuario);
    q.bind(QStringLiteral(":dinheiro"), f.dinheiro);
    q.bind(QStringLiteral(":suprimentos"), f.suprimentos);
    q.bind(QStringLiteral(":sangrias"), f.sangrias);
    q.bind(QStringLiteral(":esperado"), f.esperado);
    q.bind(QStringLiteral(":contado"), f.contado);
    q.bind(QStringLiteral(":diferenca"), f.diferenca);
    q.bind(QStringLiteral(":vendas_qtd"), f.formas.vendas_qtd);
    q.bind(QStringLiteral(":vendas_total"), f.formas.vendas_total);
    q.bind(QStringLiteral(":pix"), f.formas.pix);
    q.bind(QStringLiteral(":cartao"), f.formas.cartao);
    q.bind(QStringLiteral(":cheque"), f.formas.cheque);
    q.bind(QStringLiteral(":prazo"), f.formas.prazo);
    q.bind(QStringLiteral(":troco"), f.formas.troco);
    q.bind(QStringLiteral(":id"), caixa_id);
    q.exec();
    t.commit();
    return f;
}

QString Caixa_Valor_Recusa(const QString& tipo, const QString& valor, const QString& motivo) {
    const QString t = valor.trimmed();
    // Digits, the thousands dot and one decimal comma with up to two places: anything else
    // read by StringToFloat would drop characters and store another amount.
    static const QRegularExpression forma(QStringLiteral("^[0-9.]*(,[0-9]{0,2})?$"));
    // "1.234,5" passes; "12,345" (three places), "-5" and "10.000.000,00" (above the maximum) get
    // this message. Any type is checked, the opening included.
    if (!forma.match(t).hasMatch() || StringToFloat(t) > Caixa_Valor_Maximo)
        return QString::fromUtf8("Valor inválido: \"%1\".\n\nDigite o valor em reais, até "
                                 "9.999.999,99, com no máximo 2 casas decimais.")
            .arg(t);
    const bool movimento = tipo == Caixa::Sangria || tipo == Caixa::Suprimento;
    // The opening and the closing stop here, so zero and an empty reason are accepted for them.
    if (!movimento) return {};
    const QString nome = tipo == Caixa::Sangria ? QStringLiteral("da sangria")
                                                : QStringLiteral("do suprimento");
    // A shape-valid amount that rounds to nothing, such as "0,00", is refused for a withdrawal or
    // an addition.
    if (Caixa_Centavos(StringToFloat(t)) <= 0)
        return QString::fromUtf8("Informe o valor %1: ele deve ser maior que zero.").arg(nome);
    if (motivo.trimmed().isEmpty())
        return QString::fromUtf8("Informe o motivo %1 (por exemplo: depósito no banco, troco "
                                 "para moedas). Ele fica gravado e sai no comprovante.")
            .arg(nome);
    return {};
}
