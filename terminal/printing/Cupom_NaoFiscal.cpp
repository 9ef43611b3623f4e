/*
 * Builds and prints the non-fiscal receipt of a sale. Ler_Venda, Ler_Itens and Ler_Cartoes fill a
 * TCupom_Dados from the sale, its products and its card payments; Cupom_Linhas turns that data
 * into text lines of 41 columns; Imprime_Cupom_NaoFiscal_LOCAL writes them to PreImpressao.txt and
 * sends that file through printer profile "001". Imprime_Cupom_NaoFiscal chooses between this
 * local path and the cloud callbacks, and the last two functions wrap it for the preview button
 * and for the end of a sale. Impressao_Definir_Relogio can replace the clock that stamps the
 * receipt.
 */
#include "Cupom_NaoFiscal.h"

#include "Impressao_Canais.h"
#include "Impressao_Perfil.h"
#include "Impressao_Texto.h"

#include "foundation/DModule_Unit.h"
#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Settings.h"

namespace {

// The receipt width in characters: rules and centred lines use it, and the message is cut into
// slices of this size.
constexpr int W = 41;

// A function-local static, so the clock is built on first use; it stays empty until
// Impressao_Definir_Relogio sets one.
std::function<QDateTime()>& Relogio() {
    static std::function<QDateTime()> relogio;
    return relogio;
}

// Reads the sale header, with the plan, client, seller and deliverer names from subqueries. It
// returns the row's own key through `id` for the card query. When no row matches, `d` and `id`
// keep the values they had.
void Ler_Venda(db::Query& q, qint32 Venda_ID, TCupom_Dados& d, qint64& id) {
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select tb1.*,"));
    q.addSql(QStringLiteral("(select plano from pagamentos where id=tb1.plano_id)as Plano_Nome,"));
    q.addSql(QStringLiteral("(select nome from clientes where id=tb1.cliente_id)as Cliente_Nome,"));
    q.addSql(QStringLiteral(
        "(select nome from funcionarios where id=tb1.vendedor_id)as vendedor_Nome,"));
    q.addSql(QStringLiteral(
        "(select nome from funcionarios where id=tb1.entregador_id)as entregador_Nome,"));
    q.addSql(QStringLiteral(
        "(select endereco from clientes where id=tb1.cliente_id)as Cliente_Endereco"));
    q.addSql(QStringLiteral("from venda tb1 where (id=:id) "));
    q.bind(QStringLiteral(":id"), Venda_ID);
    q.open();
    if (q.eof()) { // an unknown sale prints with empty fields and zeros
        q.close();
        return;
    }
    auto texto = [&](const char* c) { return q.field(QLatin1String(c)).asString(); };
    auto valor = [&](const char* c) { return q.field(QLatin1String(c)).asFloat(); };
    // The card rows are looked up by this 64-bit key, while the products are looked up by
    // Venda_ID.
    id = q.field(QStringLiteral("id")).asInt64();
    d.venda_cod = texto("venda_cod");
    d.cliente_id = texto("cliente_id");
    d.cliente_cpf = texto("cliente_cpf");
    d.vendedor_id = texto("vendedor_id");
    d.entregador_id = texto("entregador_id");
    // Kept as a number because Cupom_Linhas prints the plan name only when it is positive.
    d.plano_id = q.field(QStringLiteral("plano_id")).asInteger();
    d.Plano_Nome = texto("Plano_Nome");
    d.Cliente_Nome = texto("Cliente_Nome");
    d.Cliente_Endereco = texto("Cliente_Endereco");
    d.vendedor_Nome = texto("vendedor_Nome");
    d.entregador_Nome = texto("entregador_Nome");
    d.venda_desconto = valor("venda_desconto");
    d.entrada = valor("entrada");
    d.pix = valor("pix");
    d.cheque = valor("cheque");
    d.cartao = valor("cartao");
    d.prazo = valor("prazo");
    d.troco = valor("troco");
    q.close();
}

// Appends one TCupom_Item per row of venda_produtos for the sale, in the order the query returns
// them. A sale without products leaves Itens empty, so the receipt shows its headers and a zero
// total.
void Ler_Itens(db::Query& q, qint32 Venda_ID, TCupom_Dados& d) {
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("Select tb1.*, "));
    q.addSql(QStringLiteral(
        "(select produto from produtos tb2 where (tb2.id=tb1.prod_id)) as Prod_Nome, "));
    q.addSql(QStringLiteral(
        "(select marca from produtos tb2 where (tb2.id=tb1.prod_id)) as prod_marca"));
    q.addSql(QStringLiteral("from venda_produtos tb1 where (venda_id=:venda_id)"));
    q.bind(QStringLiteral(":venda_id"), Venda_ID);
    // The loop opens the query itself, so an empty result skips the body at once.
    for (q.open(); !q.eof(); q.next()) {
        TCupom_Item i;
        i.produto = q.field(QStringLiteral("produto")).asString();
        i.prod_marca = q.field(QStringLiteral("prod_marca")).asString();
        i.prod_medida = q.field(QStringLiteral("prod_medida")).asString();
        i.prod_venda = q.field(QStringLiteral("prod_venda")).asFloat();
        i.prod_qtd = q.field(QStringLiteral("prod_qtd")).asFloat();
        i.prod_desc = q.field(QStringLiteral("prod_desc")).asFloat();
        i.prod_descCC = q.field(QStringLiteral("prod_descCC")).asFloat();
        d.Itens.append(i);
    }
    q.close();
}

void Ler_Cartoes(db::Query& q, qint64 id, TCupom_Dados& d) {
    q.close();
    q.setSql(QStringLiteral("Select * From venda_cartao where (venda_id=:venda_id)"));
    q.bind(QStringLiteral(":venda_id"), id);
    for (q.open(); !q.eof(); q.next()) {
        TCupom_Cartao c;
        c.operadora = q.field(QStringLiteral("operadora")).asString();
        c.forma = q.field(QStringLiteral("forma")).asString();
        c.parcelas = q.field(QStringLiteral("parcelas")).asInteger();
        c.valor = q.field(QStringLiteral("valor")).asFloat();
        d.Cartoes.append(c);
    }
    q.close();
}

} // namespace

// Uses the clock set by Impressao_Definir_Relogio when there is one, else the current local time.
QDateTime Impressao_Agora() {
    return Relogio() ? Relogio()() : QDateTime::currentDateTime();
}

// Passing an empty function restores the real clock.
void Impressao_Definir_Relogio(std::function<QDateTime()> relogio) {
    Relogio() = std::move(relogio);
}

// Lays the receipt out from `d` alone, without touching the database: company and date, sale and
// people, client, items, totals, payments, change, signature, the profile's message and the
// footer. All amounts go through FormatFloat with d.Mascara.
QStringList Cupom_Linhas(const TCupom_Dados& d, const QDateTime& agora) {
    auto fmt = [&](double v) { return FormatFloat(d.Mascara, v); };
    const QString traco = Txt_Traco(W);
    QStringList L;

    L << traco;
    L << Txt_Centro(d.Emp_Nome, W).toUpper();
    const QString endereco =
        d.Emp_Endereco + QStringLiteral(", ") + d.Emp_Numero + QStringLiteral(", ") + d.Emp_Bairro;
    // The padding comes from Txt_Centro_Espacos, and the address itself is cut to 40 characters,
    // one under the width.
    L << (Txt_Brancos(Txt_Centro_Espacos(endereco, W)) + Txt_Corte(endereco, 40)).toUpper();
    L << Txt_Centro(d.Emp_Cidade + QStringLiteral(" - ") + d.Emp_UF + QStringLiteral(" FONE:") +
                        d.Emp_Fone,
                    W)
             .toUpper();
    L << Txt_Brancos(11) + agora.toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss"));
    L << QStringLiteral("         NAO TEM VALIDADE FISCAL");
    L << traco;

    // The terminal number is zero-padded to three digits: type "Caixa" and number 7 give
    // "Caixa-007".
    const QString terminal = d.conf_Terminal_Tipo + u'-' +
                             QStringLiteral("%1").arg(d.conf_Terminal_Num, 3, 10, QLatin1Char('0'));
    L << Txt_Rotulo(QStringLiteral("N. Venda:"), 46, d.venda_cod);
    L << Txt_Rotulo(QStringLiteral("Terminal:"), 46, terminal);
    L << Txt_Rotulo(QStringLiteral("Vendedor:"), 46,
                    Txt_Corte(d.vendedor_id + u'-' + d.vendedor_Nome, 27));
    L << Txt_Rotulo(QStringLiteral("Entregador:"), 46,
                    Txt_Corte(d.entregador_id + u'-' + d.entregador_Nome, 27));
    L << traco;
    L << Txt_Corte(QStringLiteral("Cliente:    ") + d.cliente_id + u'-' + d.Cliente_Nome, W);
    L << Txt_Corte(QStringLiteral("CPF:        ") + d.cliente_cpf, W);
    L << Txt_Corte(QStringLiteral("Endereço:   ") + d.Cliente_Endereco, W);
    L << traco;
    L << QStringLiteral("ITEM/QTD       UNID       MEDIDA    VALOR");

    double total = 0;
    for (const TCupom_Item& i : d.Itens) {
        // Price times quantity less both discounts: 2 × 5.00 with a 1.00 discount gives 9.00. The
        // total adds these values and leaves out the global discount.
        const double valor = i.prod_venda * i.prod_qtd - (i.prod_desc + i.prod_descCC);
        total += valor;
        // The name is padded before the cut, so it always fills 34 columns and the brand starts at
        // the same place on every item.
        L << Txt_Corte(i.produto + Txt_Brancos(70), 34) + u'-' + Txt_Corte(i.prod_marca, 6);
        // Without an item discount, nine spaces take the place of " - " and the six-wide amount,
        // so the measure and value columns stay aligned.
        const QString desconto = i.prod_desc > 0
                                     ? QStringLiteral(" - ") + Txt_Esquerda(fmt(i.prod_desc), 6)
                                     : Txt_Brancos(9);
        L << Txt_Esquerda(fmt(i.prod_qtd), 6) + QStringLiteral(" X ") +
                 Txt_Direita(fmt(i.prod_venda), 7) + desconto +
                 Txt_Corte(i.prod_medida + Txt_Brancos(17), 7) + Txt_Direita(fmt(valor), 9);
        L << QStringLiteral(" ");
    }

    L << traco;
    L << Txt_Rotulo(QStringLiteral("Valor Total:"), 52, fmt(total));
    if (d.venda_desconto > 0) {
        L << Txt_Rotulo(QStringLiteral("Desconto Global:"), 55, fmt(d.venda_desconto));
        L << Txt_Rotulo(QStringLiteral("Total Geral:"), 52, fmt(total - d.venda_desconto));
    }
    L << QString();
    L << QStringLiteral("Forma de Pagamento:");
    if (d.entrada > 0) L << Txt_Rotulo(QStringLiteral("    Dinheiro:"), 53, fmt(d.entrada));
    if (d.pix > 0) L << Txt_Rotulo(QStringLiteral("    PIX:"), 53, fmt(d.pix));
    if (d.cheque > 0) L << Txt_Rotulo(QStringLiteral("    Cheque:"), 53, fmt(d.cheque));
    if (d.cartao > 0) {
        L << Txt_Rotulo(QStringLiteral("    Cartao de Credito:"), 61, fmt(d.cartao));
        for (const TCupom_Cartao& c : d.Cartoes) {
            // The checkout stores at least one instalment; a row without any is read as
            // paid at once rather than printed as an infinite instalment.
            const double parcela = c.valor / (c.parcelas > 0 ? c.parcelas : 1);
            L << Txt_Corte(QStringLiteral("    - ") + c.operadora + Txt_Brancos(20), 12) +
                     Txt_Corte(QStringLiteral("   ") + c.forma + Txt_Brancos(10), 9) +
                     Txt_Corte(QStringLiteral("  ") + QString::number(c.parcelas) +
                                   QStringLiteral("X      "),
                               5) +
                     Txt_Direita(fmt(parcela), 8);
        }
    }
    // What the payments and the global discount leave uncovered goes to the plan: a total of
    // 100.00 with 60.00 in cash and a 10.00 discount leaves 30.00. A remainder of 0.1 or less
    // counts as covered, which absorbs rounding.
    const double resto = total - (d.entrada + d.pix + d.cheque + d.cartao + d.venda_desconto);
    if (resto > 0.1) {
        L << Txt_Rotulo(QStringLiteral("Restante a parcelar:"), 60, fmt(resto));
        if (d.plano_id > 0)
            L << Txt_Corte(QStringLiteral("    - ") + d.Plano_Nome + Txt_Brancos(20), 30);
    }
    if (d.troco > 0) {
        L << QString() << traco;
        L << Txt_Rotulo(QStringLiteral("TROCO:"), 46, fmt(d.troco));
    }
    // An amount on credit (prazo) adds a line for the client's signature.
    if (d.prazo > 0) {
        L << traco << QString() << QString();
        L << QStringLiteral("     _______________________________");
        L << QStringLiteral("         Assinatura do Cliente");
        L << QString();
    }
    L << traco;
    L << QString();
    // The message prints in up to three slices of 41 characters. The first line always appears,
    // even when blank; the second and third appear only when they hold more than spaces.
    L << d.Mensagem.mid(0, W);
    for (int inicio : {41, 82}) {
        const QString fatia = d.Mensagem.mid(inicio, W).trimmed();
        if (!fatia.isEmpty()) L << fatia;
    }
    L << QString();
    if (!d.Emp_Slogan.trimmed().isEmpty()) L << Txt_Centro(d.Emp_Slogan, 40) << QString();
    L << traco;
    L << Txt_Brancos(10) + Txt_Site_Fornecedor();
    // Salto + 1 blank lines feed the paper at the end, so a Salto of 0 still adds one.
    for (int i = 0; i <= d.Salto; ++i)
        L << QString();
    return L;
}

// Returns false only when Impressora_Compoe rejects the profile's printer name. The text file is
// written even when the operator then declines to print.
bool Imprime_Cupom_NaoFiscal_LOCAL(TDModule& dm, const TSettings& cfg, qint32 Venda_ID,
                                   bool Imprimir) {
    const TPerfil_Impressao perfil = Perfil_Ler(dm.Sistema_DirName, QStringLiteral("001"));
    const TPorta_Resolvida porta = Porta_Resolver(perfil.impress_porta, dm.Pasta_Empresa(cfg));
    if (!Impressora_Compoe(perfil.impress_nome)) return false;

    TCupom_Dados d;
    Impressao_Empresa(d, cfg);
    d.conf_Terminal_Tipo = cfg.conf_Terminal_Tipo;
    d.conf_Terminal_Num = cfg.conf_Terminal_Num;
    d.Mensagem = perfil.impress_Mensagem;
    d.Salto = perfil.impress_Salto;

    qint64 id = 0;
    // Ler_Venda must run before Ler_Cartoes, because the card query needs the `id` it reads.
    Ler_Venda(dm.FDQuery1, Venda_ID, d, id);
    Ler_Itens(dm.FDQuery2, Venda_ID, d);
    Ler_Cartoes(dm.FDQuery3, id, d);

    const QString arquivo = dm.Sistema_DirName + QStringLiteral("PreImpressao.txt");
    // The receipt goes to this file first; the printing channel sends the file, not the lines.
    Txt_Gravar(arquivo, Cupom_Linhas(d, Impressao_Agora()));
    TEnvio_Impressao envio = Envio_Perfil(perfil, porta, arquivo);
    envio.QRCode = Impressao_Texto_QR(cfg);

    // With Imprimir false, the file is built, but nothing is asked and nothing is sent.
    if (Imprimir && MessageBox::Confirm(QStringLiteral("Deseja Imprimir o Cupom Não Fiscal?"))) {
        Impressao_Enviar(envio);
        // One second copy at most, whatever the count asks.
        if (cfg.conf_cupom_copias > 1 &&
            MessageBox::Confirm(QStringLiteral("Imprimir 2° Via do Cupom?")))
            Impressao_Enviar(envio);
    }
    return true;
}

// Detalhe chooses the route: "Entregador" prints the cloud delivery list, any other non-blank text
// prints the cloud receipt, and blank text prints the local receipt. A missing cloud callback
// gives false.
bool Imprime_Cupom_NaoFiscal(TDModule& dm, const TSettings& cfg, const QString& Detalhe,
                             qint32 Venda_ID, bool Imprimir, const TImpressao_Nuvem& nuvem) {
    const QString detalhe = Detalhe.trimmed();
    if (detalhe == QLatin1String("Entregador"))
        return nuvem.Imprime_Lista_Entrega_WEB &&
               nuvem.Imprime_Lista_Entrega_WEB(Venda_ID, Imprimir);
    if (!detalhe.isEmpty())
        return nuvem.Imprime_Cupom_NaoFiscal_WEB &&
               nuvem.Imprime_Cupom_NaoFiscal_WEB(Venda_ID, Imprimir);
    return Imprime_Cupom_NaoFiscal_LOCAL(dm, cfg, Venda_ID, Imprimir);
}

void Circ_Cupom_PrintClick(TDModule& dm, const TSettings& cfg,
                           const std::optional<TLista_Selecao>& selecao,
                           const TImpressao_Nuvem& nuvem) {
    try {
        if (!selecao) return;
        Imprime_Cupom_NaoFiscal(dm, cfg, selecao->Detalhe, selecao->Tag, true, nuvem);
    } catch (...) {
        // The preview's button stays quiet whatever went wrong.
    }
}

// Runs only when conf_imprimir_venda is on. Exceptions of type Error become a message, and any
// other kind propagates to the caller.
void Venda_Imprimir_Cupom(TDModule& dm, const TSettings& cfg, qint32 Venda_ID) {
    if (!cfg.conf_imprimir_venda) return;
    try {
        Imprime_Cupom_NaoFiscal_LOCAL(dm, cfg, Venda_ID, true);
    } catch (const Error& e) {
        // The sale is concluded whatever the printer does: the operator reads why the
        // receipt did not come out, and the checkout goes on with the order and the
        // count of unsent sales.
        MessageBox::ShowMessage(Mensagem_Erro(e));
    }
}
