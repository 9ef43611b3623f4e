/*
 * Sale logic with no screen: building sale codes, clearing a TVenda, testing whether
 * synchronisation is overdue, an in-memory list of card lines, and the VendaDB functions over the
 * venda table and its child tables. New ids are MAX(id)+1. The open sale is the row with
 * concluido=0, and finished unsent sales have concluido=1 and venda_status=0. Cancelar and Excluir
 * run their several statements inside one db::Transaction.
 */
#include "Venda_Core.h"

#include "foundation/Database.h"
#include "foundation/Errors.h"
#include "sale/Caixa_Core.h"

#include <QRandomGenerator>

#include <limits>

namespace {

// "0000" pattern: at least four digits, more when the number needs them.
QString quatroDigitos(qint32 n) {
    // The number is widened to 64 bits so negating the smallest qint32 cannot overflow. For
    // example, 7 gives "0007", 12345 gives "12345" and -7 gives "-0007".
    const qint64 v = n;
    const QString digitos = QStringLiteral("%1").arg(v < 0 ? -v : v, 4, 10, QLatin1Char('0'));
    return v < 0 ? u'-' + digitos : digitos;
}

} // namespace

// The seller number is not padded, so code lengths vary with it. For example, seller 3, id 42 and
// digits 5 and 1 give "PDV30042", then ten time digits, then "51".
QString Venda_Codigo(qint32 Vendedor_ID, qint32 id, const QDateTime& agora, int digito1,
                     int digito2) {
    // Minutes are left out of the code: "YYMMDDHH" and then the seconds.
    return QStringLiteral("PDV") + QString::number(Vendedor_ID) + quatroDigitos(id) +
           agora.toString(QStringLiteral("yyMMddHH")) + agora.toString(QStringLiteral("ss")) +
           QString::number(digito1) + QString::number(digito2);
}

QString Venda_Codigo_Novo(qint32 Vendedor_ID, qint32 id) {
    const QDateTime agora = QDateTime::currentDateTime();
    // The generator is seeded from the current millisecond. bounded is exclusive, so digito1 falls
    // in 0..8 and digito2 in 0..6.
    QRandomGenerator gerador(quint32(agora.toMSecsSinceEpoch()));
    const int digito1 = int(gerador.bounded(9));
    const int digito2 = int(gerador.bounded(7));
    return Venda_Codigo(Vendedor_ID, id, agora, digito1, digito2);
}

// Amounts and numbers go to zero, text is cleared, and dates become today, with the order date at
// midnight.
void Venda_Limpar_Campos(TVenda& venda, const QDate& hoje) {
    venda.Venda_ID = 0;
    venda.Venda_COD.clear();
    venda.Venda_dt_pedido = QDateTime(hoje, QTime(0, 0));
    venda.Venda_Dt_Venda = hoje;
    venda.Venda_status = 0;
    venda.Venda_frete = 0;
    venda.Venda_Desconto = 0;
    venda.Venda_acrecimo = 0;
    venda.Venda_Total = 0;
    venda.Venda_Produtos = 0; // the item list is emptied with the screen
    venda.Venda_dt_dia = 0;
    venda.Venda_dt_mes = 0;
    venda.Venda_dt_ano = 0;
    venda.Venda_concluido = 0;
    venda.Venda_Entrada = 0;
    venda.Venda_PIX = 0;
    venda.Venda_Cheque = 0;
    venda.Venda_Cartao = 0;
    venda.Venda_Ticket = 0;
    venda.Venda_Prazo = 0;
    venda.Venda_Troco = 0;
    venda.Venda_Obs.clear();
    venda.Venda_Cliente_ID = 0;
    venda.Venda_Cliente_CPF.clear();
    venda.Venda_Cliente_Nome.clear();
    venda.Venda_Cliente_Endereco.clear();
    venda.Venda_Cliente_Numero.clear();
    venda.Venda_Cliente_Bairro.clear();
    venda.Venda_Cliente_Cidade.clear();
    venda.Venda_Cliente_Estado.clear();
    venda.Venda_Cliente_CEP.clear();
    venda.Venda_Cliente_Fone.clear();
    venda.Venda_Cliente_Nasc = hoje;
    venda.Venda_Cliente_Referencia.clear();
    venda.Venda_Entreg_endereco.clear();
    venda.Venda_Entreg_cidade.clear();
    venda.Venda_Entreg_bairro.clear();
    venda.Venda_Entreg_cep.clear();
    venda.Plano_ID = 0;
    venda.Plano_Parcelas = 0;
    venda.Plano_Periodicidade = 0;
    venda.Plano_Carencia = 0;
    venda.Plano_Alt_Carencia = 0;
    venda.Plano_Nome.clear();
    venda.Plano_Acrecimo = 0;
    venda.Plano_Dt_Primeira = hoje;
    // Entregador_ID is left alone: opening a new sale sets it to 0.
}

QString Venda_Nova_Falha(const std::exception& erro) {
    return QString::fromUtf8("A venda não foi aberta e o produto não foi registrado.\n\n") +
           Mensagem_Erro(erro);
}

bool Sincronia_Atrasada(const QDateTime& Dt_Sinc_Update, const QDateTime& agora) {
    // A moment that does not read counts as never synchronised.
    if (!Dt_Sinc_Update.isValid() || !agora.isValid()) return true;
    const qint64 segundos = qAbs(Dt_Sinc_Update.secsTo(agora));
    // Only whole days count, by integer division, so 172799 s (one day and 23 h) is not late and
    // 172800 s is. The absolute value makes a clock set back count the same as one set forward.
    return segundos / 86400 > 1;
}

qint32 TDSet_Cartao::Append(TCartao_Linha linha) {
    // Ids come from a counter that only increases, so an id is never reused within the set, even
    // after Delete.
    linha.id = m_proximo++;
    m_linhas.append(linha);
    return linha.id;
}

// Removes only the first line with that id, and returns false when none matches.
bool TDSet_Cartao::Delete(qint32 id) {
    for (qsizetype i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].id == id) {
            m_linhas.removeAt(i);
            return true;
        }
    return false;
}

double TDSet_Cartao::SUM_Valor() const {
    double s = 0;
    for (const TCartao_Linha& l : m_linhas)
        s += l.valor;
    return s;
}

namespace VendaDB {

qint32 Aberta(db::Connection& c) {
    db::Query q(c);
    q.setSql(QStringLiteral("select * from venda where (concluido=0)"));
    q.open();
    // Returns the id of the first open row the query gives, or 0 when there is none.
    return q.eof() ? 0 : q.field(QStringLiteral("id")).asInteger();
}

qint32 Proximo_ID(db::Connection& c) {
    try {
        db::Query q(c);
        q.setSql(QStringLiteral("select MAX(id) as maxID from venda"));
        q.open();
        // The next id is the largest plus one, for example 41 gives 42. A result outside
        // 1..INT32_MAX, or a database error, gives 1.
        const qint64 proximo = q.eof() ? 1 : q.field(QStringLiteral("maxID")).asInt64() + 1;
        if (proximo <= 0 || proximo > std::numeric_limits<qint32>::max()) return 1;
        return qint32(proximo);
    } catch (const DbError&) {
        return 1;
    }
}

void Inserir(db::Connection& c, qint32 id, const QString& venda_cod, const QDate& Dt_Venda) {
    db::Query q(c);
    // The new row has status 0 and concluido 0, which makes it the sale that Aberta finds.
    q.setSql(QStringLiteral("insert into venda (id, venda_cod, Dt_Venda, venda_status, concluido) "
                            "values (:id, :venda_cod, :Dt_Venda, 0, 0)"));
    q.bind(QStringLiteral(":id"), id);
    q.bind(QStringLiteral(":venda_cod"), venda_cod);
    q.bind(QStringLiteral(":Dt_Venda"), Dt_Venda);
    q.exec();
}

bool Carregar(db::Connection& c, qint32 id, TVenda& venda) {
    db::Query q(c);
    q.setSql(QStringLiteral("select * from venda where (id=:id)"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    if (q.eof()) return false;

    auto f = [&](const char* nome) { return q.field(QLatin1String(nome)); };
    // Read everything first, so that a failing field leaves the sale untouched.
    TVenda v = venda;
    v.Venda_ID = f("id").asInteger();
    v.Venda_COD = f("venda_cod").asString();
    v.Venda_dt_pedido = f("venda_dt_pedido").asDateTime();
    v.Venda_status = f("venda_status").asInteger();
    v.Venda_frete = f("venda_frete").asFloat();
    v.Venda_Desconto = f("venda_desconto").asFloat();
    v.Venda_acrecimo = f("venda_acrecimo").asFloat();
    v.Venda_Total = f("venda_total").asFloat();
    v.Venda_Obs = f("venda_obs").asString();
    v.Venda_Cliente_ID = f("cliente_id").asInteger();
    v.Venda_Cliente_CPF = f("cliente_cpf").asString();
    v.Venda_Entreg_endereco = f("entreg_endereco").asString();
    v.Venda_Entreg_cidade = f("entreg_cidade").asString();
    v.Venda_Entreg_bairro = f("entreg_bairro").asString();
    v.Venda_Entreg_cep = f("entreg_cep").asString();
    v.Plano_ID = f("plano_id").asInteger();
    v.Plano_Parcelas = f("plano_parcelas").asInteger();
    v.Plano_Periodicidade = f("plano_periodic").asInteger();
    v.Plano_Dt_Primeira = f("plano_dt_primeira").asDate();
    v.Plano_Carencia = f("plano_carencia").asInteger();
    v.Venda_Dt_Venda = f("Dt_Venda").asDate();
    v.Venda_dt_dia = f("venda_dt_dia").asInteger();
    v.Venda_dt_mes = f("venda_dt_mes").asInteger();
    v.Venda_dt_ano = f("venda_dt_ano").asInteger();
    v.Venda_concluido = f("concluido").asInteger();
    v.Venda_Entrada = f("entrada").asFloat();
    v.Venda_PIX = f("pix").asFloat();
    v.Venda_Cheque = f("cheque").asFloat();
    v.Venda_Cartao = f("cartao").asFloat();
    v.Venda_Ticket = f("ticket").asFloat();
    v.Venda_Prazo = f("prazo").asFloat();
    v.Venda_Troco = f("troco").asFloat();
    venda = v;
    return true;
}

qint32 ID_Por_Codigo(db::Connection& c, const QString& venda_cod) {
    db::Query q(c);
    q.setSql(QStringLiteral("select * from venda where (venda_cod=:venda_cod)"));
    q.bind(QStringLiteral(":venda_cod"), venda_cod);
    q.open();
    // Returns 0 when no row has the code. When several rows share it, the first one returned wins.
    return q.eof() ? 0 : q.field(QStringLiteral("id")).asInteger();
}

void Cancelar(db::Connection& c, qint32 id) {
    // Half a cancellation would leave a reopened sale with its removed items still
    // marked, or a sale row without items: all three statements or none.
    db::Transaction t(c);
    db::Query q(c);
    // The sale row is removed only while it is still open. Open item rows are deleted, and every
    // remaining item of the sale gets apagado reset to 0.
    q.setSql(QStringLiteral("delete from venda where (id=:id) and (concluido=0)"));
    q.bind(QStringLiteral(":id"), id);
    q.exec();
    q.setSql(
        QStringLiteral("delete from venda_produtos where (venda_id=:venda_id) and (concluido=0)"));
    q.bind(QStringLiteral(":venda_id"), id);
    q.exec();
    q.setSql(QStringLiteral("update venda_produtos set apagado=0 where (venda_id=:venda_id)"));
    q.bind(QStringLiteral(":venda_id"), id);
    q.exec();
    t.commit();
}

void Excluir(db::Connection& c, qint32 id, bool controle_caixa) {
    db::Transaction t(c);
    // The cash reversal runs only with cash control on and an open cash session (id > 0), inside
    // the same transaction as the deletes.
    if (controle_caixa) {
        const qint32 caixa = Caixa_Aberto(c).id;
        if (caixa > 0) Caixa_Venda_Estornar(c, caixa, id);
    }
    db::Query q(c);
    // The row is deleted whatever its concluido value.
    q.setSql(QStringLiteral("delete from venda where (id=:id)"));
    q.bind(QStringLiteral(":id"), id);
    q.exec();
    // The next sale takes the largest id plus 1, so a deleted last sale's number comes
    // back: its card rows must go too, or the new sale would inherit them.
    const QString tabelas[] = {QStringLiteral("venda_produtos"), QStringLiteral("venda_cheque"),
                               QStringLiteral("vendas_descontos"), QStringLiteral("venda_cartao")};
    for (const QString& tabela : tabelas) {
        q.setSql(QStringLiteral("delete from %1 where (venda_id=:venda_id)").arg(tabela));
        q.bind(QStringLiteral(":venda_id"), id);
        q.exec();
    }
    t.commit();
}

qint32 NaoEnviadas(db::Connection& c) {
    db::Query q(c);
    q.setSql(QStringLiteral(
        "select count(id)as contID from venda where (concluido=1) and (venda_status=0)"));
    q.open();
    return q.eof() ? 0 : q.field(QStringLiteral("contID")).asInteger();
}

bool NaoEnviadas_Desde(db::Connection& c, const QDate& Dt_Venda) {
    db::Query q(c);
    q.setSql(
        QStringLiteral("select * from  venda where (Dt_Venda >= :Dt_Venda) and (venda_status<=0)"));
    q.bind(QStringLiteral(":Dt_Venda"), Dt_Venda);
    q.open();
    return !q.eof();
}

} // namespace VendaDB
