// What the settings screen shows for the stored preferences, what it writes back, and
// the factory reset's work on the program folder.

#include "foundation/Configuracoes_Core.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Settings.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using namespace Configuracoes;

TEST(ConfiguracoesTela, ListsFindTheStoredTextWithoutCase) {
    const struct {
        const QStringList& entradas;
        const char* texto;
        int indice;
    } casos[] = {
        {Terminal_Tipos(), "Caixa", 1},
        {Terminal_Tipos(), "entrega", 2},
        {Terminal_Tipos(), "Balcão", -1},
        {Terminal_Tipos(), "", -1},
        {Balanca_Tipos(), "valor", 1},
        {Balanca_Tipos(), "PESO", 0},
        {Terminal_Modelos(), "terminal gertec g2-s wifi", 1},
        {Metodos(), "put", 2},
    };
    // The stored text is streamed into each failure, so a broken case names itself.
    for (const auto& c : casos)
        EXPECT_EQ(Lista_Indice(c.entradas, QString::fromUtf8(c.texto)), c.indice) << c.texto;
}

// A stored sort clause loads as one entry of Ordens and saves back as a single column name.
// Clauses with a direction or several columns, and the empty text, load as "Estoque". So "produto
// desc" is rewritten as "estoque" after one round trip.
TEST(ConfiguracoesTela, SortOrderMapsToOneColumn) {
    const struct {
        const char* guardado;
        const char* entrada;
        const char* gravado;
    } casos[] = {
        {"produto", "Nome", "produto"},
        {"grupo", "Grupo", "grupo"},
        {"venda", "Valor", "venda"},
        {"estoque", "Estoque", "estoque"},
        {"estoque desc, produto", "Estoque", "estoque"}, // the default
        {"produto desc", "Estoque", "estoque"},
        {"", "Estoque", "estoque"},
    };
    for (const auto& c : casos) {
        // A fresh TSettings per case, so the previous case's save cannot leak into this one.
        TSettings s;
        s.conf_Buscar_OrderBy = QString::fromLatin1(c.guardado);
        const TConfiguracoes_Tela t = Configuracoes_Carregar(s);
        // Ordens().value returns an empty string for an index out of range, so an index of -1
        // fails the comparison instead of reading outside the list.
        EXPECT_EQ(Ordens().value(t.Cbx_Buscar_OrderBy), QString::fromLatin1(c.entrada))
            << c.guardado;
        // The screen state is saved straight back unedited, so the assertion below checks only the
        // normalisation.
        Configuracoes_Salvar(t, s);
        EXPECT_EQ(s.conf_Buscar_OrderBy, QString::fromLatin1(c.gravado)) << c.guardado;
    }
}

// A save without changes: every switch as it was, the lists as their entries spell
// them, the protocol HTTPS of a new terminal, the receipt model through its index.
// The protocol in use is shown and kept: a shop that chose HTTP keeps it, and the line
// under it says the traffic is not protected.
TEST(ConfiguracoesTela, ProtocolInUseIsShownAndKept) {
    // Stored protocols are trimmed and matched without case, so " HTTP " shows as HTTP. Empty or
    // unknown text such as "ftp" falls back to HTTPS, the protected choice.
    const struct {
        const char* guardado;
        const char* mostrado;
        bool protegido;
    } casos[] = {
        {"https", "HTTPS", true},  {"HTTPS", "HTTPS", true}, {"http", "HTTP", false},
        {" HTTP ", "HTTP", false}, {"", "HTTPS", true},      {"ftp", "HTTPS", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado);
        TSettings s;
        s.conf_ProtHTTP = QString::fromLatin1(c.guardado);
        const TConfiguracoes_Tela t = Configuracoes_Carregar(s);
        // Protocolos() is indexed with operator[] below, so a -1 index stops the test here rather
        // than being used.
        ASSERT_GE(t.Cbx_ProtHTTP, 0);
        EXPECT_EQ(Protocolos()[t.Cbx_ProtHTTP], c.mostrado);
        // The warning is computed from the chosen index alone, not from the stored text.
        const TProtocolo_Aviso aviso = Protocolo_Aviso(t.Cbx_ProtHTTP);
        EXPECT_EQ(aviso.protegido, c.protegido);
        // The line under the choice says the traffic is not protected exactly when the chosen
        // protocol is unprotected.
        EXPECT_EQ(aviso.texto.contains(QString::fromUtf8("não é protegido")), !c.protegido);
        Configuracoes_Salvar(t, s);
        // Saving writes the shown spelling, so "http" becomes "HTTP" and "ftp" becomes "HTTPS".
        EXPECT_EQ(s.conf_ProtHTTP, c.mostrado);
    }
}

TEST(ConfiguracoesTela, SaveWithoutChangesKeepsSwitchesAndNormalisesTexts) {
    TSettings s; // the defaults of a fresh terminal
    // These values differ from a fresh terminal's, so a save that quietly reset a field to its
    // default would be caught.
    s.conf_prod_img = true;
    s.conf_Buscar_Enter = false;
    s.conf_prod_valor = false;
    s.conf_Cliente_Obriga = true;
    s.conf_FormaPG_Che = false;
    s.conf_fila_envio = false;
    s.conf_Cert_SSL2 = true;
    s.conf_Cert_TLS12 = false;
    s.conf_cupom_modelo = 2;
    s.conf_DescTipo = 1;
    s.conf_DescOpcional = 7.5;
    s.conf_terminal_file = QStringLiteral("D:\\Consulta\\produtos.txt");
    // The copy is the baseline every field is compared against after the round trip.
    const TSettings antes = s;

    Configuracoes_Salvar(Configuracoes_Carregar(s), s);

    // Pointers to members let one loop compare every boolean switch. A switch left out of this
    // array is not checked by the test.
    const bool TSettings::*chaves[] = {
        &TSettings::conf_prod_qtd,         &TSettings::conf_prod_valor,
        &TSettings::conf_prod_img,         &TSettings::conf_Buscar_Enter,
        &TSettings::conf_sugerir_valor,    &TSettings::conf_Cliente_Obriga,
        &TSettings::conf_Cliente_Lista,    &TSettings::conf_enviar_venda,
        &TSettings::conf_fila_envio,
        &TSettings::conf_imprimir_venda,   &TSettings::conf_imprimir_pedido,
        &TSettings::conf_Listar_Excluidos, &TSettings::conf_FormaPG_Din,
        &TSettings::conf_FormaPG_PIX,      &TSettings::conf_FormaPG_Car,
        &TSettings::conf_FormaPG_Che,      &TSettings::conf_Cert_SSL2,
        &TSettings::conf_Cert_SSL3,        &TSettings::conf_Cert_TLS1,
        &TSettings::conf_Cert_TLS11,       &TSettings::conf_Cert_TLS12,
        &TSettings::conf_Cert_TLS13};
    for (auto chave : chaves)
        EXPECT_EQ(s.*chave, antes.*chave);

    // Lists whose stored value is empty or spelled otherwise are written as their entry's text, so
    // even an unchanged save rewrites them.
    EXPECT_EQ(s.conf_ProtHTTP, "HTTPS");
    EXPECT_EQ(s.conf_Buscar_OrderBy, "estoque");
    EXPECT_EQ(s.conf_Terminal_Tipo, "CAIXA");
    EXPECT_EQ(s.conf_balanca_tipo, "VALOR");
    EXPECT_EQ(s.conf_MetdHTTP, "POST");
    EXPECT_EQ(s.conf_terminal_mod, ""); // no entry shown: kept
    EXPECT_EQ(s.conf_cupom_modelo, 2);
    EXPECT_EQ(s.conf_DescTipo, 1);
    EXPECT_DOUBLE_EQ(s.conf_DescOpcional, 7.5);
    EXPECT_EQ(s.conf_terminal_file, antes.conf_terminal_file);
    // The numeric fields have no list on the screen and must come back exactly as stored.
    for (auto numero : {&TSettings::conf_Terminal_Num, &TSettings::conf_cupom_copias,
                        &TSettings::conf_Casa_Decimal, &TSettings::conf_balanca_qtdcod,
                        &TSettings::conf_balanca_qtdval})
        EXPECT_EQ(s.*numero, antes.*numero);
}

// Stored values with no matching entry load as index -1. Saving an index of -1 leaves the setting
// as it was, even for numbers like cupom model 7 and texts like "quilo".
TEST(ConfiguracoesTela, ListWithoutEntryKeepsItsSetting) {
    TSettings s;
    s.conf_Terminal_Tipo = QStringLiteral("Quiosque");
    s.conf_terminal_mod = QStringLiteral("Outro leitor");
    s.conf_cupom_modelo = 7;
    s.conf_DescTipo = 4;
    s.conf_MetdHTTP = QStringLiteral("DELETE");
    s.conf_balanca_tipo = QStringLiteral("quilo");
    const TConfiguracoes_Tela t = Configuracoes_Carregar(s);
    for (int indice : {t.Cbx_TerminalTipo, t.Cbx_Terminal_Mod, t.Cbx_Cupom_Mod, t.Cbx_DescTipo,
                       t.Cbx_MetdHTTP, t.Cbx_balanca_tipo})
        EXPECT_EQ(indice, -1);

    // Saving the unchanged screen must keep all six values as they were.
    Configuracoes_Salvar(t, s);
    EXPECT_EQ(s.conf_Terminal_Tipo, "Quiosque");
    EXPECT_EQ(s.conf_terminal_mod, "Outro leitor");
    EXPECT_EQ(s.conf_cupom_modelo, 7);
    EXPECT_EQ(s.conf_DescTipo, 4);
    EXPECT_EQ(s.conf_MetdHTTP, "DELETE");
    EXPECT_EQ(s.conf_balanca_tipo, "quilo");
}

// Each chosen index is written as its entry's text. The receipt model is stored as index plus one,
// so index 0 saves as model 1. Sort entry 2 saves its column, "venda".
TEST(ConfiguracoesTela, ChosenEntriesAreWrittenAsTheirTexts) {
    TSettings s;
    TConfiguracoes_Tela t = Configuracoes_Carregar(s);
    t.Cbx_TerminalTipo = 2;
    t.Cbx_Cupom_Mod = 0;
    t.Cbx_ProtHTTP = 0;
    t.Cbx_MetdHTTP = 1;
    t.Cbx_Terminal_Mod = 1;
    t.Cbx_balanca_tipo = 0;
    t.Cbx_Buscar_OrderBy = 2;
    Configuracoes_Salvar(t, s);
    EXPECT_EQ(s.conf_Terminal_Tipo, "ENTREGA");
    EXPECT_EQ(s.conf_cupom_modelo, 1);
    EXPECT_EQ(s.conf_ProtHTTP, "HTTP");
    EXPECT_EQ(s.conf_MetdHTTP, "GET");
    EXPECT_EQ(s.conf_terminal_mod, "Terminal Gertec G2-s Wifi");
    EXPECT_EQ(s.conf_balanca_tipo, "PESO");
    EXPECT_EQ(s.conf_Buscar_OrderBy, "venda");
}

class PadraoFabrica : public ::testing::Test {
protected:
    // A terminal in use: the shipped database, the settings, the remembered e-mails and
    // a company folder with its database, pictures and name list.
    void SetUp() override {
        // The program folder's own database holds "shipped", so the test can tell whether the
        // reset touched it.
        dir.write("dbase.s3db", "shipped");
        dir.write("confg.ini", "[conf]\r\nprod_qtd=0\r\n");
        dir.write("Edt_Usuario_Email.items", "caixa@loja.com.br\r\n");
        QDir().mkpath(dir.file("11222333000181/imagens/produtos"));
        dir.write("11222333000181/dbase.s3db", "company");
        dir.write("11222333000181/ProdList.txt", "\r\nArroz\r\n");
        dir.write("11222333000181/imagens/produtos/1.png", "png");
        dir.write("11222333000181/imagens/empresas.png", "png");
    }
    TestDir dir;
};

// The company folder's name is the CNPJ's digits alone: "11.222.333/0001-81" becomes
// "11222333000181".
TEST_F(PadraoFabrica, RemovesTheCompanyFolderAndTheSettingsOnly) {
    TDModule dm(dir.path());
    TSettings s;
    s.Emp_CNPJ = QStringLiteral("11.222.333/0001-81");
    // The connection is open on a file inside the company folder. The test expects the reset to
    // close it as well as remove the folder.
    dm.FDConnection1.open(dir.file("11222333000181/empresa.s3db"));

    Padrao_Fabrica(dm, s);

    EXPECT_FALSE(dm.FDConnection1.isOpen());
    EXPECT_FALSE(QDir(dir.file("11222333000181")).exists());
    EXPECT_FALSE(dir.exists("confg.ini"));
    // Only the company data and confg.ini go. The shipped database and the remembered e-mail list
    // stay byte for byte.
    EXPECT_EQ(dir.read("dbase.s3db"), "shipped");
    EXPECT_EQ(dir.read("Edt_Usuario_Email.items"), "caixa@loja.com.br\r\n");
}

// The question names what goes in the state the terminal is in: the signed-in company's
// data with its unsent sales, or, with nobody signed in, the settings alone.
TEST(PadraoFabricaPergunta, SaysWhatWillBeDeleted) {
    TSettings empresa;
    empresa.Emp_Nome = QString::fromUtf8("Mercadinho São José");
    empresa.Emp_CNPJ = QStringLiteral("11.222.333/0001-81");
    const QString configuracoes = QString::fromUtf8(
        "O sistema também retornará para as configurações padrão, sendo esquecidas suas "
        "preferencias de busca e inclusão do produto, as impressoras configuradas e as senhas "
        "guardadas para entrar sem internet.");
    // Each case pairs the terminal's state and its count of unsent sales with the paragraphs the
    // question must contain.
    const struct {
        const char* caso;
        TSettings s;
        int nao_enviadas;
        QStringList paragrafos;
    } casos[] = {
        {"a company, everything sent",
         empresa,
         0,
         {QString::fromUtf8("Padrão de Fabrica"),
          QString::fromUtf8("Isso excluirá permanentemente as vendas, produtos, cliente e planos "
                            "de pagamento de Mercadinho São José [11.222.333/0001-81] deste "
                            "terminal, mais não afetará as que já foram enviadas para nuvem."),
          configuracoes, "Deseja realmente restaurar o sistema?"}},
        {"a company, one unsent",
         empresa,
         1,
         {QString::fromUtf8("Padrão de Fabrica"),
          QString::fromUtf8("Isso excluirá permanentemente as vendas, produtos, cliente e planos "
                            "de pagamento de Mercadinho São José [11.222.333/0001-81] deste "
                            "terminal, mais não afetará as que já foram enviadas para nuvem."),
          QString::fromUtf8("Atenção: 1 venda ainda não foi enviada para a nuvem e será perdida. "
                            "Para guardá-la, envie-a pela lista de vendas [F12] antes de "
                            "restaurar."),
          configuracoes, "Deseja realmente restaurar o sistema?"}},
        {"a company, three unsent",
         empresa,
         3,
         {QString::fromUtf8("Padrão de Fabrica"),
          QString::fromUtf8("Isso excluirá permanentemente as vendas, produtos, cliente e planos "
                            "de pagamento de Mercadinho São José [11.222.333/0001-81] deste "
                            "terminal, mais não afetará as que já foram enviadas para nuvem."),
          QString::fromUtf8("Atenção: 3 vendas ainda não foram enviadas para a nuvem e serão "
                            "perdidas. Para guardá-las, envie-as pela lista de vendas [F12] "
                            "antes de restaurar."),
          configuracoes, "Deseja realmente restaurar o sistema?"}},
        {"nobody signed in",
         TSettings{},
         0,
         {QString::fromUtf8("Padrão de Fabrica"),
          QString::fromUtf8("Nenhuma empresa está conectada: as vendas, produtos, clientes e "
                            "planos de pagamento guardados neste terminal não serão excluídos."),
          configuracoes, "Deseja realmente restaurar o sistema?"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Paragraphs are separated by a blank line. The unsent-sales warning appears only when the
        // count is above zero, in the singular for 1 and the plural for 3. With no company signed
        // in the question says no sales will be deleted.
        EXPECT_EQ(Padrao_Fabrica_Pergunta(c.s, c.nao_enviadas).split("\n\n"), c.paragrafos);
    }
}

// Nobody signed in: the company folder would be the program folder itself.
TEST_F(PadraoFabrica, WithoutACompanyTheProgramFolderStays) {
    // With no CNPJ the reset still deletes confg.ini. It removes no folder, and the company folder
    // left on disk is untouched.
    TDModule dm(dir.path());
    Padrao_Fabrica(dm, TSettings{});
    EXPECT_FALSE(dir.exists("confg.ini"));
    EXPECT_EQ(dir.read("dbase.s3db"), "shipped");
    EXPECT_TRUE(dir.exists("Edt_Usuario_Email.items"));
    EXPECT_TRUE(dir.exists("11222333000181/dbase.s3db"));
}

// IniFile_Salva writes the user's section keyed by e-mail, and Conf_Salva then writes the
// preferences alone. Reading the user back with e-mail and password must still find the company
// name. IniFile_Read must see the saved preference.
TEST(ConfiguracoesTela, SavingPreferencesAloneLeavesTheUsersSections) {
    TestDir dir;
    SettingsFile arquivo(dir.path());
    TSettings usuario;
    usuario.Usuario_Email = QStringLiteral("caixa@loja.com.br");
    usuario.Usuario_Password = QStringLiteral("segredo");
    usuario.Emp_Nome = QStringLiteral("Mercadinho");
    arquivo.IniFile_Salva(usuario, usuario.Usuario_Email);

    TSettings s;
    s.conf_prod_qtd = false;
    arquivo.Conf_Salva(s);

    TSettings lido;
    arquivo.Open_User_OLD(lido, usuario.Usuario_Email, usuario.Usuario_Password);
    EXPECT_EQ(lido.Emp_Nome, "Mercadinho");
    arquivo.IniFile_Read(lido, usuario.Usuario_Email);
    EXPECT_FALSE(lido.conf_prod_qtd);
}

} // namespace
