#pragma once

#include "sale/Caixa_Core.h"

#include <QDateTime>
#include <QStringList>

class TDModule;
struct TSettings;

// The cash session's slips, 40 columns as the management report, printed with the
// report's printer profile (003): one for the opening, each withdrawal and addition, and
// the closing with the session's figures.

struct TCaixa_Cabecalho {
    QString Emp_Nome, Emp_Endereco, Emp_Numero, Emp_Bairro, Emp_Cidade, Emp_UF, Emp_Fone;
    QString Mascara = QStringLiteral("0.00,"); // filled in with the others; slips keep 0.00,
    qint32 Salto = 3;                          // blank lines after the last, as the profile says
};

QStringList Caixa_Comprovante_Movimento(const TCaixa_Cabecalho& cab, const TCaixa_Movimento& m,
                                        const QDateTime& agora);
QStringList Caixa_Comprovante_Fechamento(const TCaixa_Cabecalho& cab, const TCaixa_Fechamento& f,
                                         const QDateTime& agora);

// Writes the slip into "PreImpressao.txt" and sends it with profile 003. False, sending
// nothing, for a printer type that gets no local print. Throws FileError when the file
// or the port fails.
bool Caixa_Imprimir_Movimento(TDModule& dm, const TSettings& cfg, const TCaixa_Movimento& m);
bool Caixa_Imprimir_Fechamento(TDModule& dm, const TSettings& cfg, const TCaixa_Fechamento& f);
