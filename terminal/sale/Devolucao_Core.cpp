/*
 * Fills the returns window's product record from a found product and keeps its total in step with
 * quantity, price and discount; the database search is passed on to Produto_Pesquisar.
 */
#include "Devolucao_Core.h"

QStringList Devolucao_Motivos() {
    return {QString::fromUtf8("Erro de mercadoria   (Voltará ao estoque)"),
            QString::fromUtf8("Desistência da compra  (Voltará ao estoque)"),
            QString::fromUtf8("Fora da validade  (NÃO voltará ao estoque)"),
            QString::fromUtf8("Defeito ou Rasura  (NÃO voltará ao estoque)")};
}

QList<TProduto> Devolucao_Pesquisar(db::Connection& c, const QString& texto) {
    return Produto_Pesquisar(c, texto, 0, 2);
}

void Devolucao_Carregar(TDevolucaoProduto& p, const TProduto& achado) {
    p.Prod_ID = achado.id;
    p.Prod_Estoque = achado.estoque;
    p.Prod_Promo = achado.promocao;
    p.Prod_Promo_Min = achado.promocao_min;
    p.Prod_Dt_Promo = achado.dt_promocao;
    p.Prod_Venda = achado.venda;
    p.Prod_Venda_Old = achado.venda;
    // A quantity already loaded is kept, and zero or less becomes 1, so a fresh lookup at 3,50
    // totals 3,50.
    if (p.Prod_Quant <= 0) p.Prod_Quant = 1;
    p.Prod_Desc = 0;
    Devolucao_Calc(p);
}

void Devolucao_Calc(TDevolucaoProduto& p) {
    // Example: 3 at 2,50 with no discount gives 7,50.
    p.Prod_Total = p.Prod_Quant * p.Prod_Venda - p.Prod_Desc;
}
