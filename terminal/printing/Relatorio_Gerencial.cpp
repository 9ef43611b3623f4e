/*
 * Builds the 40-column management report of this terminal's sales and sends it to the printer.
 * Imprime_Relatorio_Gerencial either hands the day to the cloud callback or calls
 * Imprime_Relatorio_Gerencial_Local. That function fills one TRelatorio_Dados through three
 * queries: the summary, the unsent cash sales and the payment totals. It renders the data with
 * Relatorio_Linhas, writes the lines to a file and sends that file with printer profile 003. Each
 * reader closes and rebuilds the query it is given, so it does not depend on what that query held
 * before, and all three use the whole-day bounds from Periodo_Bind.
 */
#include "Relatorio_Gerencial.h"

#include "Cupom_NaoFiscal.h"
#include "Impressao_Canais.h"
#include "Impressao_Perfil.h"
#include "Impressao_Texto.h"

#include "foundation/DModule_Unit.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Settings.h"

namespace {

// Width of every report line; the figure rows built in Relatorio_Linhas add up to exactly this.
constexpr int W = 40;

// Shared filter for the detail and payment queries: finished sales (concluido above zero) inside
// the bound period. Its trailing space lets the next clause follow directly.
const char* const Periodo = "(venda_dt_pedido between :DataIni and :DataFim) and  (concluido>0) ";

// Keeps only the dates of both bounds and widens them to whole days. A DataIni at 14:30 binds as
// 00:00:00 of that day, and a DataFim at 08:00 binds as 23:59:59 of its day, so the clock time the
// caller passes never narrows the query.
void Periodo_Bind(db::Query& q, const QDateTime& DataIni, const QDateTime& DataFim) {
    q.bind(QStringLiteral(":DataIni"), QDateTime(DataIni.date(), QTime(0, 0, 0)));
    q.bind(QStringLiteral(":DataFim"), QDateTime(DataFim.date(), QTime(23, 59, 59)));
}

void Ler_Resumo(db::Query& q, TRelatorio_Dados& d) {
    // Same period test as Periodo but without the concluido clause, because each subquery adds its
    // own. Finished sales have concluido above zero and are split by venda_status 1 and 0; deleted
    // sales have concluido below zero.
    const QString p = QStringLiteral("(venda_dt_pedido between :DataIni and :DataFim) and  ");
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("Select "));
    q.addSql(QStringLiteral("(select COALESCE(count(id),0) from venda where ") + p +
             QStringLiteral("(concluido>0) ) as finalizadas_qtd,"));
    q.addSql(QStringLiteral("(select COALESCE(sum(venda_total),0) from venda where ") + p +
             QStringLiteral("(concluido>0) ) as finalizadas_valor,"));
    q.addSql(QStringLiteral("(select COALESCE(count(id),0) from venda where ") + p +
             QStringLiteral("(concluido>0) and (venda_status=1) ) as enviadas_qtd,"));
    q.addSql(QStringLiteral("(select COALESCE(sum(venda_total),0) from venda where ") + p +
             QStringLiteral("(concluido>0) and (venda_status=1)) as enviadas_valor,"));
    q.addSql(QStringLiteral("(select COALESCE(count(id),0) from venda where ") + p +
             QStringLiteral("(concluido>0) and (venda_status=0) ) as nenviadas_qtd,"));
    q.addSql(QStringLiteral("(select COALESCE(sum(venda_total),0) from venda where ") + p +
             QStringLiteral("(concluido>0) and (venda_status=0)) as nenviadas_valor,"));
    q.addSql(QStringLiteral("(select COALESCE(count(id),0) from venda where ") + p +
             QStringLiteral("(concluido<0) ) as excluidas_qtd,"));
    q.addSql(QStringLiteral("(select COALESCE(sum(venda_total),0) from venda where ") + p +
             QStringLiteral("(concluido<0) ) as excluidas_valor"));
    // The eight values are scalar subqueries; the single outer row read from produtos only carries
    // them. COALESCE turns an empty period into zeros rather than nulls.
    q.addSql(QStringLiteral("from produtos tb1 limit 1"));
    Periodo_Bind(q, d.DataIni, d.DataFim);
    q.open();
    // The fields of Resumo keep their zero defaults when no row comes back.
    d.Tem_Resumo = !q.eof();
    if (d.Tem_Resumo) {
        auto n = [&](const char* c) { return q.field(QLatin1String(c)).asInteger(); };
        auto v = [&](const char* c) { return q.field(QLatin1String(c)).asFloat(); };
        d.Resumo.finalizadas_qtd = n("finalizadas_qtd");
        d.Resumo.finalizadas_valor = v("finalizadas_valor");
        d.Resumo.enviadas_qtd = n("enviadas_qtd");
        d.Resumo.enviadas_valor = v("enviadas_valor");
        d.Resumo.nenviadas_qtd = n("nenviadas_qtd");
        d.Resumo.nenviadas_valor = v("nenviadas_valor");
        d.Resumo.excluidas_qtd = n("excluidas_qtd");
        d.Resumo.excluidas_valor = v("excluidas_valor");
    }
    q.close();
}

void Ler_Nao_Enviadas(db::Query& q, TRelatorio_Dados& d) {
    q.close();
    q.clearSql();
    // Lists the finished sales of the period that still have venda_status 0.
    q.addSql(QStringLiteral("Select * from venda tb1 "));
    q.addSql(QStringLiteral("where ") + QLatin1String(Periodo) +
             QStringLiteral("and (venda_status=0) "));
    Periodo_Bind(q, d.DataIni, d.DataFim);
    q.open();
    d.Tem_Nao_Enviadas = !q.eof();
    for (; !q.eof(); q.next()) {
        // Only cash sales get a line; the others have nothing for the columns.
        if (q.field(QStringLiteral("entrada")).asFloat() > 0)
            d.Nao_Enviadas << q.field(QStringLiteral("venda_dt_pedido"))
                                  .asDateTime()
                                  .toString(QStringLiteral("HH:mm"));
    }
    q.close();
}

void Ler_Pagamentos(db::Query& q, TRelatorio_Dados& d) {
    q.close();
    q.clearSql();
    // One sum and one count per payment column, over the finished sales of the period. The last
    // column has no trailing comma because the from clause follows it.
    for (const char* l :
         {"select ", "sum(entrada) as entrada,", "sum(pix) as pix,", "sum(cheque) as cheque,",
          "sum(cartao) as cartao,", "sum(prazo) as prazo,", "sum(troco) as troco,",
          "count(entrada) as entrada_qtd,", "count(pix) as pix_qtd,",
          "count(cheque) as cheque_qtd,", "count(cartao) as cartao_qtd,",
          "count(prazo) as prazo_qtd,", "count(troco) as troco_qtd"})
        q.addSql(QLatin1String(l));
    q.addSql(QStringLiteral("from venda where ") + QLatin1String(Periodo));
    Periodo_Bind(q, d.DataIni, d.DataFim);
    q.open();
    // Pagamentos keeps its zero defaults if no row is returned.
    if (!q.eof()) {
        // A sum over no rows is null and reads as 0.
        auto n = [&](const char* c) { return q.field(QLatin1String(c)).asInteger(); };
        auto v = [&](const char* c) { return q.field(QLatin1String(c)).asFloat(); };
        TRelatorio_Pagamentos& p = d.Pagamentos;
        p.entrada = v("entrada");
        p.pix = v("pix");
        p.cheque = v("cheque");
        p.cartao = v("cartao");
        p.prazo = v("prazo");
        p.troco = v("troco");
        p.entrada_qtd = n("entrada_qtd");
        p.pix_qtd = n("pix_qtd");
        p.cheque_qtd = n("cheque_qtd");
        p.cartao_qtd = n("cartao_qtd");
        p.prazo_qtd = n("prazo_qtd");
        p.troco_qtd = n("troco_qtd");
    }
    q.close();
}

} // namespace

// All lines are built at width W; the moment line is 11 blanks plus a 19-character stamp.
QStringList Relatorio_Empresa(const QString& nome, const QString& endereco, const QString& numero,
                              const QString& bairro, const QString& cidade, const QString& uf,
                              const QString& fone, const QDateTime& agora) {
    const QString traco = Txt_Traco(W);
    QStringList L;
    L << traco;
    L << Txt_Centro(nome, W);
    const QString linha = endereco + QStringLiteral(", ") + numero + QStringLiteral(",  ") + bairro;
    // The address line gets the leading blanks Txt_Centro_Espacos computes for it at W and is then
    // passed through Txt_Corte at W.
    L << Txt_Brancos(Txt_Centro_Espacos(linha, W)) + Txt_Corte(linha, W);
    L << Txt_Centro(cidade + QStringLiteral(" - ") + uf + QStringLiteral(" FONE:") + fone, W);
    L << Txt_Brancos(11) + agora.toString(QStringLiteral("dd/MM/yy - HH:mm:ss"));
    L << traco;
    return L;
}

QStringList Relatorio_Linhas(const TRelatorio_Dados& d, const QDateTime& agora) {
    const QString traco = Txt_Traco(W);
    // Each figure row is the label padded to 18, the count zero-padded to 4 digits, two spaces,
    // then the value formatted with Mascara and right-aligned in 16: 18 + 4 + 2 + 16 = 40. For PIX
    // with 7 payments the row starts with "PIX", 15 blanks and "0007". fromUtf8 makes "NÃO
    // ENVIADAS" count as 12 characters, not its byte length.
    auto linha = [&](const char* rotulo, qint32 qtd, double valor) {
        const QString r = QString::fromUtf8(rotulo);
        return r + Txt_Brancos(18 - int(r.size())) +
               QStringLiteral("%1").arg(qtd, 4, 10, QLatin1Char('0')) + QStringLiteral("  ") +
               Txt_Direita(FormatFloat(d.Mascara, valor), 16);
    };
    QStringList L = Relatorio_Empresa(d, agora);
    L << QString();
    L << QStringLiteral("           RELATÓRIO GERENCIAL");
    L << QStringLiteral("          DE TERMINAL DE VENDA");
    L << QString();
    L << QStringLiteral("SOLICITANTE:  ");
    L << QStringLiteral("DATA INICIAL:        ") +
             d.DataIni.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The final date is printed with a fixed 23:59:59, matching the upper bound Periodo_Bind uses.
    L << QStringLiteral("DATA FINAL:          ") +
             d.DataFim.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59:59");
    L << traco;
    L << QStringLiteral("                VENDAS");
    L << traco;
    // Without a summary row the sales section keeps only its heading and rules.
    if (d.Tem_Resumo) {
        const TRelatorio_Resumo& r = d.Resumo;
        L << linha("FINALIZADAS", r.finalizadas_qtd, r.finalizadas_valor);
        L << linha("ENVIADAS", r.enviadas_qtd, r.enviadas_valor);
        L << linha("NÃO ENVIADAS", r.nenviadas_qtd, r.nenviadas_valor);
        L << linha("EXCLUIDAS", r.excluidas_qtd, r.excluidas_valor);
    }
    if (d.Tem_Nao_Enviadas) {
        L << traco;
        L << QStringLiteral("HORA   FORMA           ENTRADA     SAIDA");
        // Every listed time gets the form DINHEIRO, because Ler_Nao_Enviadas keeps only sales with
        // a positive entrada.
        for (const QString& hora : d.Nao_Enviadas)
            L << hora + QStringLiteral("  DINHEIRO      ");
    }
    L << traco;
    L << QStringLiteral("          PAGAMENTOS FINALIZADOS");
    L << traco;
    const TRelatorio_Pagamentos& p = d.Pagamentos;
    L << linha("DINHEIRO", p.entrada_qtd, p.entrada);
    L << linha("PIX", p.pix_qtd, p.pix);
    L << linha("CARTAO", p.cartao_qtd, p.cartao);
    L << linha("CHEQUE", p.cheque_qtd, p.cheque);
    L << linha("PRAZO", p.prazo_qtd, p.prazo);
    L << linha("TROCO", p.troco_qtd, p.troco);
    L << traco;
    L << QString();
    L << QStringLiteral("ATENCAO!");
    L << QStringLiteral("O relatório é um espelho da movimentação");
    L << QStringLiteral("apenas deste terminal. Envie todas as   ");
    L << QStringLiteral("vendas ao final do dia e tenha relatorio");
    L << QStringLiteral("s mais detalhados no modulo on-line.");
    L << QString();
    L << traco;
    L << Txt_Brancos(10) + Txt_Site_Fornecedor();
    // Runs Salto + 1 times: the default Salto of 3 feeds four blank lines after the supplier line.
    for (int i = 0; i <= d.Salto; ++i)
        L << QString();
    return L;
}

bool Imprime_Relatorio_Gerencial_Local(TDModule& dm, const TSettings& cfg, const QDateTime& DataIni,
                                       const QDateTime& DataFim) {
    // The port is resolved before the printer check, but nothing is read, written or sent when
    // Impressora_Compoe refuses the printer name.
    const TPerfil_Impressao perfil = Perfil_Ler(dm.Sistema_DirName, QStringLiteral("003"));
    const TPorta_Resolvida porta = Porta_Resolver(perfil.impress_porta, dm.Pasta_Empresa(cfg));
    if (!Impressora_Compoe(perfil.impress_nome)) return false;

    TRelatorio_Dados d;
    Impressao_Empresa(d, cfg);
    d.DataIni = DataIni;
    d.DataFim = DataFim;
    d.Salto = perfil.impress_Salto;
    // Each reader gets its own query object from the data module and fills a separate part of d,
    // so the order of these three calls does not change the report.
    Ler_Resumo(dm.FDQuery1, d);
    Ler_Nao_Enviadas(dm.FDQuery2, d);
    Ler_Pagamentos(dm.FDQuery3, d);

    // The lines are written to a file in the system folder first; the send step receives the file
    // path, not the lines.
    const QString arquivo = dm.Sistema_DirName + QStringLiteral("PreImpressao.txt");
    Txt_Gravar(arquivo, Relatorio_Linhas(d, Impressao_Agora()));
    Impressao_Enviar(Envio_Perfil(perfil, porta, arquivo));
    return true;
}

void Imprime_Relatorio_Gerencial(TDModule& dm, const TSettings& cfg, bool ConexaoWeb,
                                 const QDate& dia, const TImpressao_Nuvem& nuvem) {
    // When online, the local queries are skipped entirely; if no cloud callback is set, nothing is
    // printed.
    if (ConexaoWeb) {
        if (nuvem.Imprime_Relatorio_GerencialWEB) nuvem.Imprime_Relatorio_GerencialWEB(dia);
        return;
    }
    // The day becomes the span from 00:00:00 to 23:59:59; the result of the local print is not
    // used here.
    Imprime_Relatorio_Gerencial_Local(dm, cfg, QDateTime(dia, QTime(0, 0, 0)),
                                      QDateTime(dia, QTime(23, 59, 59)));
}
