/*
 * Builds a sale's upload for the cloud account from the local database, sends it, and applies what
 * the reply asks. Venda_Upload_Campos turns the sale row and its customer (or the shop, when there
 * is none) into form fields. Venda_Upload_Corpo writes the products and card payments as a JSON
 * body assembled by hand. Venda_Upload_Enviar sends both and marks the sale sent only on
 * "Status:OK". It then runs the reply's numbered <SQLn> statements in a single transaction.
 * Venda_Lista_UpLoad wraps that for the screen, putting the reply on the clipboard and in a file,
 * while the Motivo and Recusa functions turn a reply without confirmation into text for the
 * operator.
 */
#include "Venda_Upload_Core.h"

#include "cloud/Fila_Envio_Core.h"
#include "foundation/Database.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Settings.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString data(const QDate& d) {
    // An empty date is day zero of the account's calendar.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("1899-12-30");
}

// numero, inteiro and texto read one column of the current row by its Latin-1 name, as
// FloatToString text, decimal integer text or the plain string.
QString numero(const db::Query& q, const char* coluna) {
    return FloatToString(q.field(QString::fromLatin1(coluna)).asFloat());
}

QString inteiro(const db::Query& q, const char* coluna) {
    return QString::number(q.field(QString::fromLatin1(coluna)).asInteger());
}

QString texto(const db::Query& q, const char* coluna) {
    return q.field(QString::fromLatin1(coluna)).asString();
}

// A value as the inside of a JSON string: quote, backslash and control characters escaped.
QString jsonTexto(const QString& valor) {
    QString r;
    r.reserve(valor.size());
    for (const QChar ch : valor) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"':
            r += QStringLiteral("\\\"");
            break;
        case u'\\':
            r += QStringLiteral("\\\\");
            break;
        case u'\b':
            r += QStringLiteral("\\b");
            break;
        case u'\f':
            r += QStringLiteral("\\f");
            break;
        case u'\n':
            r += QStringLiteral("\\n");
            break;
        case u'\r':
            r += QStringLiteral("\\r");
            break;
        case u'\t':
            r += QStringLiteral("\\t");
            break;
        default:
            if (c < 0x20)
                r += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            else
                r += ch;
        }
    }
    return r;
}

// `"key":"value", ` for every key of an object but its last, `"key":"value" ` for that.
QString linhaChave(const char* chave, const QString& valor, bool ultima = false) {
    // Every value is written as a JSON string, numbers too: linhaChave("prod_id", "7") gives
    // "prod_id":"7", followed by a blank, and with ultima true it ends in "7" and a blank, without
    // the comma.
    return u'"' + QString::fromLatin1(chave) + QStringLiteral("\":\"") + jsonTexto(valor) +
           (ultima ? QStringLiteral("\" ") : QStringLiteral("\", "));
}

// Fields keep the order of the calls, which is the order they are sent in.
void campo(QList<TCampo>& campos, const char* nome, const QString& valor) {
    campos.append({QString::fromLatin1(nome), valor});
}

} // namespace

QList<TCampo> Venda_Upload_Campos(db::Connection& c, const TSettings& cfg, qint32 venda_id,
                                  const QDate& hoje) {
    db::Query q(c);
    q.clearSql();
    q.addSql(QStringLiteral("select tb1.*,"));
    q.addSql(QStringLiteral("(select nome from clientes where id=tb1.cliente_id)as cliente,"));
    q.addSql(QStringLiteral(
        "(select nome from funcionarios where id=tb1.vendedor_id)as vendedor_nome,"));
    q.addSql(QStringLiteral("(select tipo  from pagamentos where id=tb1.plano_id)as plano_tipo,"));
    q.addSql(QStringLiteral("(select plano from pagamentos where id=tb1.plano_id)as plano_nome,"));
    // The sum of the sale's prod_geral. COALESCE gives 0 for a sale with no product rows, where
    // sum would be null.
    q.addSql(QStringLiteral("COALESCE((select sum(prod_geral) from venda_produtos where "
                            "venda_id=tb1.id),0)as total_produto"));
    q.addSql(QStringLiteral("from venda tb1 where (id=:id)"));
    q.bind(QStringLiteral(":id"), venda_id);
    q.open();
    // An empty upload would reach the account as a sale of nothing.
    if (q.eof()) throw Error(QStringLiteral("Venda %1 não encontrada").arg(venda_id));

    const QString venda_cod = texto(q, "venda_cod");
    const QString dia = data(hoje);
    QList<TCampo> campos;
    // The serial and coupon go empty, terminal and shop are fixed at "1", and the sale's own code
    // serves as both the sale number and the DAV. Both DAV and coupon dates are `hoje`, not the
    // sale's stored date.
    campo(campos, "venda_serial", QString());
    campo(campos, "venda_terminal", QStringLiteral("1"));
    campo(campos, "venda_loja", QStringLiteral("1"));
    campo(campos, "venda_cupom", QString());
    campo(campos, "venda_numero_venda", venda_cod);
    campo(campos, "venda_dav", venda_cod);
    campo(campos, "venda_dt_dav", dia);
    campo(campos, "venda_dt_cupom", dia);
    campo(campos, "venda_entreg_id", inteiro(q, "entregador_id"));
    campo(campos, "venda_vend_id", inteiro(q, "vendedor_id"));
    campo(campos, "venda_vend_nome", texto(q, "vendedor_nome"));
    campo(campos, "venda_clie_cpf", texto(q, "cliente_cpf"));
    campo(campos, "venda_venda_obs", texto(q, "venda_obs"));
    campo(campos, "venda_valor_produtos", numero(q, "total_produto"));
    campo(campos, "venda_valor_desconto", numero(q, "venda_desconto"));
    campo(campos, "venda_valor_acrecimo", numero(q, "venda_acrecimo"));
    campo(campos, "venda_valor_total", numero(q, "venda_total"));
    campo(campos, "venda_valor_dinheiro", numero(q, "entrada"));
    campo(campos, "venda_valor_pix", numero(q, "pix"));
    campo(campos, "venda_valor_troco", numero(q, "troco"));
    campo(campos, "venda_valor_cheque", numero(q, "cheque"));
    campo(campos, "venda_valor_cartao", numero(q, "cartao"));
    campo(campos, "venda_valor_ticket", QStringLiteral("0"));
    campo(campos, "venda_valor_prazo", numero(q, "prazo"));
    campo(campos, "venda_valor_devolucao", QStringLiteral("0"));
    campo(campos, "venda_plano_id", inteiro(q, "plano_id"));
    // A null first-installment date becomes 1899-12-30 through data().
    campo(campos, "venda_plano_dt_primeira",
          data(q.field(QStringLiteral("plano_dt_primeira")).asDate()));
    campo(campos, "venda_cancelamento", QStringLiteral("NAO"));
    campo(campos, "comando", QStringLiteral("upload_venda"));
    campo(campos, "emp_simcardnum", QString());
    campo(campos, "usuario_nome", cfg.Usuario_Nome);
    campo(campos, "usuario_email", cfg.Usuario_Email);
    campo(campos, "usuario_senha", cfg.Usuario_Password);

    // The customer is looked up by the sale's cliente_id. When no row matches, for example when
    // the id is 0 or the row has been deleted, the shop's own data fills the customer fields
    // below.
    db::Query cli(c);
    cli.setSql(QStringLiteral("select * from clientes where ID=:ID"));
    cli.bind(QStringLiteral(":ID"), q.field(QStringLiteral("cliente_id")).asInteger());
    cli.open();
    if (!cli.eof()) {
        campo(campos, "cliente_dt_cadastro", dia);
        campo(campos, "cliente_ativo", QStringLiteral("1"));
        campo(campos, "cliente_tipo", texto(cli, "tipo"));
        campo(campos, "cliente_cod", texto(cli, "cod").trimmed());
        campo(campos, "cliente_nome", RemoveAcentos(texto(cli, "nome")));
        campo(campos, "cliente_apelido", RemoveAcentos(texto(cli, "apelido")));
        campo(campos, "cliente_cpf_cnpj", SoNumeros(texto(cli, "cpf_cnpj")));
        campo(campos, "cliente_rg_ie", SoNumeros(texto(cli, "rg_ie")));
        campo(campos, "cliente_endereco", RemoveAcentos(texto(cli, "endereco")));
        campo(campos, "cliente_endereco_obs", RemoveAcentos(texto(cli, "endereco_obs")));
        campo(campos, "cliente_numero", texto(cli, "numero").trimmed());
        campo(campos, "cliente_bairro", RemoveAcentos(texto(cli, "bairro")));
        campo(campos, "cliente_cidade", RemoveAcentos(texto(cli, "cidade")));
        // The state is upper-cased and the e-mail lower-cased before the accents go.
        campo(campos, "cliente_estado", RemoveAcentos(texto(cli, "estado").toUpper()));
        campo(campos, "cliente_fone", texto(cli, "fone").trimmed());
        campo(campos, "cliente_celular", texto(cli, "celular").trimmed());
        campo(campos, "cliente_nascimento", data(cli.field(QStringLiteral("nascimento")).asDate()));
        campo(campos, "cliente_email", RemoveAcentos(texto(cli, "email").toLower()));
        campo(campos, "cliente_grupo", RemoveAcentos(texto(cli, "grupo")));
        campo(campos, "cliente_grupo_id", SoNumeros(texto(cli, "grupo_id")));
        campo(campos, "cliente_cep", SoNumeros(texto(cli, "cep")));
        // The coordinates go through FloatToString, so a null column is sent as that function's
        // text for zero, not as an empty value.
        campo(campos, "cliente_gps_latitude", numero(cli, "gps_latitude").trimmed());
        campo(campos, "cliente_gps_longitude", numero(cli, "gps_longitude").trimmed());
    } else {
        // The account files a sale without a customer under the shop itself.
        const QString cnpj = SoNumeros(cfg.Emp_CNPJ);
        campo(campos, "cliente_dt_cadastro", dia);
        campo(campos, "cliente_ativo", QStringLiteral("1"));
        // Built from the shop's CNPJ digits followed by Emp_ID, so each customerless sale of one
        // shop is given a code from the same two values.
        campo(campos, "cliente_cod", MD5(cnpj + QString::number(cfg.Emp_ID)));
        campo(campos, "cliente_tipo", QStringLiteral("J"));
        campo(campos, "cliente_nome", QStringLiteral("Venda Sem Cliente"));
        campo(campos, "cliente_apelido", QStringLiteral("Venda Sem Cliente"));
        campo(campos, "cliente_cpf_cnpj", cnpj);
        campo(campos, "cliente_rg_ie", cnpj);
        campo(campos, "cliente_endereco", RemoveAcentos(cfg.Emp_Endereco));
        campo(campos, "cliente_endereco_obs", QString());
        campo(campos, "cliente_numero", QString());
        campo(campos, "cliente_bairro", RemoveAcentos(cfg.Emp_Bairro));
        campo(campos, "cliente_cidade", RemoveAcentos(cfg.Emp_Cidade));
        campo(campos, "cliente_estado", RemoveAcentos(cfg.Emp_UF.toUpper()));
        campo(campos, "cliente_fone", cfg.Emp_Fone.trimmed());
        campo(campos, "cliente_celular", cfg.Emp_Fone.trimmed());
        // With no customer there is no birth date, so the day of the upload fills it.
        campo(campos, "cliente_nascimento", dia);
        campo(campos, "cliente_email", QString());
        campo(campos, "cliente_grupo", QString());
        campo(campos, "cliente_grupo_id", QStringLiteral("0"));
        campo(campos, "cliente_cep", QString());
        campo(campos, "cliente_gps_latitude", QString());
        campo(campos, "cliente_gps_longitude", QString());
    }
    return campos;
}

// The body is built as lines joined with CR LF. Every item object, products and cards alike, is
// followed by a comma and closed off by an empty {}.
QString Venda_Upload_Corpo(db::Connection& c, qint32 venda_id, const QString& venda_cod) {
    QStringList linhas;
    linhas << QStringLiteral("{\"produtos\":[");

    db::Query q(c);
    q.clearSql();
    q.addSql(QStringLiteral("select tb1.*,"));
    q.addSql(QStringLiteral("(select plano_id from venda where venda_cod=:venda_cod)as Plano_ID,"));
    q.addSql(
        QStringLiteral("(select cliente_id from venda where venda_cod=:venda_cod)as Cliente_ID"));
    q.addSql(QStringLiteral("from venda_produtos tb1 where venda_id=:venda_id"));
    q.bind(QStringLiteral(":venda_cod"), venda_cod);
    q.bind(QStringLiteral(":venda_id"), venda_id);
    // Only the products whose venda_id matches are listed. The Plano_ID and Cliente_ID subselects
    // look the sale up by venda_cod instead.
    for (q.open(); !q.eof(); q.next()) {
        const double qtd = q.field(QStringLiteral("prod_qtd")).asFloat();
        // The unit price goes with its surcharge.
        const double unitario = q.field(QStringLiteral("prod_venda")).asFloat() +
                                q.field(QStringLiteral("prod_acrec")).asFloat();
        linhas << QStringLiteral("{");
        linhas << linhaChave("prod_id", inteiro(q, "prod_id"));
        // prod_val_venda and prod_unitario both carry the unit price with its surcharge.
        // prod_total is quantity times that price, so 2 units at 10 with a 0.5 surcharge give 21.
        // The discounts go in their own keys and are not taken from it.
        linhas << linhaChave("prod_val_venda", FloatToString(unitario));
        linhas << linhaChave("prod_quant", FloatToString(qtd));
        linhas << linhaChave("prod_unitario", FloatToString(unitario));
        linhas << linhaChave("prod_desc", numero(q, "prod_desc"));
        linhas << linhaChave("prod_desccc", numero(q, "prod_desccc"));
        linhas << linhaChave("prod_acrec", numero(q, "prod_acrec"));
        linhas << linhaChave("prod_total", FloatToString(qtd * unitario), true);
        linhas << QStringLiteral("},");
    }
    // The empty object keeps the comma after the last item valid.
    linhas << QStringLiteral("{}],");
    // The card payments follow the products in the same object, one object per venda_cartao row of
    // the sale.
    linhas << QStringLiteral("\"venda_cartao\":[");

    db::Query k(c);
    k.setSql(QStringLiteral("select * from venda_cartao where venda_id=:venda_id"));
    k.bind(QStringLiteral(":venda_id"), venda_id);
    for (k.open(); !k.eof(); k.next()) {
        linhas << QStringLiteral("{");
        linhas << linhaChave("cartao_cliente", RemoveAcentos(texto(k, "cliente")));
        linhas << linhaChave("cartao_operadora", RemoveAcentos(texto(k, "operadora")));
        linhas << linhaChave("cartao_forma", RemoveAcentos(texto(k, "forma")));
        linhas << linhaChave("cartao_valor", numero(k, "valor"));
        linhas << linhaChave("cartao_parcelas", inteiro(k, "parcelas"), true);
        linhas << QStringLiteral("},");
    }
    linhas << QStringLiteral("{}]}");

    // RemoveAcentos runs over the whole body, card fields already stripped included, and one last
    // CR LF ends it.
    return RemoveAcentos(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// A folder without a trailing slash or backslash is given one. An empty folder leaves a bare file
// name.
QString Venda_Upload_Arquivo(const QString& pasta, const QTime& agora) {
    QString dir = pasta;
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\')) dir += u'/';
    // Hours and seconds, as the reply files have always been named.
    return dir + QStringLiteral("Venda_Lista_UpLoad_API_WEB") +
           agora.toString(QStringLiteral("HHss")) + QStringLiteral(".html");
}

// Looks for SQL1 to SQL100, each by its first occurrence. A missing number is skipped, and the
// list keeps the order of n, not the order in the text.
QList<TUpload_Comando> Venda_Upload_Comandos(const QString& resposta) {
    QList<TUpload_Comando> comandos;
    for (int n = 1; n <= 100; ++n) {
        const QString abre = QStringLiteral("<SQL%1>").arg(n);
        const qsizetype pos = resposta.indexOf(abre);
        if (pos < 0) continue;
        // Seven characters on from the tag's "<": past the tag and the blank the account
        // puts after it for n up to 9, right after the tag from 10 on (<SQL100> is longer).
        const qsizetype inicio = pos + std::max<qsizetype>(7, abre.size());
        // With <SQL3> at position 10 the statement starts at 17, one past the blank. With <SQL10>
        // it starts at pos+7 and with <SQL100> at pos+8. The closing tag is searched from the
        // start of the text. If it is missing or comes before the start, sql stays empty, and
        // Venda_Upload_Enviar refuses such a command.
        const qsizetype fim = resposta.indexOf(QStringLiteral("</SQL%1>").arg(n));
        TUpload_Comando cmd;
        cmd.n = n;
        if (fim >= inicio) cmd.sql = resposta.mid(inicio, fim - inicio);
        comandos.append(cmd);
    }
    return comandos;
}

TUpload_Resultado Venda_Upload_Enviar(db::Connection& c, const TSettings& cfg,
                                      const QString& WebAPI_URL, qint32 venda_id,
                                      const std::function<void(const QString&)>& Recebida,
                                      const std::atomic<bool>* interromper) {
    TChamada chamada;
    chamada.comando = QStringLiteral("upload_venda");
    chamada.put = true;
    chamada.interromper = interromper;
    // The fields carry today's date, and the sale's code is read back from them for the body's
    // product query.
    chamada.campos = Venda_Upload_Campos(c, cfg, venda_id, QDate::currentDate());
    QString venda_cod;
    for (const TCampo& f : chamada.campos)
        if (f.nome == u"venda_numero_venda") venda_cod = f.valor;
    // The body goes as UTF-8 bytes of a PUT request, which `interromper` can stop.
    chamada.corpo = Venda_Upload_Corpo(c, venda_id, venda_cod).toUtf8();

    // A failure is kept with the sale, for the sales list; keeping it must not hide it.
    auto guardar = [&](const QString& erro) {
        try {
            Fila_Envio_Falhou(c, venda_id, erro, QDateTime::currentDateTime());
        } catch (const Error&) {
        }
    };
    TResposta resposta;
    try {
        // Only a WebAPIError is kept with the sale before it is rethrown. Errors from building the
        // fields or the body propagate without a record.
        resposta = WebAPI_Enviar(cfg, WebAPI_URL, chamada);
    } catch (const WebAPIError& e) {
        guardar(Fila_Envio_Motivo(e));
        throw;
    }

    TUpload_Resultado r;
    r.Resposta = resposta.texto;
    // Recebida sees every reply, refused ones included, before the status is checked.
    if (Recebida) Recebida(r.Resposta);

    // The confirmation may be anywhere in the reply and must match case exactly.
    if (!r.Resposta.contains(QStringLiteral("Status:OK"))) {
        guardar(Venda_Upload_Motivo(r));
        return r;
    }

    // The sale is marked sent (status 1) before the reply's statements run. A refused or empty
    // statement therefore leaves it sent, with Enviada true.
    db::Query q(c);
    q.setSql(QStringLiteral("update venda set venda_status=:venda_status where id=:id"));
    q.bind(QStringLiteral(":venda_status"), 1);
    q.bind(QStringLiteral(":id"), venda_id);
    q.exec();
    r.Enviada = true;
    try {
        Fila_Envio_Aceita(c, venda_id);
    } catch (const Error&) {
        // A failure row left behind is not shown for a sale that is sent.
    }

    // The reply's statements run all or none, and only as changes to rows: a reply that
    // reaches the terminal can never reshape or empty its database by other means.
    const QList<TUpload_Comando> comandos = Venda_Upload_Comandos(r.Resposta);
    if (comandos.isEmpty()) return r;
    // Leaving without commit, whether through the refusal's return or a throw, undoes the
    // statements already run in this transaction.
    db::Transaction transacao(c);
    for (const TUpload_Comando& cmd : comandos) {
        // An empty statement ends the call with a DbError, after the sale is already marked sent.
        if (cmd.sql.trimmed().isEmpty())
            throw DbError(QStringLiteral("SQL%1: comando vazio na resposta").arg(cmd.n));
        try {
            c.execChanges(cmd.sql);
        } catch (const DbRefused& e) {
            r.Recusa = QStringLiteral("SQL%1 recusado: só INSERT, UPDATE e DELETE são aceitos; "
                                      "nenhum comando da resposta foi executado. %2")
                           .arg(cmd.n)
                           .arg(e.message());
            Venda_Upload_Registrar(r);
            return r; // rolled back
        }
    }
    transacao.commit();
    return r;
}

TUpload_Resultado Venda_Lista_UpLoad(
    db::Connection& c, const TSettings& cfg, const QString& WebAPI_URL, const QString& pasta,
    qint32 venda_id,
    const std::function<void(const QString& arquivo, const QString& resposta)>& Mostrar) {
    // The file name is fixed from the time before the request goes, not when the reply arrives.
    const QString arquivo = Venda_Upload_Arquivo(pasta, QTime::currentTime());
    QString escrito;
    TUpload_Resultado r;
    try {
        r = Venda_Upload_Enviar(c, cfg, WebAPI_URL, venda_id, [&](const QString& resposta) {
            Platform::setClipboardText(resposta);
            // The sale's fate is decided by the reply, not by the disk: a reply file that
            // cannot be written must not leave an accepted sale unmarked (it would be sent
            // again).
            QFile f(arquivo);
            // escrito stays empty when opening, writing or flushing fails, so Mostrar is then
            // given an empty file name with the reply.
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                f.write(Platform::toSystem8bit(resposta)) >= 0 && f.flush())
                escrito = arquivo;
            f.close();
            if (Mostrar) Mostrar(escrito, resposta);
        });
    } catch (const WebAPIError& e) {
        // On a request failure the function does not return normally.
        WebAPI_Falha_Mensagem(e); // throws Abort
    }
    r.Arquivo = escrito;
    // A refusal of the reply's statements replaces the reply on the clipboard.
    if (!r.Recusa.isEmpty())
        Platform::setClipboardText(WebAPI_Diagnostico(WebAPIError(r.Recusa, r.Resposta)));
    return r;
}

// Empty for a sent sale. Otherwise the first matching case wins: a Status:ERRO reason, a web page,
// an empty reply, or a reply without Status:OK.
QString Venda_Upload_Motivo(const TUpload_Resultado& r) {
    if (r.Enviada) return {};
    const QString& t = r.Resposta;
    QString motivo;
    if (const qsizetype i = t.indexOf(QStringLiteral("Status:ERRO")); i >= 0) {
        // The account's own reason, without markup, on one line.
        QString texto = t.mid(i + 11);
        texto.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        texto = texto.simplified().left(200);
        motivo = texto.isEmpty() ? QStringLiteral("a conta respondeu Status:ERRO")
                                 : QStringLiteral("a conta respondeu \"%1\"").arg(texto);
    } else if (t.contains(QStringLiteral("<html"), Qt::CaseInsensitive) ||
               t.contains(QStringLiteral("<!DOCTYPE"), Qt::CaseInsensitive)) {
        motivo = QStringLiteral("a conta respondeu com uma página da web em vez da confirmação");
    } else if (t.trimmed().isEmpty()) {
        motivo = QStringLiteral("a resposta da conta veio vazia");
    } else {
        motivo = QStringLiteral("a resposta da conta não trouxe a confirmação (Status:OK)");
    }
    return motivo;
}

// Empty for a sent sale. Otherwise the reason is placed inside the operator's message about
// sending the sale again.
QString Venda_Upload_Recusa(const TUpload_Resultado& r) {
    if (r.Enviada) return {};
    return QStringLiteral(
               "A venda não foi aceita pela conta na nuvem: %1. Ela está gravada neste "
               "terminal e continua entre as vendas a enviar: envie-a de novo pela lista "
               "de vendas (F12, depois F8) e, se a recusa se repetir, chame o suporte.")
        .arg(Venda_Upload_Motivo(r));
}

void Venda_Upload_Log(const QString& origem, const QString& texto) {
    // The name is appended directly to appDataDir()'s text, and each call adds one timestamped
    // line in the system 8-bit encoding, ended by CR LF.
    const QString arquivo = Platform::appDataDir() + QStringLiteral("LogError.txt");
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    // A log that cannot be opened is passed over without a report.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(Platform::toSystem8bit(
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' +
            origem + QStringLiteral(": ") + texto + QStringLiteral("\r\n")));
}

// Writes the refusal of the reply's statements to the error log under the name of the command.
void Venda_Upload_Registrar(const TUpload_Resultado& r) {
    Venda_Upload_Log(QStringLiteral("upload_venda"), r.Recusa);
}
