/*
 * Fetches print layouts from the web API and turns them into local prints. Each Imprime_ function
 * reads print profile 001, sends one named command with the user's e-mail and password, and
 * collects the "linha" text of every element under a response key. It writes those lines plus a
 * footer into PreImpressao.txt in the system folder and, depending on the function and its flags,
 * sends that file to the profile's port. Impressao_Web_Rodape builds the footer from the profile's
 * message and line feed. The last two functions only build the portal address of an order report
 * and the daily key it carries.
 */
#include "Impressao_Web.h"

#include "cloud/JsonLeitor.h"
#include "cloud/WebAPI.h"
#include "foundation/Database.h"
#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Settings.h"
#include "platform/Hosts.h"
#include "printing/Impressao_Canais.h"
#include "printing/Impressao_Perfil.h"
#include "printing/Impressao_Texto.h"

#include <QFile>
#include <QSaveFile>

namespace {

// The request and the lines under `chave`; any failure is reported and ends the action.
QStringList pedir_linhas(const TImpressao_Web& w, TChamada chamada, const QString& chave) {
    // texto is declared outside the try so that, when the thrown error carries no response body,
    // the body already received is attached to the reported failure instead.
    QString texto;
    try {
        const TResposta r = WebAPI_Enviar(w.cfg, w.WebAPI_URL, chamada);
        texto = r.texto;
        const JsonDocumento doc(texto);
        const JsonValor linhas = doc.raiz().array(chave);
        // Each array element gives its "linha" field, in order; an empty array gives no lines and
        // so a file holding only the footer.
        QStringList saida;
        for (int i = 0; i < linhas.tamanho(); ++i)
            saida << linhas[i].texto(QStringLiteral("linha"));
        return saida;
    } catch (const WebAPIError& e) {
        WebAPI_Falha_Completa(
            WebAPIError(e.message(), e.resposta().isEmpty() ? texto : e.resposta()));
    }
}

// The lines with the footer into the preview file, UTF-8 with a byte-order mark.
QString gravar(const TImpressao_Web& w, const QStringList& linhas, const TPerfil_Impressao& p) {
    // The footer goes in with no slogan, using the profile's message and line feed.
    const QStringList todas =
        linhas + Impressao_Web_Rodape(p.impress_Mensagem, QString(), p.impress_Salto);
    // The folder and file name are joined with no separator, so Sistema_DirName must already end
    // with one.
    const QString arquivo = w.Sistema_DirName + QStringLiteral("PreImpressao.txt");
    // QSaveFile writes to a temporary file and replaces the preview only on commit, so a failed
    // write leaves the previous PreImpressao.txt as it was.
    QSaveFile f(arquivo);
    // The byte-order mark is what makes Txt_Ler read this file back as UTF-8 rather than in the
    // system code page.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& l : todas)
        bytes += l.toUtf8() + "\r\n";
    // A failed open, a short write or a failed commit all raise FileError naming the file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw FileError(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    return arquivo;
}

// Builds the send order from the profile, with its port resolved against the company folder, and
// prints the given file together with the terminal's QR text.
void enviar(const TImpressao_Web& w, const TPerfil_Impressao& p, const QString& arquivo) {
    TEnvio_Impressao e = Envio_Perfil(p, Porta_Resolver(p.impress_porta, w.Pasta_Empresa), arquivo);
    e.Visualizar = false; // the account's prints go straight to the printer
    e.QRCode = Impressao_Texto_QR(w.cfg);
    Impressao_Enviar(e);
}

// Packs a command name and its fields into one request; every caller also repeats the command as
// the "comando" field.
TChamada chamada(const QString& comando, const QList<TCampo>& campos) {
    TChamada c;
    c.comando = comando;
    c.campos = campos;
    return c;
}

} // namespace

// The first message piece is kept even when empty, the next two are trimmed and dropped when
// blank, and text past character 120 is lost; e.g. a 95-character message gives characters 0–39,
// 40–79 and 80–94.
QStringList Impressao_Web_Rodape(const QString& mensagem, const QString& slogan, int salto) {
    QStringList r;
    r << Txt_Traco(40) << QString() << mensagem.mid(0, 40);
    for (int inicio : {40, 80}) {
        const QString fatia = mensagem.mid(inicio, 40).trimmed();
        if (!fatia.isEmpty()) r << fatia;
    }
    r << QString();
    if (!slogan.trimmed().isEmpty()) r << Txt_Centro(slogan, 40) << QString();
    r << Txt_Traco(40) << Txt_Brancos(10) + Txt_Site_Fornecedor();
    // Adds salto + 1 single-blank lines: salto -1 adds none, salto 2 adds three.
    for (int i = 0; i < salto + 1; ++i)
        r << QStringLiteral(" ");
    return r;
}

// The receipt lines come under "cupom". The preview file is written whether or not it prints;
// printing needs both Imprimir and the operator's yes. It returns true whenever it returns.
bool Imprime_Cupom_NaoFiscal_WEB(const TImpressao_Web& w, qint32 Venda_ID, bool Imprimir) {
    const TPerfil_Impressao p = Perfil_Ler(w.Sistema_DirName, QStringLiteral("001"));
    const QStringList linhas = pedir_linhas(
        w,
        chamada(QStringLiteral("venda_cupom"),
                {{QStringLiteral("comando"), QStringLiteral("venda_cupom")},
                 {QStringLiteral("venda_id"), QString::number(Venda_ID)},
                 {QStringLiteral("usuario_email"), w.cfg.Usuario_Email},
                 {QStringLiteral("usuario_senha"), w.cfg.Usuario_Password},
                 {QStringLiteral("cupom_modelo"), QString::number(w.cfg.conf_cupom_modelo)}}),
        QStringLiteral("cupom"));
    const QString arquivo = gravar(w, linhas, p);
    if (Imprimir && MessageBox::Confirm(QString::fromUtf8("Deseja Imprimir o Cupom Não Fiscal?")))
        enviar(w, p, arquivo);
    return true;
}

// Lists one courier's deliveries over the whole given day, bounded by the start and end from
// WebAPI_Periodo_Dia, and prints without asking when Imprimir is set.
bool Imprime_Lista_Entrega_WEB(const TImpressao_Web& w, qint32 entregador_ID, bool Imprimir,
                               const QDate& dia) {
    const TPerfil_Impressao p = Perfil_Ler(w.Sistema_DirName, QStringLiteral("001"));
    const QStringList linhas = pedir_linhas(
        w,
        chamada(QStringLiteral("lista_entrega"),
                {{QStringLiteral("comando"), QStringLiteral("lista_entrega")},
                 {QStringLiteral("entregador_id"), QString::number(entregador_ID)},
                 {QStringLiteral("usuario_email"), w.cfg.Usuario_Email},
                 {QStringLiteral("usuario_senha"), w.cfg.Usuario_Password},
                 {QStringLiteral("venda_busca_data1"), WebAPI_Periodo_Dia(dia).inicio},
                 {QStringLiteral("venda_busca_data2"), WebAPI_Periodo_Dia(dia).fim}}),
        QStringLiteral("retorno"));
    const QString arquivo = gravar(w, linhas, p);
    if (Imprimir) enviar(w, p, arquivo);
    return true;
}

// Requests the signed-in employee's sales summary for one day; once the file is written it always
// goes to the printer.
bool Imprime_Relatorio_GerencialWEB(const TImpressao_Web& w, const QDate& dia) {
    // Profile 001, as every print the account lays out.
    const TPerfil_Impressao p = Perfil_Ler(w.Sistema_DirName, QStringLiteral("001"));
    const QStringList linhas = pedir_linhas(
        w,
        chamada(QStringLiteral("rel_gerencial"),
                {{QStringLiteral("comando"), QStringLiteral("rel_gerencial")},
                 {QStringLiteral("usuario_email"), w.cfg.Usuario_Email},
                 {QStringLiteral("usuario_senha"), w.cfg.Usuario_Password},
                 {QStringLiteral("funcionario_id"), QString::number(w.cfg.Funcionario_ID)},
                 {QStringLiteral("rel_data1"), WebAPI_Periodo_Dia(dia).inicio},
                 {QStringLiteral("rel_data2"), WebAPI_Periodo_Dia(dia).fim}}),
        QStringLiteral("retorno"));
    enviar(w, p, gravar(w, linhas, p));
    return true;
}

QString Pedido001_Key(qint32 Emp_ID, const QDate& hoje) {
    // MD5 of the company id followed by the day as yyyy-MM-dd, lowercased and hashed again;
    // company 7 hashes "7" joined to the date text, so the key differs per company and per day.
    const QString interno =
        MD5(QString::number(Emp_ID) + hoje.toString(QStringLiteral("yyyy-MM-dd"))).toLower();
    return MD5(interno).toLower();
}

// Only venda_cod is read from the sale row; a sale that is not found leaves documento empty but
// still yields an address.
QString Imprime_Cupom_Pedido001_Endereco(db::Connection& c, qint32 Emp_ID, qint32 Venda_ID,
                                         const QDate& hoje) {
    db::Query q(c);
    q.clearSql();
    q.addSql(QStringLiteral("select tb1.*,"));
    q.addSql(QStringLiteral("(select nome from clientes where id=tb1.cliente_id)as Cliente_Nome,"));
    q.addSql(QStringLiteral(
        "(select endereco from clientes where id=tb1.cliente_id)as Cliente_Endereco"));
    q.addSql(QStringLiteral("from venda tb1 where (id=:id) "));
    q.bind(QStringLiteral(":id"), Venda_ID);
    q.open();
    const QString documento = q.eof() ? QString() : q.field(QStringLiteral("venda_cod")).asString();
    // The portal's access value for the company's reports.
    const QString relkey = QStringLiteral("rK7") + QString::number(Emp_ID) +
                           QStringLiteral("b4Lc9Qe2Xw8Z");
    // The key is built from the hoje the caller passes, not from the clock.
    return Hosts::Portal() + QStringLiteral("/app/impressao/?relatorio=vendas_pedido001&id=") +
           QString::number(Venda_ID) + QStringLiteral("&buttonvisible=1&documento=") +
           documento + QStringLiteral("&relkey=") + relkey + QStringLiteral("&key=") +
           Pedido001_Key(Emp_ID, hoje);
}
