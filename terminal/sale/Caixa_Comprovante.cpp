/*
 * Builds the cash session's slips as lists of 40-column text lines and prints them. Every slip
 * opens with the company block and a centred title from cabecalho, and closes with a signature
 * line, the supplier site and the profile's blank lines from rodape. Caixa_Comprovante_Movimento
 * fills in one movement; Caixa_Comprovante_Fechamento fills in the closing figures, the payment
 * methods and one line per withdrawal or addition. Both Caixa_Imprimir functions hand a composer
 * to imprimir, which reads profile 003, builds the header with that profile's line skip, writes
 * the lines into PreImpressao.txt and sends the file.
 */
#include "Caixa_Comprovante.h"

#include "foundation/DModule_Unit.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Settings.h"
#include "printing/Cupom_NaoFiscal.h"
#include "printing/Impressao_Canais.h"
#include "printing/Impressao_Perfil.h"
#include "printing/Impressao_Texto.h"
#include "printing/Relatorio_Gerencial.h"

namespace {

constexpr int W = 40;
const QString MOEDA = QStringLiteral("0.00,");

// A value between -0.004 and 0, which the mask shows as zero, gets no minus, so an amount that
// rounds to nothing never prints as a negative zero.
QString dinheiro(double v) {
    // The mask drops the sign: a short drawer must print as one.
    return (v < -0.004 ? QStringLiteral("-") : QString()) + FormatFloat(MOEDA, qAbs(v));
}

// The width is a minimum: 7 gives "0007", while an id above 9999 keeps all its digits and makes
// the line longer.
QString numero(qint32 id) {
    return QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
}

QString dataHora(const QDateTime& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// "LABEL ........ value", the value ending in column 40.
QString par(const QString& rotulo, const QString& valor) {
    // For "OPERADOR:" (9 characters) and a 10-character name, livre is 21, so 21 blanks end the
    // value in column 40. With no room left, the label gets 40 minus the value's length minus one
    // columns (never below 0), and the value gets 39, around one space.
    const int livre = W - int(rotulo.size()) - int(valor.size());
    if (livre >= 1) return rotulo + Txt_Brancos(livre) + valor;
    return Txt_Corte(rotulo, qMax(0, W - int(valor.size()) - 1)) + QStringLiteral(" ") +
           Txt_Corte(valor, W - 1);
}

// The management report's line: label, a four-digit count, the amount.
QString linha(const QString& rotulo, qint32 qtd, double valor) {
    // 18 + 4 + 2 + 16 = 40 columns; the amount is right-aligned and keeps its sign from dinheiro.
    return Txt_Esquerda(rotulo, 18) + numero(qtd) + QStringLiteral("  ") +
           Txt_Direita(dinheiro(valor), 16);
}

// The same 40 columns without a count: a 24-column label and a 16-column amount.
QString linha(const QString& rotulo, double valor) {
    return Txt_Esquerda(rotulo, 24) + Txt_Direita(dinheiro(valor), 16);
}

// A free text over as many lines as it needs, broken between words where it can.
QStringList quebrar(const QString& texto, int largura = W) {
    QStringList linhas;
    QString atual;
    // simplified() collapses runs of blanks and line breaks, so an empty or blank text yields no
    // lines at all.
    for (const QString& palavra : texto.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString resto = palavra;
        while (!resto.isEmpty()) {
            const QString junto = atual.isEmpty() ? resto : atual + QLatin1Char(' ') + resto;
            if (junto.size() <= largura) {
                atual = junto;
                resto.clear();
            } else if (atual.isEmpty()) {
                linhas << resto.left(largura);
                resto = resto.mid(largura);
            } else {
                linhas << atual;
                atual.clear();
            }
        }
    }
    if (!atual.isEmpty()) linhas << atual;
    return linhas;
}

QStringList cabecalho(const TCaixa_Cabecalho& d, const QDateTime& agora, const QString& titulo) {
    QStringList L = Relatorio_Empresa(d, agora);
    L << QString();
    L << Txt_Centro(titulo, W);
    L << QString();
    return L;
}

QStringList rodape(const TCaixa_Cabecalho& d, const QString& assinatura) {
    QStringList L;
    L << QString() << QString();
    // 4 blanks and 32 underscores leave 4 free columns on the right, centring the signature line
    // in 40.
    L << Txt_Brancos(4) + QString(32, QLatin1Char('_'));
    L << Txt_Centro(assinatura, W);
    L << QString();
    L << Txt_Traco(W);
    L << Txt_Brancos(10) + Txt_Site_Fornecedor();
    // The loop runs from 0 to Salto inclusive, giving Salto + 1 blank lines: four for the default
    // of 3.
    for (int i = 0; i <= d.Salto; ++i)
        L << QString();
    return L;
}

// Any type other than the three named ones, FECHAMENTO included, gets the closing title.
QString titulo(const QString& tipo) {
    if (tipo == Caixa::Abertura) return QStringLiteral("ABERTURA DE CAIXA");
    if (tipo == Caixa::Sangria) return QStringLiteral("SANGRIA DE CAIXA");
    if (tipo == Caixa::Suprimento) return QStringLiteral("SUPRIMENTO DE CAIXA");
    return QStringLiteral("FECHAMENTO DE CAIXA");
}

TCaixa_Cabecalho cabecalhoDe(const TSettings& cfg, qint32 salto) {
    TCaixa_Cabecalho c;
    Impressao_Empresa(c, cfg);
    // The profile's line skip replaces the default of 3 after Impressao_Empresa has filled in the
    // company fields.
    c.Salto = salto;
    return c;
}

bool imprimir(TDModule& dm, const TSettings& cfg,
              const std::function<QStringList(const TCaixa_Cabecalho&)>& compor) {
    const TPerfil_Impressao perfil = Perfil_Ler(dm.Sistema_DirName, QStringLiteral("003"));
    // The check comes before anything is composed or written, so a refused printer type leaves
    // PreImpressao.txt as it was.
    if (!Impressora_Compoe(perfil.impress_nome)) return false;
    const TPorta_Resolvida porta = Porta_Resolver(perfil.impress_porta, dm.Pasta_Empresa(cfg));
    const QString arquivo = dm.Sistema_DirName + QStringLiteral("PreImpressao.txt");
    Txt_Gravar(arquivo, compor(cabecalhoDe(cfg, perfil.impress_Salto)));
    Impressao_Enviar(Envio_Perfil(perfil, porta, arquivo));
    return true;
}

} // namespace

QStringList Caixa_Comprovante_Movimento(const TCaixa_Cabecalho& cab, const TCaixa_Movimento& m,
                                        const QDateTime& agora) {
    QStringList L = cabecalho(cab, agora, titulo(m.tipo));
    L << par(QString::fromUtf8("CAIXA Nº:"), numero(m.caixa_id));
    L << par(QStringLiteral("TERMINAL:"), m.terminal);
    L << par(QStringLiteral("DATA:"), dataHora(m.dt_movimento));
    L << par(QStringLiteral("OPERADOR:"), m.usuario);
    // The authoriser's line appears only when the movement recorded a supervisor.
    if (!m.supervisor.isEmpty()) L << par(QStringLiteral("AUTORIZADO POR:"), m.supervisor);
    L << Txt_Traco(W);
    L << par(m.tipo == Caixa::Abertura ? QStringLiteral("FUNDO DE TROCO (R$):")
                                       : QStringLiteral("VALOR (R$):"),
             dinheiro(m.valor));
    // The reason is printed in full on as many 40-column lines as it needs, under its own label.
    if (!m.motivo.isEmpty()) {
        L << QStringLiteral("MOTIVO:");
        L << quebrar(m.motivo);
    }
    L << Txt_Traco(W);
    L << rodape(cab, m.tipo == Caixa::Sangria ? QStringLiteral("ASSINATURA DE QUEM RETIROU")
                                              : QStringLiteral("ASSINATURA DO OPERADOR"));
    return L;
}

QStringList Caixa_Comprovante_Fechamento(const TCaixa_Cabecalho& cab, const TCaixa_Fechamento& f,
                                         const QDateTime& agora) {
    const QString traco = Txt_Traco(W);
    QStringList L = cabecalho(cab, agora, titulo(Caixa::Fechamento));
    L << par(QString::fromUtf8("CAIXA Nº:"), numero(f.sessao.id));
    L << par(QStringLiteral("TERMINAL:"), f.sessao.terminal);
    L << par(QStringLiteral("ABERTURA:"), dataHora(f.sessao.dt_abertura));
    L << par(QStringLiteral("  POR:"), f.sessao.abertura_usuario);
    L << par(QStringLiteral("FECHAMENTO:"), dataHora(f.dt_fechamento));
    L << par(QStringLiteral("  POR:"), f.fechamento_usuario);
    L << traco;
    L << Txt_Centro(QStringLiteral("DINHEIRO EM CAIXA"), W);
    L << traco;
    L << linha(QStringLiteral("FUNDO DE TROCO"), f.abertura);
    L << linha(QStringLiteral("VENDAS (DINHEIRO-TROCO)"), f.dinheiro);
    L << linha(QStringLiteral("SUPRIMENTOS"), f.suprimentos_qtd, f.suprimentos);
    // Withdrawals are negated so the slip shows them with a minus, next to the additions.
    L << linha(QStringLiteral("SANGRIAS"), f.sangrias_qtd, -f.sangrias);
    L << traco;
    L << linha(QStringLiteral("ESPERADO"), f.esperado);
    L << linha(QStringLiteral("CONTADO"), f.contado);
    // The label follows the sign beyond half a cent: -1.50 prints "DIFERENÇA (FALTA)", 2.00 prints
    // "(SOBRA)", and a zero difference prints the plain label.
    L << linha(QString::fromUtf8(f.diferenca < -0.004  ? "DIFERENÇA (FALTA)"
                                 : f.diferenca > 0.004 ? "DIFERENÇA (SOBRA)"
                                                       : "DIFERENÇA"),
               f.diferenca);
    L << traco;
    L << Txt_Centro(QStringLiteral("VENDAS POR FORMA DE PAGAMENTO"), W);
    L << traco;
    const TCaixa_Formas& p = f.formas;
    L << linha(QStringLiteral("VENDAS"), p.vendas_qtd, p.vendas_total);
    L << linha(QStringLiteral("DINHEIRO"), p.entrada_qtd, p.entrada);
    L << linha(QStringLiteral("PIX"), p.pix_qtd, p.pix);
    L << linha(QStringLiteral("CARTAO"), p.cartao_qtd, p.cartao);
    L << linha(QStringLiteral("CHEQUE"), p.cheque_qtd, p.cheque);
    L << linha(QStringLiteral("PRAZO"), p.prazo_qtd, p.prazo);
    L << linha(QStringLiteral("TROCO"), p.troco_qtd, p.troco);
    if (!f.movimentos.isEmpty()) {
        L << traco;
        L << Txt_Centro(QStringLiteral("SANGRIAS E SUPRIMENTOS"), W);
        L << traco;
        for (const TCaixa_Movimento& m : f.movimentos) {
            const bool sangria = m.tipo == Caixa::Sangria;
            // Time, two blanks and the type fill 24 columns, and the amount fills 16, negated for
            // a withdrawal. The reason follows, indented 7 and wrapped at 33 columns, so those
            // lines also end by column 40.
            L << Txt_Esquerda(m.dt_movimento.toString(QStringLiteral("HH:mm")) +
                                  QStringLiteral("  ") + m.tipo,
                              24) +
                     Txt_Direita(dinheiro(sangria ? -m.valor : m.valor), 16);
            for (const QString& l : quebrar(m.motivo, W - 7))
                L << Txt_Brancos(7) + l;
        }
    }
    L << traco;
    L << rodape(cab, QStringLiteral("ASSINATURA DO OPERADOR"));
    return L;
}

bool Caixa_Imprimir_Movimento(TDModule& dm, const TSettings& cfg, const TCaixa_Movimento& m) {
    return imprimir(dm, cfg, [&](const TCaixa_Cabecalho& c) {
        // The printed moment is taken inside the composer, so it is read only after the printer
        // check has passed.
        return Caixa_Comprovante_Movimento(c, m, Impressao_Agora());
    });
}

bool Caixa_Imprimir_Fechamento(TDModule& dm, const TSettings& cfg, const TCaixa_Fechamento& f) {
    return imprimir(dm, cfg, [&](const TCaixa_Cabecalho& c) {
        return Caixa_Comprovante_Fechamento(c, f, Impressao_Agora());
    });
}
