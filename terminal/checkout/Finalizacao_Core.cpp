/*
 * Turns the checkout's field texts into amounts, checks card rows and the finalisation steps,
 * builds the instalment schedule and writes the concluded sale. Venda_Finaliza_Calc is at the
 * centre: Finaliza_Validar runs it once, and Troco_Confirmacao and Venda_Finaliza_Grava run it
 * twice so that every amount is the rounded text the screen shows. Cartao_Adicionar appends to the
 * card set that Venda_Cadastra_Cartao later writes. Plano_Abre and Plano_Aplica fill the sale's
 * plan fields that the save stores. The save puts the sale row, its items, its cheque, card and
 * cash-session rows in one transaction and commits it only at the end.
 */
#include "Finalizacao_Core.h"

#include "foundation/Database.h"
#include "foundation/QueloUtil_Unit.h"
#include "sale/Caixa_Core.h"
#include "sale/Venda_Core.h"

#include <cmath>

namespace {

// The money mask that every amount text is written with, so a text written here can be parsed back
// to the same value.
const QString MASCARA = QStringLiteral("0.00,");

// Amounts have at most four decimals, so any real difference is far above this; what is
// below it is the noise of adding them in floating point (0,70 + 0,10 is not 0,80).
constexpr double FOLGA = 0.000001;

// True only when a exceeds b by more than the noise: a = 0,80 and b = 0,70 + 0,10 give false, so
// "covered" tests do not fail on a rounding remainder.
bool acima(double a, double b) {
    return a - b > FOLGA;
}

// Snaps values within the noise of zero to exactly 0, so the sign tests on X (credit above 0,
// change below 0) cannot flip on a remainder of the float additions.
double semRuido(double v) {
    return std::fabs(v) < FOLGA ? 0 : v;
}

// Builds one refusal step for Finaliza_Validar. Cartao_Adicionar uses its own lambda because its
// result type differs.
TFinaliza_Passo recusa(Finaliza_Recusa r, const QString& mensagem, bool mostra,
                       Finaliza_Pagina pagina, const QString& foco) {
    TFinaliza_Passo p;
    p.Recusa = r;
    p.Mensagem = mensagem;
    p.Mostra_Pagina = mostra;
    p.Pagina = pagina;
    p.Foco = foco;
    return p;
}

} // namespace

// Cash and PIX are always read. Cheque and card stay 0 unless the total is still above cash plus
// PIX. Total 100 with cash 120 gives C = K = 0 whatever was typed, X = -20, credit 0 and change
// "20,00". Total 100 with cash 30 and card 50 gives X = 20 and credit 20.
TFinaliza_Calc Venda_Finaliza_Calc(const TFinaliza_Campos& campos) {
    TFinaliza_Calc r;
    r.T = StringToFloat(campos.Lab_Cupom_Total);
    r.D = StringToFloat(campos.Edt_PG_Dinheiro);
    r.P = StringToFloat(campos.Edt_PG_PIX);
    // Once cash and PIX cover the sale, cheque and card go back to zero.
    if (acima(r.T, r.D + r.P)) {
        r.C = StringToFloat(campos.Edt_PG_Cheque);
        r.K = StringToFloat(campos.Edt_PG_Cartao);
    }
    // X is the open amount: positive is still owed (the credit), negative is change.
    r.X = semRuido(r.T - (r.D + r.P + r.C + r.K));
    r.R = r.X > 0 ? r.X : 0;

    r.Campos = campos;
    // Every amount is written back with the mask, so a second call parses the rounded values.
    // Cheque and card texts become the zero that was counted when cash and PIX cover the sale.
    r.Campos.Edt_PG_Dinheiro = FormatFloat(MASCARA, r.D);
    r.Campos.Edt_PG_PIX = FormatFloat(MASCARA, r.P);
    r.Campos.Edt_PG_Cheque = FormatFloat(MASCARA, r.C);
    r.Campos.Edt_PG_Cartao = FormatFloat(MASCARA, r.K);
    r.Campos.Edt_PG_Restante = FormatFloat(MASCARA, r.R);
    r.Troco_Visivel = r.X < 0;
    // The change text is the plain "0" of the field's default when there is no change, not a
    // masked "0,00".
    r.Campos.Edt_PG_Troco = r.Troco_Visivel ? FormatFloat(MASCARA, -r.X) : QStringLiteral("0");
    r.Restante_Visivel = !r.Troco_Visivel;
    return r;
}

// Only the exact trimmed text "Débito" is limited to one instalment. Any other form, including an
// empty one, gets 100.
int Cartao_Parcelas_Max(const QString& forma) {
    return forma.trimmed() == QStringLiteral("Débito") ? 1 : 100;
}

// When the rows cover more than the card amount the result is "0,00", never a negative text.
QString Cartao_Valor_Restante(double cartao, double Total_Cartao) {
    const double falta = semRuido(cartao - Total_Cartao);
    return falta < 0 ? QStringLiteral("0,00") : FormatFloat(MASCARA, falta);
}

// The checks run in order: form, instalment count, value, what the card amount still leaves open,
// operator. Each refusal returns before Append, so the set only grows when every check passes.
TCartao_Resultado Cartao_Adicionar(TDSet_Cartao& cartoes, const TCartao_Entrada& e) {
    TCartao_Resultado r;
    // Returns a copy of r with Adicionado still false; only the card-amount refusal asks for the
    // card page to be shown.
    auto recusa = [&r](const QString& mensagem, const char* foco, bool mostra = false) {
        r.Mensagem = mensagem;
        r.Foco = QLatin1String(foco);
        r.Mostra_Pagina = mostra;
        return r;
    };
    const QString forma = e.Forma.trimmed();
    if (forma.isEmpty())
        return recusa(QStringLiteral("Preencha a Forma de pagamento."), "Cbx_Cart_Forma");
    // Counted as stored: 0,4 instalments would be saved as none.
    const qint64 parcelas = std::llround(e.Parcelas);
    if (!(parcelas > 0))
        return recusa(QStringLiteral("Preencha a Quantidade de Parcelas."), "Spn_Cart_Parcelas");
    const double valor = StringToFloat(e.Valor);
    if (!(valor > 0))
        return recusa(QStringLiteral("Preencha o valor corretamente."), "Edt_Cart_Valor");
    const double cartao = StringToFloat(e.Edt_PG_Cartao);
    const double total = cartoes.SUM_Valor();
    // Compares the card amount only with the rows already in the set, not with this row's value.
    // With card 100 and rows summing 100 the add is refused and the card page is shown.
    if (!acima(cartao, total))
        return recusa(QStringLiteral("O valor pago em cartão já é maior qu o valor informado."),
                      "Edt_PG_Cartao", true);
    QString operadora = e.Operadora.trimmed();
    // With no operator selected, the first one in the list is used.
    if (operadora.isEmpty() && !e.Operadoras.isEmpty()) operadora = e.Operadoras.first().trimmed();
    // A card row without an operator could not be settled with anyone.
    if (operadora.isEmpty())
        return recusa(QStringLiteral("Nenhuma operadora de cartão cadastrada. Sincronize os "
                                     "dados antes de lançar o pagamento em cartão."),
                      "Cbx_Cart_Operad");

    TCartao_Linha linha;
    linha.operadora = operadora;
    linha.forma = forma;
    linha.valor = valor;
    linha.cliente = e.Proprietario.trimmed();
    // The spin box holds debit to one instalment; the table must not disagree with it.
    linha.parcelas = qint32(qMin<qint64>(parcelas, Cartao_Parcelas_Max(forma)));
    cartoes.Append(linha);

    r.Adicionado = true;
    r.Total_Cartao = cartoes.SUM_Valor();
    // Card 100 with rows summing 60 gives "40,00" and Finalizar false, so the focus goes back to
    // the form for the next row. Once covered, Foco stays empty and the caller finalises.
    r.Edt_Cart_Valor = Cartao_Valor_Restante(cartao, r.Total_Cartao);
    r.Finalizar = !acima(cartao, r.Total_Cartao);
    r.Foco = r.Finalizar ? QString() : QStringLiteral("Cbx_Cart_Forma");
    return r;
}

TCartao_Textos Cartao_Linha_Textos(const TCartao_Linha& linha) {
    // The form is cut to its first three letters: "Crédito" shows as "Cré".
    return {linha.operadora, linha.forma.left(3), QString::number(linha.parcelas) + u'x',
            QStringLiteral("R$ ") + FormatFloat(MASCARA, linha.valor)};
}

// The query matches either the id or the name, and the first row returned is the one used.
TPlano Plano_Abre(db::Connection& c, const QString& plano, qint32 id, const QDate& hoje) {
    db::Query q(c);
    q.setSql(QStringLiteral("select * from pagamentos where (id=:id) or (plano=:plano) "));
    q.bind(QStringLiteral(":id"), id);
    q.bind(QStringLiteral(":plano"), plano);
    q.open();
    TPlano p;
    // No plan found gives a default of one instalment, a 30-day period and a first date one month
    // ahead, with both the date and the count editable.
    if (q.eof()) {
        p.Plano_ID = 0;
        p.Plano_Nome = QStringLiteral("Não informado");
        p.Plano_Parcelas = 1;
        p.Plano_Acrecimo = 0;
        p.Plano_Periodicidade = 30;
        p.Plano_Dt_Primeira = hoje.addMonths(1);
        p.Data_Habilitada = true;
        p.Parcelas_Habilitada = true;
        return p;
    }
    auto f = [&](const char* nome) { return q.field(QLatin1String(nome)); };
    p.Plano_ID = f("id").asInteger();
    p.Plano_Nome = f("plano").asString();
    p.Plano_Parcelas = f("parcelas").asInteger();
    p.Plano_Acrecimo = f("acrecimo").asFloat();
    p.Plano_Periodicidade = f("periodicidade").asInteger();
    p.Plano_Carencia = f("carencia").asInteger();
    p.Plano_Alt_Carencia = f("alt_carencia").asInteger();
    // The first date is today plus the plan's grace days. It can be edited only when alt_carencia
    // is 1, and the plan's count is never editable.
    p.Plano_Dt_Primeira = hoje.addDays(p.Plano_Carencia);
    p.Data_Habilitada = p.Plano_Alt_Carencia == 1;
    p.Parcelas_Habilitada = false;
    return p;
}

// Copies every plan field into the sale except the two editability flags, which only the plan page
// uses.
void Plano_Aplica(TVenda& venda, const TPlano& plano) {
    venda.Plano_ID = plano.Plano_ID;
    venda.Plano_Nome = plano.Plano_Nome;
    venda.Plano_Parcelas = plano.Plano_Parcelas;
    venda.Plano_Acrecimo = plano.Plano_Acrecimo;
    venda.Plano_Periodicidade = plano.Plano_Periodicidade;
    venda.Plano_Carencia = plano.Plano_Carencia;
    venda.Plano_Alt_Carencia = plano.Plano_Alt_Carencia;
    venda.Plano_Dt_Primeira = plano.Plano_Dt_Primeira;
}

// Works in whole cents so that the lines add up exactly; the dates follow the periodicity, with 30
// meaning calendar months.
QList<TPlano_Linha> Plano_List(const QDate& primeira, double parcelas, double prazo,
                               qint32 periodicidade) {
    QList<TPlano_Linha> linhas;
    const qint64 n = std::llround(parcelas);
    // A count that rounds to zero or below, or an invalid first date, gives an empty schedule.
    if (n <= 0 || !primeira.isValid()) return linhas;
    // The zero-padded count, "03" for three. Counts above 99 show all their digits.
    const QString NN = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    // In cents: every line shows the rounded share and the last one takes up what the
    // rounding left, so that the schedule adds up to the credit (27,90 in 4 is three of
    // 6,98 and one of 6,96). A share rounded up over many instalments of a few cents
    // would leave the last one below zero; the share is then rounded down instead.
    const qint64 total = std::llround(prazo * 100);
    // The share is taken from the masked text of prazo/n. With 0,11 in 7 the share rounds up to
    // 0,02; six of those are 0,12, more than 0,11, so the share drops to 11/7 = 1 cent and the
    // last instalment takes 5 cents.
    qint64 parte = std::llround(StringToFloat(FormatFloat(MASCARA, prazo / double(n))) * 100);
    if (parte * (n - 1) > total) parte = total / n;
    const qint64 ultima = total - parte * (n - 1);
    auto reais = [](qint64 centavos) {
        return QStringLiteral("R$ ") + FormatFloat(MASCARA, double(centavos) / 100);
    };
    QDate d = primeira;
    for (qint64 i = 1; i <= n; ++i) {
        TPlano_Linha l;
        l.Data = d;
        l.Parcela = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) +
                    QStringLiteral("° PACELA DE ") + NN;
        l.Dia = d.toString(QStringLiteral("dd/MM")) + u' ' + DiaSemana(d);
        l.Valor = reais(i == n ? ultima : parte);
        linhas.append(l);
        // addMonths keeps the day or falls back to the month's last one, from the
        // previous date: 31/01, 28/02, 28/03.
        d = periodicidade == 30 ? d.addMonths(1) : d.addDays(periodicidade);
    }
    return linhas;
}

// The checks run in a fixed order and only the first refusal is returned, so moving a check
// changes which message and page the operator sees first.
TFinaliza_Passo Finaliza_Validar(const TFinaliza_Campos& campos, const TFinaliza_Estado& estado,
                                 const TDSet_Cartao& cartoes) {
    using P = Finaliza_Pagina;
    using R = Finaliza_Recusa;
    // Without a seller the sale would be saved under nobody's commission.
    if (!estado.Vendedor_Selecionado)
        return recusa(
            R::Vendedor,
            QStringLiteral("Selecione o Vendedor Comissionado antes de finalizar a venda."), true,
            P::Cliente, QStringLiteral("Cbx_Vendedor"));

    // The computed amounts, so cheque and card count only while cash and PIX leave something open.
    const TFinaliza_Calc v = Venda_Finaliza_Calc(campos);
    if (!estado.Credito_Aprovado)
        return recusa(R::Credito, QStringLiteral("O valor da compra não foi aprovado."), true,
                      P::Cliente, QString());
    if (!(v.T > 0))
        return recusa(R::Valores, QStringLiteral("Preencha os valores das formas de pagamento."),
                      false, P::Cliente, QStringLiteral("Edt_PG_Dinheiro"));
    // The cheque fields are checked in screen order and the first empty one gets the focus. No
    // message is given, only the cheque page.
    if (v.C > 0) {
        const TCheque& ch = estado.Cheque;
        const char* falta = nullptr;
        if (ch.Cliente.trimmed().isEmpty())
            falta = "Edt_Cheq_Cliente";
        else if (SoNumeros(ch.Numero).isEmpty())
            falta = "Edt_Cheq_Numero";
        else if (ch.Banco.trimmed().isEmpty())
            falta = "Cbx_Cheq_Banco";
        else if (SoNumeros(ch.Conta).isEmpty())
            falta = "Edt_Cheq_Conta";
        if (falta) return recusa(R::Cheque, QString(), true, P::Cheque, QLatin1String(falta));
    }
    // An unpaid PIX charge is refused only when the sale has no plan; with a plan, PIX is not
    // charged.
    if (!estado.pix_ok && v.P > 0 && estado.Plano_ID <= 0)
        return recusa(R::Pix, QString(), true, P::Pix, QString());
    if (v.K > 0) {
        if (cartoes.isEmpty())
            return recusa(R::Cartao_Vazio, QString(), true, P::Cartao,
                          QStringLiteral("Cbx_Cart_Forma"));
        if (acima(v.K, cartoes.SUM_Valor()))
            return recusa(R::Cartao_Incompleto,
                          QStringLiteral("O pagamento em cartão não atingiu sua totalidade."), true,
                          P::Cartao, QStringLiteral("Cbx_Cart_Forma"));
    }
    // Any amount still owed is credit and needs a plan; the refusal becomes the plan page's red
    // warning instead of a box.
    if (v.X > 0 && estado.Plano_ID <= 0)
        return recusa(R::Plano, QStringLiteral("Adicione o Plano de Pagamento"), true, P::Restante,
                      QStringLiteral("Cbx_Rest_Plano"));
    // Finalising from another page first brings the customer page back.
    if (estado.Pagina_Atual != P::Cliente)
        return recusa(R::Pagina, QString(), true, P::Cliente, QStringLiteral("Cbx_Vendedor"));
    // Cheque counts here even without credit: a sale paid only by cheque still needs an identified
    // customer.
    if (estado.Venda_Cliente_ID <= 0 && (v.R > 0 || v.C > 0))
        return recusa(R::Cliente,
                      QStringLiteral("Venda a prazo ou em cheque precisa de um cliente "
                                     "identificado. Tecle [F11] para buscar o cliente ou [Ins] "
                                     "para cadastrar um novo."),
                      true, P::Cliente, QStringLiteral("Cbx_Vendedor"));
    // The default step is Nenhuma with no message, which tells the caller to save.
    return {};
}

// Total 50,50 with 505,00 in cash gives a change of 454,50. That is above the total, so the
// question is returned; a change equal to the total gives an empty text.
QString Troco_Confirmacao(const TFinaliza_Campos& campos) {
    // Run twice so that the change and total are the rounded values the fields show.
    const TFinaliza_Calc v = Venda_Finaliza_Calc(Venda_Finaliza_Calc(campos).Campos);
    const double troco = -v.X;
    if (!acima(troco, v.T)) return {};
    return QStringLiteral("O troco de R$ %1 é maior que o total da venda (R$ %2). Confira o "
                          "valor recebido em dinheiro (R$ %3): OK grava a venda assim, Cancelar "
                          "volta ao campo Dinheiro.")
        .arg(FormatFloat(MASCARA, troco), FormatFloat(MASCARA, v.T), FormatFloat(MASCARA, v.D));
}

// The cheque row is keyed by sale code; the deletion runs before the amount test, so a zero cheque
// still removes an old row.
void Venda_Cadastra_Cheque(db::Connection& c, qint32 venda_id, const QString& venda_cod,
                           double cheque, const TCheque& dados) {
    db::Query q(c);
    // A reopened sale paid again without a cheque must not keep the old one.
    q.setSql(QStringLiteral("delete from venda_cheque where venda_cod=:venda_cod"));
    q.bind(QStringLiteral(":venda_cod"), venda_cod);
    q.exec();
    // A zero or negative cheque amount stops after the deletion.
    if (!(cheque > 0)) return;
    q.clearSql();
    q.addSql(QStringLiteral("INSERT INTO venda_cheque (venda_id, venda_cod, cliente, cliente_cpf, "
                            "banco, numero, conta, agencia, dt_compensacao)"));
    q.addSql(QStringLiteral("VALUES (:venda_id, :venda_cod, :cliente, :cliente_cpf, :banco, "
                            ":numero, :conta, :agencia, :dt_compensacao)"));
    q.bind(QStringLiteral(":venda_id"), venda_id);
    q.bind(QStringLiteral(":venda_cod"), venda_cod);
    q.bind(QStringLiteral(":cliente"), dados.Cliente.trimmed());
    // The CPF is stored as digits only, while the other texts are trimmed.
    q.bind(QStringLiteral(":cliente_cpf"), SoNumeros(dados.CPF));
    q.bind(QStringLiteral(":banco"), dados.Banco.trimmed());
    q.bind(QStringLiteral(":numero"), dados.Numero.trimmed());
    q.bind(QStringLiteral(":conta"), dados.Conta.trimmed());
    q.bind(QStringLiteral(":agencia"), dados.Agencia.trimmed());
    q.bind(QStringLiteral(":dt_compensacao"), dados.Dt_Compensacao);
    q.exec();
}

// The card rows are keyed by sale id, unlike the cheque row, which goes by sale code.
void Venda_Cadastra_Cartao(db::Connection& c, qint32 venda_id, const QString& venda_cod,
                           double cartao, const TDSet_Cartao& cartoes) {
    db::Query q(c);
    // Rows of an earlier conclusion go even when no card pays this time: the upload and
    // the receipt read them by sale id.
    q.setSql(QStringLiteral("delete from venda_cartao where venda_id=:venda_id"));
    q.bind(QStringLiteral(":venda_id"), venda_id);
    q.exec();
    // A zero card amount leaves no rows, even when the set still holds some.
    if (!(cartao > 0)) return;
    q.clearSql();
    q.addSql(QStringLiteral("INSERT INTO venda_cartao (venda_id, venda_cod, cliente, operadora, "
                            "forma, valor, parcelas)"));
    q.addSql(QStringLiteral(
        "VALUES (:venda_id, :venda_cod, :cliente, :operadora, :forma, :valor, :parcelas)"));
    // One insert per row, reusing the same statement with every parameter bound again.
    for (const TCartao_Linha& l : cartoes.Linhas()) {
        q.bind(QStringLiteral(":venda_id"), venda_id);
        q.bind(QStringLiteral(":venda_cod"), venda_cod);
        q.bind(QStringLiteral(":cliente"), l.cliente);
        q.bind(QStringLiteral(":operadora"), l.operadora);
        q.bind(QStringLiteral(":forma"), l.forma);
        q.bind(QStringLiteral(":valor"), l.valor);
        q.bind(QStringLiteral(":parcelas"), l.parcelas);
        q.exec();
    }
}

void Venda_Finaliza_Grava(db::Connection& c, const TVenda& venda, const TFinaliza_Campos& campos,
                          qint32 Vendedor_ID, qint32 Entregador_ID, const TCheque& cheque,
                          const TDSet_Cartao& cartoes, const QDate& hoje,
                          bool controle_caixa) {
    // The change and the credit come from the amounts as they stand, never from a change
    // field left over from an earlier recompute: 100 typed and F3 at once is 100 tendered.
    // Twice, as the screen does, so that every amount is the two-decimal one it shows.
    const TFinaliza_Campos f = Venda_Finaliza_Calc(Venda_Finaliza_Calc(campos).Campos).Campos;
    // Every figure is read from the twice-computed texts, never from the caller's own change or
    // credit fields.
    const double total = StringToFloat(f.Lab_Cupom_Total);
    const double dinheiro = StringToFloat(f.Edt_PG_Dinheiro);
    const double pix = StringToFloat(f.Edt_PG_PIX);
    const double valorCheque = StringToFloat(f.Edt_PG_Cheque);
    const double cartao = StringToFloat(f.Edt_PG_Cartao);
    const double prazo = StringToFloat(f.Edt_PG_Restante);
    const double troco = StringToFloat(f.Edt_PG_Troco);
    // The down payment is the cash kept: 120 in cash with 20 change is 100. It is stored as 0 when
    // this comes out negative.
    const double entrada = semRuido(dinheiro - troco);
    // The customer counts only when the sale has a CPF. Without one, the customer id is 0 and the
    // delivery fields are stored empty.
    const bool temCliente = !venda.Venda_Cliente_CPF.trimmed().isEmpty();
    auto doCliente = [temCliente](const QString& t) {
        return temCliente ? t.trimmed() : QString();
    };

    // A concluded sale with its items still open, or without its card rows, would be
    // uploaded and printed wrong: everything or nothing.
    db::Transaction t(c);
    db::Query q(c);
    q.clearSql();
    // INSERT OR REPLACE writes over a row with the same key, so a sale concluded again keeps one
    // row.
    q.addSql(QStringLiteral(
        "INSERT OR REPLACE INTO venda (id, venda_cod, venda_dt_pedido, venda_status, venda_frete, "
        "venda_desconto, venda_acrecimo, venda_total, venda_obs, cliente_id,"));
    q.addSql(QStringLiteral(
        "cliente_cpf, entreg_endereco, entreg_cidade, entreg_bairro, entreg_cep, vendedor_id, "
        "entregador_id, plano_id, plano_parcelas, plano_dt_primeira, Dt_Venda,"));
    q.addSql(QStringLiteral("venda_dt_dia, venda_dt_mes, venda_dt_ano, entrada, pix, cheque, "
                            "cartao, prazo, troco, concluido)"));
    q.addSql(QStringLiteral(
        "VALUES (:id, :venda_cod, NOW(), :venda_status, :venda_frete, :venda_desconto, "
        ":venda_acrecimo, :venda_total, :venda_obs, :cliente_id,"));
    q.addSql(QStringLiteral(
        ":cliente_cpf, :entreg_endereco, :entreg_cidade, :entreg_bairro, :entreg_cep, "
        ":vendedor_id, :entregador_id, :plano_id, :plano_parcelas, :plano_dt_primeira, "
        ":Dt_Venda,"));
    q.addSql(QStringLiteral(":venda_dt_dia, :venda_dt_mes, :venda_dt_ano, :entrada, :pix, "
                            ":cheque, :cartao, :prazo, :troco, :concluido)"));
    q.bind(QStringLiteral(":id"), venda.Venda_ID);
    q.bind(QStringLiteral(":venda_cod"), venda.Venda_COD);
    // Status, freight, surcharge and notes are fixed values here and do not depend on the sale.
    q.bind(QStringLiteral(":venda_status"), 0);
    q.bind(QStringLiteral(":venda_frete"), 0.0);
    q.bind(QStringLiteral(":venda_desconto"), venda.Venda_Desconto);
    q.bind(QStringLiteral(":venda_acrecimo"), 0.0);
    q.bind(QStringLiteral(":venda_total"), total);
    q.bind(QStringLiteral(":venda_obs"), QString());
    q.bind(QStringLiteral(":cliente_id"), temCliente ? venda.Venda_Cliente_ID : 0);
    q.bind(QStringLiteral(":cliente_cpf"), SoNumeros(venda.Venda_Cliente_CPF));
    q.bind(QStringLiteral(":entreg_endereco"), doCliente(venda.Venda_Cliente_Endereco));
    q.bind(QStringLiteral(":entreg_cidade"), doCliente(venda.Venda_Cliente_Cidade));
    q.bind(QStringLiteral(":entreg_bairro"), doCliente(venda.Venda_Cliente_Bairro));
    q.bind(QStringLiteral(":entreg_cep"), doCliente(venda.Venda_Cliente_CEP));
    q.bind(QStringLiteral(":vendedor_id"), Vendedor_ID);
    q.bind(QStringLiteral(":entregador_id"), Entregador_ID);
    q.bind(QStringLiteral(":plano_id"), venda.Plano_ID);
    q.bind(QStringLiteral(":plano_parcelas"), venda.Plano_Parcelas);
    q.bind(QStringLiteral(":plano_dt_primeira"), venda.Plano_Dt_Primeira);
    q.bind(QStringLiteral(":Dt_Venda"), hoje);
    q.bind(QStringLiteral(":venda_dt_dia"), hoje.day());
    q.bind(QStringLiteral(":venda_dt_mes"), hoje.month());
    q.bind(QStringLiteral(":venda_dt_ano"), hoje.year());
    q.bind(QStringLiteral(":entrada"), entrada > 0 ? entrada : 0.0);
    q.bind(QStringLiteral(":pix"), pix);
    q.bind(QStringLiteral(":cheque"), valorCheque);
    q.bind(QStringLiteral(":cartao"), cartao);
    q.bind(QStringLiteral(":prazo"), prazo);
    q.bind(QStringLiteral(":troco"), troco);
    q.bind(QStringLiteral(":concluido"), 1);
    q.exec();

    // Items flagged as deleted are removed before the rest are marked as concluded, so no deleted
    // item is ever concluded.
    q.setSql(
        QStringLiteral("delete from venda_produtos where (apagado=1) and (venda_cod=:venda_cod)"));
    q.bind(QStringLiteral(":venda_cod"), venda.Venda_COD);
    q.exec();
    q.setSql(QStringLiteral("update venda_produtos set concluido=1 where venda_cod=:venda_cod"));
    q.bind(QStringLiteral(":venda_cod"), venda.Venda_COD);
    q.exec();

    // The cheque and card rows are written inside the same transaction as the sale row.
    Venda_Cadastra_Cheque(c, venda.Venda_ID, venda.Venda_COD, valorCheque, cheque);
    Venda_Cadastra_Cartao(c, venda.Venda_ID, venda.Venda_COD, cartao, cartoes);
    // With cash control on, the sale is registered only when there is an open cash session (id
    // above 0). Otherwise it is saved without one.
    if (controle_caixa) {
        const qint32 caixa = Caixa_Aberto(c).id;
        if (caixa > 0) Caixa_Venda_Registrar(c, caixa, venda.Venda_ID);
    }
    // Commit comes last; a throw from any step above skips it.
    t.commit();
}
