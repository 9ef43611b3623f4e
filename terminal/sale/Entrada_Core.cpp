/*
 * Separates a scanned barcode from the end of a quantity or price box, and checks a typed number
 * against the 99.999 cap and the mask's decimals.
 */
#include "Entrada_Core.h"

#include "foundation/QueloUtil_Unit.h"

TCaixa_Lida Caixa_Ler(const QString& texto, int digitos_seguidos) {
    // A run shorter than 8 digits is typing, and a run longer than the text is ignored: the text
    // comes back whole.
    if (digitos_seguidos < Digitos_Codigo_Lido || digitos_seguidos > texto.size()) return {texto, {}};
    const QString codigo = texto.right(digitos_seguidos);
    if (SoNumeros(codigo) != codigo) return {texto, {}};
    // Example: "2" then eight scanned digits leaves "2" in the box and the eight digits as the
    // code.
    return {texto.left(texto.size() - digitos_seguidos), codigo};
}

QString Caixa_Numero_Invalido(const QString& texto, int casas_decimais, bool quantidade) {
    const QString t = texto.trimmed();
    const int virgula = t.lastIndexOf(QLatin1Char(','));
    // Decimals are counted only after the last comma.
    const int casas = virgula < 0 ? 0 : int(SoNumeros(t.mid(virgula + 1)).size());
    if (StringToFloat(t) <= 99999.0 && casas <= casas_decimais) return {};
    return QStringLiteral("%1: \"%2\".\n\nDigite um número até 99.999, com no máximo "
                          "%3 casas decimais.")
        .arg(quantidade ? QStringLiteral("Quantidade inválida") : QStringLiteral("Valor inválido"),
             t)
        .arg(casas_decimais);
}
