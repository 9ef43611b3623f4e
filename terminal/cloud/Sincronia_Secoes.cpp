/*
 * Writes the catalogue reply's arrays into the local database: products, customers, sellers,
 * cities, routes, payment plans, card operators and messages, in that order. Sincronia_Secoes
 * builds one Contexto that every section shares, sets the connection up for a new database (one
 * transaction, no journal) or an existing one (a WAL checkpoint size), and then calls each Secao_
 * function in turn. Each section takes its array with TSincronia_Resposta::lista, prepares its
 * statements with Comando and looks up their parameter indexes once, then hands percorrer a
 * callback that fills the Pedaco's lote with one or more rows per element. Text columns go in as
 * the reply's own UTF-8 bytes whenever the column's rule would leave them unchanged, and through
 * QString otherwise.
 */
#include "Sincronia_Secoes.h"

#include "cloud/Sincronia_Gravacao.h"
#include "foundation/QueloUtil_Unit.h"

#include <string>
#include <unordered_set>

namespace Sincronia_SQL {

// INSERT OR REPLACE, so a product id already stored is overwritten. Secao_Produtos looks up each
// placeholder by name, so a placeholder renamed here must be renamed there too.
const QString Produtos = QStringLiteral(
    "INSERT OR REPLACE INTO produtos (id, ativo, dt_cadastro, grupo_id, grupo, produto, tamanho, "
    "marca, cbarra, custo, lucro, venda, desconto, promocao, promocao_min, dt_promocao, medida, "
    "estoque)\n"
    "VALUES (:id, :ativo, :dt_cadastro, :grupo_id, :grupo,  :produto, :tamanho, :marca, :cbarra, "
    ":custo, :lucro, :venda, :desconto, :promocao, :promocao_min, :dt_promocao, :medida, "
    ":estoque)");
// Used instead of the insert for an element whose ativo is zero or less, so the id is removed and
// not written.
const QString Produtos_Inativo = QStringLiteral("DELETE FROM produtos WHERE (id=:id)");
// Run once, after every product element has been written, for any stored row that is still
// inactive.
const QString Produtos_Excluir = QStringLiteral("DELETE FROM produtos WHERE (ativo<=0)");

// Queued before a customer's insert, so a stored row with the same digits of document is removed
// whatever its id.
const QString Clientes_Documento =
    QStringLiteral("delete from clientes where (cpf_cnpj=:cpf_cnpj)");
const QString Clientes = QStringLiteral(
    "INSERT OR REPLACE INTO clientes (id, cod, ativo, tipo, nome, apelido, cpf_cnpj, endereco, "
    "endereco_obs, gps_latitude, gps_longitude, \n"
    "numero, bairro, cidade, estado, fone, celular, grupo, grupo_id, cep, dt_ultatend, ultatend, "
    "atend_tipo, cred_limite, cred_restante, credito)\n"
    "values (:id, :cod, :ativo, :tipo, :nome, :apelido, :cpf_cnpj, :endereco, :endereco_obs, "
    ":gps_latitude, :gps_longitude, \n"
    ":numero, :bairro, :cidade, :estado, :fone, :celular, :grupo, :grupo_id, :cep, :dt_ultatend, "
    ":ultatend, :atend_tipo, :cred_limite, :cred_restante, :credito)");
// Used instead of the insert for an inactive customer, as for the products.
const QString Clientes_Inativo = QStringLiteral("DELETE FROM clientes WHERE (id=:id)");
// The closing delete of Secao_Clientes, run after all the customer elements.
const QString Clientes_Excluir = QStringLiteral("DELETE FROM clientes WHERE (ativo<=0)");

// Handed to percorrer, which runs it with the rows, so the table holds only the sellers of this
// reply.
const QString Vendedores_Excluir = QStringLiteral("DELETE FROM funcionarios");
const QString Vendedores = QStringLiteral(
    "INSERT OR REPLACE INTO funcionarios (id, nome, ativo) VALUES (:id, :nome, :ativo)");

// No table-wide delete goes with the cities: a city missing from the reply stays in the table.
const QString Cidades =
    QStringLiteral("INSERT OR REPLACE INTO cidades (id, uf, cidade) VALUES (:id, :uf, :cidade)");

const QString Rotas_Excluir = QStringLiteral("DELETE FROM rotas");
// A plain INSERT, not OR REPLACE. The rows go into a table that Rotas_Excluir empties in the same
// percorrer call.
const QString Rotas = QStringLiteral("INSERT INTO rotas (id, rota) VALUES (:id, :rota)");

// Empties the payment plans; percorrer runs it with the plan rows.
const QString Planos_Excluir = QStringLiteral("DELETE FROM pagamentos");
const QString Planos = QStringLiteral(
    "INSERT OR REPLACE INTO pagamentos (id, ativo, plano, tipo, entrada, carencia, alt_carencia, "
    "parcelas, periodicidade, acrecimo)\n"
    "values (:id, :ativo, :plano, :tipo, :entrada, :carencia, :alt_carencia, :parcelas, "
    ":periodicidade, :acrecimo)");

// Empties the card operators; percorrer runs it with their rows.
const QString Cartoes_Excluir = QStringLiteral("DELETE FROM cartoes");
const QString Cartoes =
    QStringLiteral("INSERT OR REPLACE INTO cartoes (id, ativo, operadora, credito, debito)\n"
                   "values (:id, :ativo, :operadora, :credito, :debito)");

const QString Mensagens_Excluir = QStringLiteral("DELETE FROM mensagens");
// dt_visualiza is written as NULL for every message, whatever the reply holds for it.
const QString Mensagens = QStringLiteral(
    "INSERT OR REPLACE INTO mensagens (id, tipo, dt_update, dt_visualiza, msg, user_id, "
    "user_name, destinatario, destinatario_id) \n"
    "VALUES (:id, :tipo, :dt_update, NULL , :msg, :user_id, :user_name, :destinatario, "
    ":destinatario_id)");

} // namespace Sincronia_SQL

namespace SQL = Sincronia_SQL;
using namespace sincronia_gravacao;

namespace {

// The value stored for a product whose dt_promocao is empty, or whose text reads as empty.
const QString DATA_PADRAO = QStringLiteral("1982-03-15 00:00:00");

// A text for a row: the reply's own bytes when the column's rule leaves them as they
// are (most of a catalogue), else a text of its own.
struct Texto {
    // A view of bytes held by the element it was read from, so a Texto is written into its row
    // inside the same callback.
    std::string_view bruto;
    // Chooses which member em writes. A default Texto writes proprio, which is then an empty
    // QString.
    bool usaBruto = false;
    QString proprio;

    // Writes column i of row l: Linha::utf8 for the reply's bytes, Linha::texto for a QString.
    void em(Lote::Linha& l, int i) const {
        if (usaBruto)
            l.utf8(i, bruto);
        else
            l.texto(i, proprio);
    }
};

// Wraps the element's own bytes, to be written with Linha::utf8.
Texto deBytes(std::string_view v) {
    Texto t;
    t.bruto = v;
    t.usaBruto = true;
    return t;
}

// Wraps a converted or defaulted text, to be written with Linha::texto.
Texto deTexto(QString s) {
    Texto t;
    t.proprio = std::move(s);
    return t;
}

// No blank of any kind at either end (bytes of other characters than ASCII might be one).
bool semBrancoNasPontas(std::string_view v) {
    // Printable ASCII other than space. Any byte at or above 0x80 counts as not firm, because a
    // character outside ASCII might be a blank that trimmed() would remove. So "ab" passes, while
    // " ab" and "ab\t" fail.
    auto firme = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x80;
    };
    // An empty view passes: there is nothing to trim.
    return v.empty() || (firme(v.front()) && firme(v.back()));
}

// A required text, cut to `n` characters (Copy n) and trimmed when asked. A text of at
// most n bytes has at most n characters.
Texto exigido(const JsonValor& e, const QString& chave, int n = -1, bool aparar = false) {
    // Fast path: a string no longer than n bytes, with nothing to trim at either end, is kept as
    // it is. A non-string value, or one that fails either check, goes through QString.
    std::string_view v;
    if (e.textoUtf8(chave, v) && (n < 0 || v.size() <= size_t(n)) &&
        (!aparar || semBrancoNasPontas(v)))
        return deBytes(v);
    QString t = e.texto(chave);
    // The text is cut before it is trimmed. With n = 3, "  abc" becomes "  a" and then "a". With n
    // = 2, "Ça" is 3 bytes and misses the fast path, but left(2) keeps both characters.
    if (n >= 0) t = t.left(n);
    if (aparar) t = t.trimmed();
    return deTexto(std::move(t));
}

Texto comPadrao(const JsonValor& e, const QString& chave, const QString& padrao) {
    // Any string, even an empty one, is kept as its bytes. Only a value that is not a string
    // reaches e.texto with the default.
    std::string_view v;
    if (e.textoUtf8(chave, v)) return deBytes(v);
    return deTexto(e.texto(chave, padrao));
}

bool dataHoraPronta(std::string_view s) {
    // True when every byte in [de, ate) is an ASCII digit.
    auto d = [&](int de, int ate) {
        for (int i = de; i < ate; ++i)
            if (s[size_t(i)] < '0' || s[size_t(i)] > '9') return false;
        return true;
    };
    // The decimal value of [de, ate). It runs only after d has accepted those bytes.
    auto n = [&](int de, int ate) {
        int r = 0;
        for (int i = de; i < ate; ++i)
            r = r * 10 + (s[size_t(i)] - '0');
        return r;
    };
    // The size test comes first, so every index below stays within the 19 bytes. A 30th of
    // February passes the digit and separator checks but fails QDate::isValid.
    return s.size() == 19 && d(0, 4) && s[4] == '-' && d(5, 7) && s[7] == '-' && d(8, 10) &&
           s[10] == ' ' && d(11, 13) && s[13] == ':' && d(14, 16) && s[16] == ':' && d(17, 19) &&
           QDate::isValid(n(0, 4), n(5, 7), n(8, 10)) &&
           QTime::isValid(n(11, 13), n(14, 16), n(17, 19));
}

// A required date-time of the reply, in the storage form.
Texto dataHora(const JsonValor& e, const QString& chave) {
    std::string_view v;
    // A string already in "YYYY-MM-DD HH:MM:SS" form with a real date and time is stored as it
    // came. Anything else goes through Sincronia_DataHora.
    if (e.textoUtf8(chave, v) && dataHoraPronta(v)) return deBytes(v);
    return deTexto(Sincronia_DataHora(e.texto(chave)));
}

// The element's id, as the screen shows it: its text, "0" without one.
void titulo(const JsonValor& e, Pedaco& p) {
    // A string id is given to titulos as its bytes. Otherwise its text is given, with "0" as the
    // default.
    std::string_view v;
    if (e.textoUtf8(QStringLiteral("id"), v))
        p.titulos.por(v);
    else
        p.titulos.por(e.texto(QStringLiteral("id"), QStringLiteral("0")));
}

// Only the ASCII digits of a required text, as SoNumeros keeps them; read from the
// reply's own bytes when it is a string (the bytes of other characters are never digits).
std::string soNumeros(const JsonValor& e, const QString& chave) {
    // For a string, every byte that is not an ASCII digit is dropped, so "123.456.789-09" gives
    // "12345678909". A non-string value goes through SoNumeros.
    std::string_view v;
    std::string r;
    if (!e.textoUtf8(chave, v)) return SoNumeros(e.texto(chave)).toStdString();
    for (const char c : v)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

// The reply's own bytes of a string that is ASCII alone: false for another value or a
// string with other characters, which then go through QString's rules.
bool ascii(const JsonValor& e, const QString& chave, std::string_view& v) {
    // When it returns false, v may still have been set by textoUtf8. Callers then ignore v.
    if (!e.textoUtf8(chave, v)) return false;
    for (const char c : v)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A required text trimmed (when asked) and cut to `n` characters (n < 0: whole), in
// capitals: QString's trimmed(), left() and toUpper(), done on the bytes of an ASCII one.
std::string maiusculas(const JsonValor& e, const QString& chave, bool aparar, int n = -1) {
    std::string_view v;
    // A string with any byte at or above 0x80, or a value that is not a string, takes QString's
    // trimmed, left and toUpper.
    if (!ascii(e, chave, v)) {
        QString t = e.texto(chave);
        if (aparar) t = t.trimmed();
        if (n >= 0) t = t.left(n);
        return t.toUpper().toStdString();
    }
    // Space and \t through \r: the ASCII characters that QString::trimmed removes.
    auto branco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // Here trimming comes before cutting, the reverse of exigido. With aparar and n = 2, " sp "
    // gives "SP".
    if (aparar) {
        while (!v.empty() && branco(v.front()))
            v.remove_prefix(1);
        while (!v.empty() && branco(v.back()))
            v.remove_suffix(1);
    }
    if (n >= 0 && v.size() > size_t(n)) v = v.substr(0, size_t(n));
    std::string r(v);
    // Only a to z change, so the result for an ASCII string matches toUpper.
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

// StringToInteger of a required text.
qint32 inteiroDeTexto(const JsonValor& e, const QString& chave) {
    std::string_view v;
    // The string_view overload of StringToInteger for ASCII strings; the QString one for
    // everything else.
    return ascii(e, chave, v) ? StringToInteger(v) : StringToInteger(e.texto(chave));
}

// A table-wide delete, on the main query object, committed on its own.
void excluir(Contexto& x, const QString& sql) {
    // Set before exec, so it names this statement when exec throws.
    x.passo.Ultimo_SQL = sql;
    // ritmo is released on both paths, and the exception goes on to the caller.
    x.ritmo.esperar();
    try {
        x.conexao.exec(sql);
    } catch (...) {
        x.ritmo.liberado();
        throw;
    }
    x.ritmo.liberado();
}

QString contagem(const char* prefixo, int n) {
    // For example, contagem("Cidade  [", 42) gives "Cidade  [42]".
    return QString::fromUtf8(prefixo) + QString::number(n) + QLatin1Char(']');
}

void Secao_Produtos(Contexto& x) {
    const TSincronia_Resposta& r = x.resposta;
    db::Connection& c = x.conexao;
    ISincronia_Tela& tela = x.tela;
    TSincronia_Passo& passo = x.passo;
    tela.Update_Title(QStringLiteral("Produtos"), QStringLiteral("Iniciando Produtos"));
    // lista throws WebAPIError before any statement is prepared when the reply has no "produtos"
    // array.
    const auto lista = r.lista(QStringLiteral("produtos"));
    Comando inativo(c, SQL::Produtos_Inativo);
    // Parameter indexes are resolved once here, not per element inside the callback.
    const int INATIVO = inativo[":id"];
    // Set before the insert is prepared, so a failure to prepare it reports this statement.
    passo.Ultimo_SQL = SQL::Produtos;
    Comando ins(c, SQL::Produtos);
    const int ID = ins[":id"], ATIVO = ins[":ativo"], DT_CADASTRO = ins[":dt_cadastro"],
              GRUPO_ID = ins[":grupo_id"], GRUPO = ins[":grupo"], PRODUTO = ins[":produto"],
              TAMANHO = ins[":tamanho"], MARCA = ins[":marca"], CBARRA = ins[":cbarra"],
              CUSTO = ins[":custo"], LUCRO = ins[":lucro"], VENDA = ins[":venda"],
              DESCONTO = ins[":desconto"], PROMOCAO = ins[":promocao"],
              PROMOCAO_MIN = ins[":promocao_min"], DT_PROMOCAO = ins[":dt_promocao"],
              MEDIDA = ins[":medida"], ESTOQUE = ins[":estoque"];
    tela.Update_Title(QStringLiteral("Inserindo Produtos..."),
                      contagem("Produtos            [", lista.tamanho()));

    // Products are the only section that passes true to percorrer. The callback runs once per
    // element and adds its rows to p.lote.
    percorrer(x, lista, true, [&](const JsonValor& e, Pedaco& p) {
        // p.linha records how far the callback got within an element. Keep the assignments in step
        // with the reads when adding or moving one.
        int& L = p.linha;
        L = 1;
        // The id is read twice: as a number for the screen's count (p.numeros), and as an integer
        // for the row.
        const double rotulo = e.numero(QStringLiteral("id"), 0);
        L = 2;
        p.prefixo = "Inserindo Produtos...[";
        p.numeros.push_back(rotulo);
        L = 3;
        L = 4;
        const qint32 id = e.inteiro(QStringLiteral("id"), 0);
        L = 5;
        const qint32 ativo = e.inteiro(QStringLiteral("ativo"), 1);
        L = 6;
        const Texto dt_cadastro = dataHora(e, QStringLiteral("dt_cadastro"));
        L = 7;
        const qint32 grupo_id = e.inteiro(QStringLiteral("grupo_id"), 0);
        const Texto grupo = exigido(e, QStringLiteral("grupo"), 100);
        L = 8;
        const Texto produto = exigido(e, QStringLiteral("produto"), 100);
        L = 9;
        // A string tamanho or marca is kept as it came, even when it is empty. The default applies
        // only through e.texto, when the value is not a string.
        const Texto tamanho = comPadrao(e, QStringLiteral("tamanho"), QStringLiteral("Padrao"));
        L = 10;
        const Texto marca = comPadrao(e, QStringLiteral("marca"), QStringLiteral("Nenhuma"));
        L = 11;
        const Texto cbarra = comPadrao(e, QStringLiteral("cbarra"), QString());
        L = 12;
        const double custo = e.numero(QStringLiteral("custo"), 0);
        L = 13;
        const double lucro = e.numero(QStringLiteral("lucro"), 0);
        L = 14;
        const double venda = e.numero(QStringLiteral("venda"), 0);
        L = 15;
        const double desconto = e.numero(QStringLiteral("desconto"), 0);
        L = 16;
        const double promocao = e.numero(QStringLiteral("promocao"), 0);
        L = 17;
        const double promocao_min = e.numero(QStringLiteral("promocao_min"), 0);
        L = 18;
        // The key must be there; null or an empty text means "no promotion date".
        Texto dt_promocao;
        std::string_view promocaoBytes;
        // An empty string gets DATA_PADRAO. A string already in storage form is kept as its bytes.
        // Anything else is read as text: empty again gives DATA_PADRAO, otherwise the text goes
        // through Sincronia_DataHora.
        if (e.textoUtf8(QStringLiteral("dt_promocao"), promocaoBytes) &&
            (promocaoBytes.empty() || dataHoraPronta(promocaoBytes))) {
            dt_promocao = promocaoBytes.empty() ? deTexto(DATA_PADRAO) : deBytes(promocaoBytes);
        } else {
            const QString promocaoTexto = e.texto(QStringLiteral("dt_promocao"));
            dt_promocao =
                deTexto(promocaoTexto.isEmpty() ? DATA_PADRAO : Sincronia_DataHora(promocaoTexto));
        }
        L = 19;
        // Only a unit that came from the account is cut to 5 characters: cutting the
        // default would store "Padra".
        std::string_view medidaBytes;
        // A string of at most 5 bytes is stored as it came. A longer one, or a non-null value that
        // is not a string, is cut to 5 characters, so "Metros" becomes "Metro". A missing or null
        // medida gets "Padrao".
        const Texto medida =
            e.textoUtf8(QStringLiteral("medida"), medidaBytes) && medidaBytes.size() <= 5
                ? deBytes(medidaBytes)
            : e.contem(QStringLiteral("medida")) && !e.campo(QStringLiteral("medida")).isNull()
                ? deTexto(e.texto(QStringLiteral("medida")).left(5))
                : deTexto(QStringLiteral("Padrao"));
        L = 20;
        const double estoque = e.numero(QStringLiteral("estoque"), 0);
        L = 21;
        // A row the closing delete would remove goes now: inserted, it would cost a page
        // of the log and the delete another, all in one long transaction at the end.
        if (ativo <= 0) {
            // The inactive element adds only this delete row; the insert statement gets nothing
            // for it.
            p.lote.linha(inativo).inteiro(INATIVO, id);
            L = 22;
            return;
        }
        // Columns are bound by the indexes looked up above. Each Texto decides for itself whether
        // it writes bytes or a QString.
        Lote::Linha l = p.lote.linha(ins);
        l.inteiro(ID, id);
        l.inteiro(ATIVO, ativo);
        dt_cadastro.em(l, DT_CADASTRO);
        l.inteiro(GRUPO_ID, grupo_id);
        grupo.em(l, GRUPO);
        produto.em(l, PRODUTO);
        tamanho.em(l, TAMANHO);
        marca.em(l, MARCA);
        cbarra.em(l, CBARRA);
        l.real(CUSTO, custo);
        l.real(LUCRO, lucro);
        l.real(VENDA, venda);
        l.real(DESCONTO, desconto);
        l.real(PROMOCAO, promocao);
        l.real(PROMOCAO_MIN, promocao_min);
        dt_promocao.em(l, DT_PROMOCAO);
        medida.em(l, MEDIDA);
        l.real(ESTOQUE, estoque);
        L = 22;
    });
    // Runs after percorrer has written every element, on the main query object, and is committed
    // on its own.
    excluir(x, SQL::Produtos_Excluir);
}

void Secao_Clientes(Contexto& x) {
    const TSincronia_Resposta& r = x.resposta;
    db::Connection& c = x.conexao;
    ISincronia_Tela& tela = x.tela;
    TSincronia_Passo& passo = x.passo;
    tela.Update_Title(QStringLiteral("Clientes"), QStringLiteral("Iniciando Clientes"));
    // Throws before anything is prepared when the reply has no "clientes" array.
    const auto lista = r.lista(QStringLiteral("clientes"));
    // The document delete is prepared first, because each element may queue it ahead of its own
    // insert or delete.
    Comando apagar(c, SQL::Clientes_Documento);
    const int DOCUMENTO = apagar[":cpf_cnpj"];
    Comando inativo(c, SQL::Clientes_Inativo);
    const int INATIVO = inativo[":id"];
    passo.Ultimo_SQL = SQL::Clientes;
    Comando ins(c, SQL::Clientes);
    const int ID = ins[":id"], COD = ins[":cod"], ATIVO = ins[":ativo"], TIPO = ins[":tipo"],
              NOME = ins[":nome"], APELIDO = ins[":apelido"], CPF_CNPJ = ins[":cpf_cnpj"],
              ENDERECO = ins[":endereco"], ENDERECO_OBS = ins[":endereco_obs"],
              GPS_LATITUDE = ins[":gps_latitude"], GPS_LONGITUDE = ins[":gps_longitude"],
              NUMERO = ins[":numero"], BAIRRO = ins[":bairro"], CIDADE = ins[":cidade"],
              ESTADO = ins[":estado"], FONE = ins[":fone"], CELULAR = ins[":celular"],
              GRUPO = ins[":grupo"], GRUPO_ID = ins[":grupo_id"], CEP = ins[":cep"],
              DT_ULTATEND = ins[":dt_ultatend"], ULTATEND = ins[":ultatend"],
              ATEND_TIPO = ins[":atend_tipo"], CRED_LIMITE = ins[":cred_limite"],
              CRED_RESTANTE = ins[":cred_restante"], CREDITO = ins[":credito"];
    tela.Update_Title(QStringLiteral("Inserindo Clientes..."),
                      contagem("Clientes            [", lista.tamanho()));
    // In a full run's new database the only customers are those of this reply: a document
    // not met before in it has no row to remove (read on the reader's thread only).
    std::unordered_set<std::string> documentos;

    percorrer(x, lista, false, [&](const JsonValor& e, Pedaco& p) {
        p.prefixo = "Inserindo Clientes...[";
        titulo(e, p);
        // Digits only. The same string is both the key of the document delete and the stored
        // cpf_cnpj.
        const std::string documento = soNumeros(e, QStringLiteral("cpf_cnpj"));
        const qint32 id = e.inteiro(QStringLiteral("id"), 0);
        const qint32 ativo = e.inteiro(QStringLiteral("ativo"), 0);
        const Texto cod = exigido(e, QStringLiteral("cod"), -1, true);
        // tipo is trimmed and put in capitals. estado below is not trimmed, and is cut to 2
        // characters before the capitals.
        const std::string tipo = maiusculas(e, QStringLiteral("tipo"), true);
        const Texto nome = exigido(e, QStringLiteral("nome"));
        const Texto apelido = exigido(e, QStringLiteral("apelido"));
        const Texto endereco = exigido(e, QStringLiteral("endereco"));
        const Texto endereco_obs = exigido(e, QStringLiteral("endereco_obs"), 250);
        const Texto numero = exigido(e, QStringLiteral("numero"), 10);
        const Texto bairro = exigido(e, QStringLiteral("bairro"), 40);
        const Texto cidade = exigido(e, QStringLiteral("cidade"), 45, true);
        const std::string estado = maiusculas(e, QStringLiteral("estado"), false, 2);
        const Texto fone = exigido(e, QStringLiteral("fone"), 18);
        const Texto grupo = exigido(e, QStringLiteral("grupo"), 39, true);
        // grupo_id arrives as text here and goes through StringToInteger, unlike the products'
        // numeric grupo_id.
        const qint32 grupo_id = inteiroDeTexto(e, QStringLiteral("grupo_id"));
        const Texto cep = exigido(e, QStringLiteral("cep"), 10);
        const Texto dt_ultatend = dataHora(e, QStringLiteral("dt_ultatend"));
        const qint32 ultatend = e.inteiro(QStringLiteral("ultatend"), 0);
        // An element without atend_tipo gets 7.
        const qint32 atend_tipo = e.inteiro(QStringLiteral("atend_tipo"), 7);
        const double gps_latitude = e.numero(QStringLiteral("gps_latitude"), 0);
        const double gps_longitude = e.numero(QStringLiteral("gps_longitude"), 0);
        const Texto credito = exigido(e, QStringLiteral("credito"), 45, true);
        const double cred_limite = e.numero(QStringLiteral("cred_limite"), 0);
        const double cred_restante = e.numero(QStringLiteral("cred_restante"), 0);

        // An element without a document would remove every local customer whose document
        // is empty, those registered here and not yet sent among them.
        bool apagarDocumento = !documento.empty();
        // In a new database, the first element with a given document skips the delete, because
        // insert reports it as new. A later element with the same digits does queue it, and so
        // removes the row the earlier one wrote before its own row goes in.
        if (apagarDocumento && x.novo) apagarDocumento = !documentos.insert(documento).second;
        // The delete is queued before the check on ativo, so an inactive element still removes the
        // rows that carry its document.
        if (apagarDocumento) p.lote.linha(apagar, false).utf8(DOCUMENTO, documento);
        if (ativo <= 0) { // as for the products
            p.lote.linha(inativo).inteiro(INATIVO, id);
            return;
        }
        Lote::Linha l = p.lote.linha(ins);
        l.inteiro(ID, id);
        cod.em(l, COD);
        l.inteiro(ATIVO, ativo);
        l.utf8(TIPO, tipo);
        nome.em(l, NOME);
        apelido.em(l, APELIDO);
        l.utf8(CPF_CNPJ, documento);
        endereco.em(l, ENDERECO);
        endereco_obs.em(l, ENDERECO_OBS);
        l.real(GPS_LATITUDE, gps_latitude);
        l.real(GPS_LONGITUDE, gps_longitude);
        numero.em(l, NUMERO);
        bairro.em(l, BAIRRO);
        cidade.em(l, CIDADE);
        l.utf8(ESTADO, estado);
        fone.em(l, FONE);
        // The same phone text fills both the fone and the celular columns.
        fone.em(l, CELULAR);
        grupo.em(l, GRUPO);
        l.inteiro(GRUPO_ID, grupo_id);
        cep.em(l, CEP);
        dt_ultatend.em(l, DT_ULTATEND);
        l.inteiro(ULTATEND, ultatend);
        l.inteiro(ATEND_TIPO, atend_tipo);
        l.real(CRED_LIMITE, cred_limite);
        l.real(CRED_RESTANTE, cred_restante);
        credito.em(l, CREDITO);
    });
    // Removes the inactive customers once every element has been written.
    excluir(x, SQL::Clientes_Excluir);
}

void Secao_Vendedores(Contexto& x) {
    const TSincronia_Resposta& r = x.resposta;
    db::Connection& c = x.conexao;
    ISincronia_Tela& tela = x.tela;
    TSincronia_Passo& passo = x.passo;
    tela.Update_Title(QStringLiteral("Vendedores"), QStringLiteral("Iniciando Vendedores"));
    // The two titles are shown one after the other, before the array is even looked up.
    tela.Update_Title(QStringLiteral("Excluindo Vendedores..."),
                      QStringLiteral("Excluindo Vendedores..."));
    // Run with the rows, in one transaction (percorrer).
    passo.Ultimo_SQL = SQL::Vendedores_Excluir;
    const auto lista = r.lista(QStringLiteral("funcionarios"));
    // Only lista runs between this assignment and the one above. When the array is missing,
    // Ultimo_SQL therefore still names the delete.
    passo.Ultimo_SQL = SQL::Vendedores;
    Comando ins(c, SQL::Vendedores);
    const int ID = ins[":id"], NOME = ins[":nome"], ATIVO = ins[":ativo"];
    tela.Update_Title(QStringLiteral("Inserindo Vendedores..."),
                      contagem("Vendedor  [", lista.tamanho()));

    percorrer(
        x, lista, false,
        [&](const JsonValor& e, Pedaco& p) {
            p.prefixo = "Inserindo Vendedor...[";
            titulo(e, p);
            const qint32 id = e.inteiro(QStringLiteral("id"), 0);
            // The name is put in capitals through QString. Every seller row gets ativo = 1.
            const QString nome = e.texto(QStringLiteral("nome")).toUpper();
            Lote::Linha l = p.lote.linha(ins);
            l.inteiro(ID, id);
            l.texto(NOME, nome);
            l.inteiro(ATIVO, 1);
        },
        &SQL::Vendedores_Excluir);
}

void Secao_Cidades(Contexto& x) {
    const TSincronia_Resposta& r = x.resposta;
    db::Connection& c = x.conexao;
    ISincronia_Tela& tela = x.tela;
    TSincronia_Passo& passo = x.passo;
    tela.Update_Title(QStringLiteral("Clientes - Cidades "), QStringLiteral("Iniciando Cidades"));
    const auto lista = r.lista(QStringLiteral("cidades"));
    passo.Ultimo_SQL = SQL::Cidades;
    Comando ins(c, SQL::Cidades);
    const int ID = ins[":id"], UF = ins[":uf"], CIDADE = ins[":cidade"];
    tela.Update_Title(QStringLiteral("Inserindo Cidades..."),
                      contagem("Cidade  [", lista.tamanho()));

    // Cities have no delete. uf is trimmed and cidade is put in capitals, but cidade is not
    // trimmed.
    percorrer(x, lista, false, [&](const JsonValor& e, Pedaco& p) {
        p.prefixo = "Inserindo Cidades...[";
        titulo(e, p);
        const qint32 id = e.inteiro(QStringLiteral("id"), 0);
        const QString uf = e.texto(QStringLiteral("uf")).trimmed();
        const QString cidade = e.texto(QStringLiteral("cidade")).toUpper();
        Lote::Linha l = p.lote.linha(ins);
        l.inteiro(ID, id);
        l.texto(UF, uf);
        l.texto(CIDADE, cidade);
    });
}

void Secao_Rotas(Contexto& x) {
    const TSincronia_Resposta& r = x.resposta;
    db::Connection& c = x.conexao;
    ISincronia_Tela& tela = x.tela;
    TSincronia_Passo& passo = x.passo;
    tela.Update_Title(QStringLiteral("Grupos de Clientes"), QStringLiteral("Iniciando Rotas"));
    const auto lista = r.lista(QStringLiteral("rotas"));
    // Run with the rows, in one transaction (percorrer).
    passo.Ultimo_SQL = SQL::Rotas_Excluir;
    passo.Ultimo_SQL = SQL::Rotas;
    Comando ins(c, SQL::Rotas);
    const int ID = ins[":id"], ROTA = ins[":rota"];
    tela.Update_Title(QStringLiteral("Inserindo Rotas..."),
                      contagem("Grupos / Rotas    [", lista.tamanho()));

    percorrer(
        x, lista, false,
        [&](const JsonValor& e, Pedaco& p) {
            p.prefixo = "Inserindo Rotas...[";
            titulo(e, p);
            const qint32 id = e.inteiro(QStringLiteral("id"), 0);
            // Trimmed; no other change is made to the route's text.
            const QString rota = e.texto(QStringLiteral("rota")).trimmed();
            Lote::Linha l = p.lote.linha(ins);
            l.inteiro(ID, id);
            l.texto(ROTA, rota);
        },
        &SQL::Rotas_Excluir);
}

void Secao_Planos(Contexto& x) {
    const TSincronia_Resposta& r = x.resposta;
    db::Connection& c = x.conexao;
    ISincronia_Tela& tela = x.tela;
    TSincronia_Passo& passo = x.passo;
    tela.Update_Title(QStringLiteral("Planos de Pagamento"),
                      QStringLiteral("Iniciando Planos de Pagamento"));
    tela.Update_Title(QStringLiteral("Excluindo Planos de Pagamento..."),
                      QStringLiteral("Excluindo Planos de Pagamento..."));
    // Run with the rows, in one transaction (percorrer).
    passo.Ultimo_SQL = SQL::Planos_Excluir;
    const auto lista = r.lista(QStringLiteral("pagamentos"));
    passo.Ultimo_SQL = SQL::Planos;
    Comando ins(c, SQL::Planos);
    const int ID = ins[":id"], ATIVO = ins[":ativo"], PLANO = ins[":plano"], TIPO = ins[":tipo"],
              ENTRADA = ins[":entrada"], CARENCIA = ins[":carencia"],
              ALT_CARENCIA = ins[":alt_carencia"], PARCELAS = ins[":parcelas"],
              PERIODICIDADE = ins[":periodicidade"], ACRECIMO = ins[":acrecimo"];
    tela.Update_Title(QStringLiteral("Planos de Pagamento..."),
                      contagem("Planos de Pagamento   [", lista.tamanho()));

    percorrer(
        x, lista, false,
        [&](const JsonValor& e, Pedaco& p) {
            p.prefixo = "Planos de Pagamento...[";
            titulo(e, p);
            const qint32 id = e.inteiro(QStringLiteral("id"), 0);
            const QString plano = e.texto(QStringLiteral("plano")).trimmed();
            const QString tipo = e.texto(QStringLiteral("tipo")).trimmed();
            // Each count is read as text with "0" as the default and then converted by
            // StringToInteger.
            const qint32 carencia =
                StringToInteger(e.texto(QStringLiteral("carencia"), QStringLiteral("0")));
            const qint32 alt_carencia =
                StringToInteger(e.texto(QStringLiteral("alt_carencia"), QStringLiteral("0")));
            const qint32 parcelas =
                StringToInteger(e.texto(QStringLiteral("parcelas"), QStringLiteral("0")));
            const int periodicidade =
                Sincronia_Periodicidade(e.texto(QStringLiteral("periodicidade")));
            // The cloud account writes a decimal point; the reading wants the comma.
            const double acrecimo = StringToFloat(BuscaTroca(
                e.texto(QStringLiteral("acrecimo")), QStringLiteral("."), QStringLiteral(",")));
            Lote::Linha l = p.lote.linha(ins);
            l.inteiro(ID, id);
            // Every plan row gets ativo = 1 and entrada = 0, whatever the reply holds.
            l.inteiro(ATIVO, 1);
            l.texto(PLANO, plano);
            l.texto(TIPO, tipo);
            l.real(ENTRADA, 0);
            l.inteiro(CARENCIA, carencia);
            l.inteiro(ALT_CARENCIA, alt_carencia);
            l.inteiro(PARCELAS, parcelas);
            l.inteiro(PERIODICIDADE, periodicidade);
            l.real(ACRECIMO, acrecimo);
        },
        &SQL::Planos_Excluir);
}

void Secao_Cartoes(Contexto& x) {
    const TSincronia_Resposta& r = x.resposta;
    db::Connection& c = x.conexao;
    ISincronia_Tela& tela = x.tela;
    TSincronia_Passo& passo = x.passo;
    tela.Update_Title(QStringLiteral("Operadoras de Cartão"),
                      QStringLiteral("Iniciando Operadoras de Cartão"));
    const auto lista = r.lista(QStringLiteral("cartoes"));
    // Run with the rows, in one transaction (percorrer).
    passo.Ultimo_SQL = SQL::Cartoes_Excluir;
    passo.Ultimo_SQL = SQL::Cartoes;
    Comando ins(c, SQL::Cartoes);
    const int ID = ins[":id"], ATIVO = ins[":ativo"], OPERADORA = ins[":operadora"],
              CREDITO = ins[":credito"], DEBITO = ins[":debito"];
    tela.Update_Title(QStringLiteral("Cartões de Credito..."),
                      contagem("Cartões de Credito   [", lista.tamanho()));

    percorrer(
        x, lista, false,
        [&](const JsonValor& e, Pedaco& p) {
            p.prefixo = "Cartões de Credito...[";
            titulo(e, p);
            const qint32 id = e.inteiro(QStringLiteral("id"), 0);
            // Trimmed; every operator row gets ativo = 1.
            const QString operadora = e.texto(QStringLiteral("operadora")).trimmed();
            // The cloud account spells the credit flag "gredito".
            const qint32 credito = e.inteiro(QStringLiteral("gredito"), 0);
            const qint32 debito = e.inteiro(QStringLiteral("debito"), 0);
            Lote::Linha l = p.lote.linha(ins);
            l.inteiro(ID, id);
            l.inteiro(ATIVO, 1);
            l.texto(OPERADORA, operadora);
            l.inteiro(CREDITO, credito);
            l.inteiro(DEBITO, debito);
        },
        &SQL::Cartoes_Excluir);
}

void Secao_Mensagens(Contexto& x) {
    const TSincronia_Resposta& r = x.resposta;
    db::Connection& c = x.conexao;
    ISincronia_Tela& tela = x.tela;
    TSincronia_Passo& passo = x.passo;
    tela.Update_Title(QStringLiteral("Mensagens"), QStringLiteral("Iniciando Mensagens"));
    const auto lista = r.lista(QStringLiteral("mensagens"));
    // Run with the rows, in one transaction (percorrer).
    passo.Ultimo_SQL = SQL::Mensagens_Excluir;
    passo.Ultimo_SQL = SQL::Mensagens;
    Comando ins(c, SQL::Mensagens);
    const int ID = ins[":id"], TIPO = ins[":tipo"], DT_UPDATE = ins[":dt_update"],
              MSG = ins[":msg"], USER_ID = ins[":user_id"], USER_NAME = ins[":user_name"],
              DESTINATARIO = ins[":destinatario"], DESTINATARIO_ID = ins[":destinatario_id"];
    tela.Update_Title(QStringLiteral("Inserindo Mensagens..."),
                      contagem("Mensagem    [", lista.tamanho()));

    percorrer(
        x, lista, false,
        [&](const JsonValor& e, Pedaco& p) {
            p.prefixo = "Inserindo Mensagens...[";
            titulo(e, p);
            const qint32 id = e.inteiro(QStringLiteral("id"), 0);
            const QString tipo = e.texto(QStringLiteral("tipo"));
            // Converted through Sincronia_DataHora even when the reply is already in storage form;
            // the fast path there returns such a text unchanged.
            const QString dt_update = Sincronia_DataHora(e.texto(QStringLiteral("dt_update")));
            const QString msg = e.texto(QStringLiteral("msg"));
            const qint32 user_id = e.inteiro(QStringLiteral("user_id"), 0);
            const QString user_name = e.texto(QStringLiteral("user_name"));
            // The cloud account spells the recipient's key "detinatario_id".
            const qint32 destinatario_id = e.inteiro(QStringLiteral("detinatario_id"), 0);
            Lote::Linha l = p.lote.linha(ins);
            l.inteiro(ID, id);
            l.texto(TIPO, tipo);
            l.texto(DT_UPDATE, dt_update);
            l.texto(MSG, msg);
            l.inteiro(USER_ID, user_id);
            l.texto(USER_NAME, user_name);
            l.texto(DESTINATARIO, u"TODOS");
            l.inteiro(DESTINATARIO_ID, destinatario_id);
        },
        &SQL::Mensagens_Excluir);
}

// The QChar counterparts of dataHoraPronta's helpers, used by Sincronia_DataHora.
inline bool digitos(const QChar* s, int de, int ate) {
    for (int i = de; i < ate; ++i)
        if (s[i] < u'0' || s[i] > u'9') return false;
    return true;
}

// Assumes digitos has already accepted the same range; any other character would give a
// meaningless value.
inline int numero(const QChar* s, int de, int ate) {
    int n = 0;
    for (int i = de; i < ate; ++i)
        n = n * 10 + (s[i].unicode() - u'0');
    return n;
}

} // namespace

int Sincronia_Periodicidade(const QString& texto) {
    // Exact, case-insensitive matches only, so " Semanal" with a leading space falls through to
    // 30.
    if (texto.compare(u"Quinzenal", Qt::CaseInsensitive) == 0) return 15;
    if (texto.compare(u"Semanal", Qt::CaseInsensitive) == 0) return 7;
    // "mensal", and a period we do not know: monthly is the usual plan and the safest
    // guess for the due dates.
    return 30;
}

QString Sincronia_DataHora(const QString& texto) {
    // The reply's dates come in the storage form already; checking it by hand spares the
    // general reading, which costs microseconds a value on a catalogue of 100,000 rows.
    if (texto.size() == 19) {
        // Same format and calendar checks as dataHoraPronta, on QChars. A text that passes is
        // returned as it is.
        const QChar* s = texto.constData();
        if (digitos(s, 0, 4) && s[4] == u'-' && digitos(s, 5, 7) && s[7] == u'-' &&
            digitos(s, 8, 10) && s[10] == u' ' && digitos(s, 11, 13) && s[13] == u':' &&
            digitos(s, 14, 16) && s[16] == u':' && digitos(s, 17, 19) &&
            QDate::isValid(numero(s, 0, 4), numero(s, 5, 7), numero(s, 8, 10)) &&
            QTime::isValid(numero(s, 11, 13), numero(s, 14, 16), numero(s, 17, 19)))
            return texto;
    }
    // Any other shape goes through DateMySQLToDateTime and is written back in the storage form.
    return db::dateTimeToText(DateMySQLToDateTime(texto));
}

void Sincronia_Secoes(const TSincronia_Resposta& resposta, db::Connection& conexao,
                      ISincronia_Tela& tela, TSincronia_Passo& passo, bool novo,
                      const std::function<void(const QString& tabela)>& gravada) {
    // One context for every section. The empty braces give the member in that position its
    // default.
    Contexto x{resposta, conexao, tela, passo, {}, novo};
    if (novo) {
        // A database of its own that nobody else reads until it is whole, and that is
        // thrown away when the run fails: no log, no waiting for the disk, no pace, and
        // one transaction, so that each page is written once, with the pages of the
        // indexes kept in memory meanwhile.
        conexao.exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
                                    "PRAGMA cache_size=-65536"));
        // Turned off before any section runs, so that excluir's esperar and liberado see it for
        // the whole run.
        x.ritmo.ativo = false;
        conexao.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        // A checkpoint every few batches, so that the log stays below the size at which
        // the sale screen's own commit would stop to copy it into the database.
        conexao.exec(QStringLiteral("PRAGMA wal_autocheckpoint=400"));
    }
    // Sections run in this fixed order. gravada is called only after the products and after the
    // customers, and only when it is set.
    Secao_Produtos(x);
    if (gravada) gravada(QStringLiteral("produtos"));
    Secao_Clientes(x);
    if (gravada) gravada(QStringLiteral("clientes"));
    Secao_Vendedores(x);
    Secao_Cidades(x);
    Secao_Rotas(x);
    Secao_Planos(x);
    Secao_Cartoes(x);
    Secao_Mensagens(x);
    // In a new database everything is committed at once here. When a section throws, this line is
    // never reached.
    if (novo) conexao.exec(QStringLiteral("COMMIT"));
}
