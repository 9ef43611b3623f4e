/*
 * Moves the settings between their stored form (TSettings) and the configuration screen's form
 * (TConfiguracoes_Tela). Fixed entry lists give each combo box its entries, so a list's index and
 * a stored text or number map one to the other. Configuracoes_Carregar turns stored texts into
 * indexes and clamps numbers to their ranges. Configuracoes_Salvar writes values back, keeping the
 * stored value wherever the screen shows no valid entry. The file also builds the text that asks
 * before a factory reset, and Padrao_Fabrica carries that reset out: it closes the queries and the
 * connection, then removes the company folder and the settings file.
 */
#include "Configuracoes_Core.h"

#include "DModule_Unit.h"
#include "QueloUtil_Unit.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace Configuracoes {

// Stored as text and matched by Lista_Indice, so the spelling matters and the order does not.
const QStringList& Terminal_Tipos() {
    static const QStringList l{QStringLiteral("VENDA"), QStringLiteral("CAIXA"),
                               QStringLiteral("ENTREGA")};
    return l;
}

// Stored by position (conf_DescTipo holds the index), so the order is what a stored value means: 0
// monetary, 1 percentage.
const QStringList& Desc_Tipos() {
    static const QStringList l{QString::fromUtf8("Monetário  [R$]"),
                               QStringLiteral("Percentual [ % ]")};
    return l;
}

// Labels in the same positions as the column names in Colunas.
const QStringList& Ordens() {
    static const QStringList l{QStringLiteral("Nome"), QStringLiteral("Grupo"),
                               QStringLiteral("Valor"), QStringLiteral("Estoque")};
    return l;
}

// conf_cupom_modelo holds the position plus one: "1 Linha" is 1, "2 Linhas" is 2.
const QStringList& Cupom_Modelos() {
    static const QStringList l{QStringLiteral("1 Linha"), QStringLiteral("2 Linhas")};
    return l;
}

const QStringList& Balanca_Tipos() {
    static const QStringList l{QStringLiteral("PESO"), QStringLiteral("VALOR")};
    return l;
}

const QStringList& Terminal_Modelos() {
    static const QStringList l{QStringLiteral("Nenhum"),
                               QStringLiteral("Terminal Gertec G2-s Wifi")};
    return l;
}

const QStringList& Protocolos() {
    static const QStringList l{QStringLiteral("HTTP"), QStringLiteral("HTTPS")};
    return l;
}

const QStringList& Metodos() {
    static const QStringList l{QStringLiteral("POST"), QStringLiteral("GET"),
                               QStringLiteral("PUT")};
    return l;
}

// Only HTTPS's index (1) gives the protected text and true; any other index, -1 included, gives
// the warning and false.
TProtocolo_Aviso Protocolo_Aviso(int indice) {
    if (indice == Lista_Indice(Protocolos(), QStringLiteral("HTTPS")))
        return {QString::fromUtf8("Protegido: a conexão é cifrada e o certificado do servidor "
                                  "é conferido."),
                true};
    return {QString::fromUtf8("HTTP não é protegido: a senha da conta e as vendas passam "
                              "abertas pela rede. Escolha HTTPS."),
            false};
}

// The first entry equal in any case, or -1: "https" gives 1 in Protocolos and "FTP" gives -1.
int Lista_Indice(const QStringList& entradas, const QString& texto) {
    for (int i = 0; i < entradas.size(); ++i)
        if (entradas[i].compare(texto, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace {
// The sort columns, in the same positions as Ordens' labels.
const QStringList& Colunas() {
    static const QStringList l{QStringLiteral("produto"), QStringLiteral("grupo"),
                               QStringLiteral("venda"), QStringLiteral("estoque")};
    return l;
}
} // namespace

// A column that matches no entry, empty included, falls back to 3, "estoque".
int Ordem_Indice(const QString& Buscar_OrderBy) {
    const int i = Lista_Indice(Colunas(), Buscar_OrderBy);
    return i >= 0 ? i : 3;
}

// Empty for an index outside the list, so Configuracoes_Salvar keeps the stored column.
QString Ordem_Coluna(int indice) {
    return indice >= 0 && indice < Colunas().size() ? Colunas()[indice] : QString();
}

} // namespace Configuracoes

namespace {

using namespace Configuracoes;

// std::clamp requires minimo not above maximo.
int limitar(int valor, Faixa f) {
    return std::clamp(valor, f.minimo, f.maximo);
}

// A list keeps its setting when it shows no entry.
QString texto_ou(const QStringList& entradas, int indice, const QString& atual) {
    // An index of -1 or past the end returns `atual` unchanged.
    return indice >= 0 && indice < entradas.size() ? entradas[indice] : atual;
}

int indice_valido(int indice, const QStringList& entradas) {
    return indice >= 0 && indice < entradas.size() ? indice : -1;
}

} // namespace

TConfiguracoes_Tela Configuracoes_Carregar(const TSettings& s) {
    TConfiguracoes_Tela t;
    // -1 when the stored text matches no entry: the list shows none, and Configuracoes_Salvar
    // keeps the text.
    t.Cbx_TerminalTipo = Lista_Indice(Terminal_Tipos(), s.conf_Terminal_Tipo);
    t.Spn_TerminalNum = limitar(s.conf_Terminal_Num, Faixa_Terminal_Num);
    t.Swt_prod_qtd = s.conf_prod_qtd;
    t.Swt_prod_valor = s.conf_prod_valor;
    t.Swt_prod_img = s.conf_prod_img;
    t.Swt_Buscar_Enter = s.conf_Buscar_Enter;
    // An index outside Desc_Tipos becomes -1, so no entry is shown.
    t.Cbx_DescTipo = indice_valido(s.conf_DescTipo, Desc_Tipos());
    // A negative discount becomes 0, and one above DescOpcional_Maximo becomes that maximum.
    t.Edt_DescOpcional = std::clamp(s.conf_DescOpcional, 0.0, DescOpcional_Maximo);
    t.Edt_Casa_Decimal = limitar(s.conf_Casa_Decimal, Faixa_Casa_Decimal);
    t.Cbx_Buscar_OrderBy = Ordem_Indice(s.conf_Buscar_OrderBy);
    t.Switch_sugerir_valor = s.conf_sugerir_valor;
    t.Swt_Cliente_Obriga = s.conf_Cliente_Obriga;
    t.Swt_Cliente_Lista = s.conf_Cliente_Lista;
    t.Switch_enviar_venda = s.conf_enviar_venda;
    t.Switch_fila_envio = s.conf_fila_envio;
    t.Switch_imprimir_venda = s.conf_imprimir_venda;
    // Stored 1 shows index 0 and 2 shows 1; 0, 3 or any other gives -1.
    t.Cbx_Cupom_Mod = indice_valido(s.conf_cupom_modelo - 1, Cupom_Modelos());
    t.Spn_Cupom_Copias = limitar(s.conf_cupom_copias, Faixa_Cupom_Copias);
    t.Switch_imprimir_pedido = s.conf_imprimir_pedido;
    t.Swt_Listar_Excluidos = s.conf_Listar_Excluidos;
    t.Swt_controle_caixa = s.conf_controle_caixa;
    t.Swt_FormaPG_Din = s.conf_FormaPG_Din;
    t.Swt_FormaPG_PIX = s.conf_FormaPG_PIX;
    t.Swt_FormaPG_Car = s.conf_FormaPG_Car;
    t.Swt_FormaPG_Che = s.conf_FormaPG_Che;
    t.Cbx_balanca_tipo = Lista_Indice(Balanca_Tipos(), s.conf_balanca_tipo);
    t.spn_balanca_qtdcod = limitar(s.conf_balanca_qtdcod, Faixa_Balanca);
    t.spn_balanca_qtdval = limitar(s.conf_balanca_qtdval, Faixa_Balanca);
    t.Cbx_Terminal_Mod = Lista_Indice(Terminal_Modelos(), s.conf_terminal_mod);
    t.Edt_Terminal_File = s.conf_terminal_file;
    t.Swt_Cert_SSL2 = s.conf_Cert_SSL2;
    t.Swt_Cert_SSL3 = s.conf_Cert_SSL3;
    t.Swt_Cert_TSL1 = s.conf_Cert_TLS1;
    t.Swt_Cert_TSL11 = s.conf_Cert_TLS11;
    t.Swt_Cert_TSL12 = s.conf_Cert_TLS12;
    t.Swt_Cert_TSL13 = s.conf_Cert_TLS13;
    // The protocol in use: a shop that chose HTTP keeps it (the screen says it is not
    // protected); anything else is HTTPS, the default.
    t.Cbx_ProtHTTP = Lista_Indice(
        Protocolos(), s.conf_ProtHTTP.trimmed().compare(u"http", Qt::CaseInsensitive) == 0
                          ? QStringLiteral("HTTP")
                          : QStringLiteral("HTTPS"));
    // An empty method shows POST (0); an unknown one, such as "DELETE", gives -1.
    t.Cbx_MetdHTTP = s.conf_MetdHTTP.isEmpty() ? 0 : Lista_Indice(Metodos(), s.conf_MetdHTTP);
    return t;
}

void Configuracoes_Salvar(const TConfiguracoes_Tela& t, TSettings& s) {
    s.conf_Terminal_Tipo = texto_ou(Terminal_Tipos(), t.Cbx_TerminalTipo, s.conf_Terminal_Tipo);
    // Numbers and switches are saved as the screen holds them, with no clamping on this side.
    s.conf_Terminal_Num = t.Spn_TerminalNum;
    s.conf_prod_qtd = t.Swt_prod_qtd;
    s.conf_prod_valor = t.Swt_prod_valor;
    s.conf_prod_img = t.Swt_prod_img;
    s.conf_Buscar_Enter = t.Swt_Buscar_Enter;
    // Only a valid index replaces the stored one.
    if (indice_valido(t.Cbx_DescTipo, Desc_Tipos()) >= 0) s.conf_DescTipo = t.Cbx_DescTipo;
    s.conf_DescOpcional = t.Edt_DescOpcional;
    s.conf_Casa_Decimal = t.Edt_Casa_Decimal;
    const QString coluna = Ordem_Coluna(t.Cbx_Buscar_OrderBy);
    // An empty column means no entry was shown; the stored column stays.
    if (!coluna.isEmpty()) s.conf_Buscar_OrderBy = coluna;
    s.conf_sugerir_valor = t.Switch_sugerir_valor;
    s.conf_Cliente_Obriga = t.Swt_Cliente_Obriga;
    s.conf_Cliente_Lista = t.Swt_Cliente_Lista;
    s.conf_enviar_venda = t.Switch_enviar_venda;
    s.conf_fila_envio = t.Switch_fila_envio;
    s.conf_imprimir_venda = t.Switch_imprimir_venda;
    // Back to the stored numbering: index 0 saves 1.
    if (indice_valido(t.Cbx_Cupom_Mod, Cupom_Modelos()) >= 0)
        s.conf_cupom_modelo = t.Cbx_Cupom_Mod + 1;
    s.conf_cupom_copias = t.Spn_Cupom_Copias;
    s.conf_imprimir_pedido = t.Switch_imprimir_pedido;
    s.conf_Listar_Excluidos = t.Swt_Listar_Excluidos;
    s.conf_controle_caixa = t.Swt_controle_caixa;
    s.conf_FormaPG_Din = t.Swt_FormaPG_Din;
    s.conf_FormaPG_PIX = t.Swt_FormaPG_PIX;
    s.conf_FormaPG_Car = t.Swt_FormaPG_Car;
    s.conf_FormaPG_Che = t.Swt_FormaPG_Che;
    s.conf_balanca_tipo = texto_ou(Balanca_Tipos(), t.Cbx_balanca_tipo, s.conf_balanca_tipo);
    s.conf_balanca_qtdcod = t.spn_balanca_qtdcod;
    s.conf_balanca_qtdval = t.spn_balanca_qtdval;
    s.conf_terminal_mod = texto_ou(Terminal_Modelos(), t.Cbx_Terminal_Mod, s.conf_terminal_mod);
    s.conf_terminal_file = t.Edt_Terminal_File;
    s.conf_Cert_SSL2 = t.Swt_Cert_SSL2;
    s.conf_Cert_SSL3 = t.Swt_Cert_SSL3;
    s.conf_Cert_TLS1 = t.Swt_Cert_TSL1;
    s.conf_Cert_TLS11 = t.Swt_Cert_TSL11;
    s.conf_Cert_TLS12 = t.Swt_Cert_TSL12;
    s.conf_Cert_TLS13 = t.Swt_Cert_TSL13;
    // Saved as the entry's text; with no entry, the old text stays, and Configuracoes_Carregar
    // reads anything but "http" as HTTPS.
    s.conf_ProtHTTP = texto_ou(Protocolos(), t.Cbx_ProtHTTP, s.conf_ProtHTTP);
    s.conf_MetdHTTP = texto_ou(Metodos(), t.Cbx_MetdHTTP, s.conf_MetdHTTP);
}

// Paragraphs joined by blank lines; the wording depends on whether SoNumeros of the CNPJ leaves
// any digit and on `nao_enviadas`.
QString Padrao_Fabrica_Pergunta(const TSettings& s, int nao_enviadas) {
    QStringList p;
    p << QString::fromUtf8("Padrão de Fabrica");
    // Padrao_Fabrica deletes a company's folder only when one is signed in.
    if (SoNumeros(s.Emp_CNPJ).isEmpty()) {
        p << QString::fromUtf8("Nenhuma empresa está conectada: as vendas, produtos, clientes e "
                               "planos de pagamento guardados neste terminal não serão "
                               "excluídos.");
    } else {
        p << QString::fromUtf8("Isso excluirá permanentemente as vendas, produtos, cliente e "
                               "planos de pagamento de %1 [%2] deste terminal, mais não afetará "
                               "as que já foram enviadas para nuvem.")
                 .arg(s.Emp_Nome.trimmed(), s.Emp_CNPJ.trimmed());
        // Exactly 1 takes the singular warning and more than 1 the plural; 0 or less adds none.
        if (nao_enviadas == 1)
            p << QString::fromUtf8("Atenção: 1 venda ainda não foi enviada para a nuvem e será "
                                   "perdida. Para guardá-la, envie-a pela lista de vendas [F12] "
                                   "antes de restaurar.");
        else if (nao_enviadas > 1)
            p << QString::fromUtf8("Atenção: %1 vendas ainda não foram enviadas para a nuvem e "
                                   "serão perdidas. Para guardá-las, envie-as pela lista de "
                                   "vendas [F12] antes de restaurar.")
                     .arg(nao_enviadas);
    }
    // "confg.ini" holds the preferences, the printer profiles and the saved sign-ins.
    p << QString::fromUtf8("O sistema também retornará para as configurações padrão, sendo "
                           "esquecidas suas preferencias de busca e inclusão do produto, as "
                           "impressoras configuradas e as senhas guardadas para entrar sem "
                           "internet.");
    // The question always closes the text, after every warning.
    p << QStringLiteral("Deseja realmente restaurar o sistema?");
    return p.join(QStringLiteral("\n\n"));
}

void Padrao_Fabrica(TDModule& DModule, const TSettings& s) {
    // All four queries and the connection are closed before anything is removed.
    DModule.FDQuery1.close();
    DModule.FDQuery2.close();
    DModule.FDQuery3.close();
    DModule.FDQuery4.close();
    DModule.FDConnection1.close();

    // With no company signed in the company folder would be the program folder itself,
    // with the program, the shipped database and the remembered e-mails: only a
    // company's own folder goes.
    if (!SoNumeros(s.Emp_CNPJ).isEmpty()) {
        // Depth first; what cannot be removed is passed over and the rest still goes.
        QDir(DModule.Pasta_Empresa(s)).removeRecursively();
    }
    // The settings file goes whether or not a company is signed in.
    QFile::remove(SettingsFile(DModule.Sistema_DirName).fileName());
}
