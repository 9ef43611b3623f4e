/*
 * Computes the discount windows' figures and reads and writes the discounts in the database. The
 * pure functions convert a discount into a new total and back, in money or percent, flag totals
 * past the limit and read the total box's sign. Each of the three database calls runs one
 * statement on the connection it is given.
 */
#include "Desconto_Core.h"

#include "foundation/Database.h"
#include "foundation/QueloUtil_Unit.h"

// Example: B 200, D 10 as a percent gives 200 - 10 x 200 / 100 = 180; as money it gives 190.
double Desconto_Novo_Total(double B, double D, bool percentual) {
    return percentual ? B - D * B / 100 : B - D;
}

// Example: B 200, N 180 gives 100 - 180 x 100 / 200 = 10 percent, or 20 in money.
double Desconto_Do_Total(double B, double N, bool percentual) {
    if (!percentual) return B - N;
    // Nothing to take a percent of: an empty sale would show an infinite discount.
    return B != 0 ? 100 - N * 100 / B : 0;
}

// Example: B 200, L 10 puts the floor at 180, so N 179.99 is flagged and N 180 is not; an L of 0
// or below never flags.
bool Desconto_Alem_Limite(double B, double N, double L) {
    // A hair of tolerance: the same floor reached through a percent must not tip over.
    return L > 0 && N < B - B * L / 100 - 1e-9;
}

double Desconto_Total_Lido(const QString& texto) {
    const double n = StringToFloat(texto);
    // The sign comes from the text itself and is applied to the number read.
    return texto.trimmed().startsWith(u'-') ? -n : n;
}

QString Desconto_Excede_Mensagem(double B, bool item) {
    // Only the whole-sale window gets this message; an item with a base of 0 gets the money
    // message below.
    if (B <= 0 && !item)
        return QString::fromUtf8("A venda ainda não tem itens para descontar.\n\n"
                                 "Inclua os produtos e dê o desconto depois.");
    const QString valor = FormatFloat(QStringLiteral("0.00,"), B);
    // %2 appears twice and both places take the same formatted base.
    return QString::fromUtf8("O desconto é maior que %1 (R$ %2): o total ficaria negativo.\n\n"
                             "Digite um desconto de no máximo R$ %2 (100 %).")
        .arg(item ? QString::fromUtf8("o valor do item") : QString::fromUtf8("o total da venda"),
             valor);
}

void Desconto_Geral_Gravar(db::Connection& c, qint32 Venda_ID, double venda_desconto) {
    db::Query q(c);
    q.setSql(QStringLiteral("update venda set venda_desconto=:venda_desconto where (id=:id)"));
    q.bind(QStringLiteral(":venda_desconto"), venda_desconto);
    q.bind(QStringLiteral(":id"), Venda_ID);
    q.exec();
}

TDescontoItem Desconto_Item_Carregar(db::Connection& c, qint64 id) {
    db::Query q(c);
    q.setSql(QStringLiteral("select * from venda_produtos where (id=:id)"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    TDescontoItem i;
    if (!q.eof()) {
        i.prod_total = q.field(QStringLiteral("prod_total")).asFloat();
        i.prod_desc = q.field(QStringLiteral("prod_desc")).asFloat();
    }
    return i;
}

void Desconto_Item_Gravar(db::Connection& c, qint64 id, double prod_desc) {
    db::Query q(c);
    // The one :prod_desc binding fills both places, so the line total takes the new discount
    // together with the prod_descCC deduction and the Prod_Acrec surcharge.
    q.setSql(QStringLiteral("update venda_produtos set prod_desc=:prod_desc, prod_geral= "
                            "(prod_total-(:prod_desc+prod_descCC)+Prod_Acrec) where (id=:id)"));
    q.bind(QStringLiteral(":prod_desc"), prod_desc);
    q.bind(QStringLiteral(":id"), id);
    q.exec();
}
