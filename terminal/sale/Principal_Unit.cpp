/*
 * Builds and runs the terminal's main window. The constructor lays out the title bar, the stacked
 * tabs, the synchronisation panel and the side tabs, creates each tab's helper object, and fills
 * the Ganchos_ callbacks that other screens call. The first show reads the settings file, builds
 * the API base from it, shows the login tab and starts the update check. Mostrar_Aba triggers a
 * tab's action and then TbCtrl_PrincipalChange, which sets the title-bar buttons and the focus for
 * that tab. Closing the window closes the database connection and quits the application, while
 * Sair only signs out and returns to the login tab.
 */
#include "Principal_Unit.h"

#include "checkout/Finalizacao_Unit.h"
#include "cloud/Imagens_webAPI.h"
#include "cloud/Login_Core.h"
#include "cloud/WebAPI.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "platform/Hosts.h"
#include "platform/Platform.h"
#include "printing/Cupom_NaoFiscal.h"
#include "sale/Atualizacao_Unit.h"
#include "sale/Cancelar_Item_Unit.h"
#include "sale/Configuracoes_Unit.h"
#include "sale/Desconto_Unit.h"
#include "sale/Devolucao_Unit.h"
#include "sale/Fila_Envio_Unit.h"
#include "sale/Lista_Tab_Unit.h"
#include "sale/Login_Tab_Unit.h"
#include "sale/Principal_Teclas.h"
#include "sale/Produtos_Lista_Unit.h"
#include "sale/Sincronia_Tela_Unit.h"
#include "sale/Vendas_Tab_Unit.h"
#include "sale/Web_Tab_Unit.h"
#include "widgets/Application.h"
#include "widgets/AbaLateral.h"
#include "widgets/CircleButton.h"
#include "widgets/Transicoes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int ALTURA_TITULO = 56;
// Height of the synchronisation panel; parking it at y = -190 with this height puts all of it
// above the window's top edge.
constexpr int ALTURA_PAINEL_UPDATE = 190;
const char* COR_LATERAL = "rgba(240, 241, 241, 189)"; // BDF0F1F1

// The page's object name is what the #Tab_... selectors of the tab style sheet match; pages go
// into the stack in call order, so Login is index 0, Vendas 1, Lista 2 and WebBrozer 3.
QWidget* novaAba(const QString& name, QStackedWidget* owner) {
    auto* tab = new QWidget(owner);
    tab->setObjectName(name);
    owner->addWidget(tab);
    return tab;
}

CircleButton* botao(const QString& name, const QString& glyph, const QString& hint,
                    QWidget* parent) {
    auto* b = new CircleButton(glyph, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}

} // namespace

// The order of steps matters: the title bar and the tabs exist before the tab helpers, the helpers
// before the hooks that capture them, and all of them before FormCreate, which hides the badges
// and shows the login tab.
TPrincipal::TPrincipal(TDModule& DModule, QWidget* parent) : QWidget(parent), m_dm(DModule) {
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(Titulo());
    setWindowFlag(Qt::FramelessWindowHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Criar_Barra_Titulo();
    layout->addWidget(Rct_Title);

    TbCtrl_Principal = new QStackedWidget(this);
    TbCtrl_Principal->setObjectName(QStringLiteral("TbCtrl_Principal"));
    Tab_Login = novaAba(QStringLiteral("Tab_Login"), TbCtrl_Principal);
    Tab_Vendas = novaAba(QStringLiteral("Tab_Vendas"), TbCtrl_Principal);
    Tab_Lista = novaAba(QStringLiteral("Tab_Lista"), TbCtrl_Principal);
    Tab_WebBrozer = novaAba(QStringLiteral("Tab_WebBrozer"), TbCtrl_Principal);
    // Tab_Vendas is left out of the selector list, so the sale tab does not get this background.
    TbCtrl_Principal->setStyleSheet(
        QStringLiteral("#TbCtrl_Principal, #Tab_Login, #Tab_Lista, #Tab_WebBrozer "
                       "{ background: #F0F1F1; }"));
    layout->addWidget(TbCtrl_Principal, 1);
    TabAction_Login =
        Criar_TabAction(QStringLiteral("TabAction_Login"), TbCtrl_Principal, Tab_Login, this);
    TabAction_Vendas =
        Criar_TabAction(QStringLiteral("TabAction_Vendas"), TbCtrl_Principal, Tab_Vendas, this);
    TabAction_Lista =
        Criar_TabAction(QStringLiteral("TabAction_Lista"), TbCtrl_Principal, Tab_Lista, this);
    TabAction_WBrowser = Criar_TabAction(QStringLiteral("TabAction_WBrowser"), TbCtrl_Principal,
                                         Tab_WebBrozer, this);

    // The tab helpers are created before any hook below, because the hooks call them through these
    // pointers; TWeb_Tab is the only one given no reference to this window.
    m_login = new TLogin_Tab(*this, Tab_Login);
    m_vendas = new TVendas_Tab(*this, Tab_Vendas);
    m_web = new TWeb_Tab(Tab_WebBrozer);
    m_lista = new TLista_Tab(*this, Tab_Lista);
    // The hooks capture this and read m_lista, Config and the current tab when called, not when
    // set.
    Ganchos_.Lista_Reiniciar = [this] { m_lista->Reiniciar(); };
    Ganchos_.Lista_Atualizar = [this] {
        m_lista->Venda_Lista_Listar(); // with the receipt of the row it selects
        // The same hook serves the web tab, where TbCtrl_PrincipalChange then gives the focus to
        // the browser instead of the list.
        if (Aba_Atual() == Tab_Lista) m_lista->Focar_Lista();
    };
    // After a checkout: false when the upload failed, which has shown its message and
    // ends the checkout's action there (no receipt, no order page). A sale the account
    // refused is said so here, not only on the reply page; the receipt still prints.
    Ganchos_.Venda_Enviar = [this](qint32 id) {
        try {
            const TUpload_Resultado r = Venda_Lista_UpLoad(*this, id);
            if (!r.Enviada) MessageBox::ShowMessage(Venda_Upload_Recusa(r));
            return true;
        } catch (const Abort&) {
            return false;
        }
    };
    // Config is read at print time, so a settings change made during the run applies to the next
    // receipt.
    Ganchos_.Venda_Imprimir = [this](qint32 id) { Venda_Imprimir_Cupom(m_dm, Config, id); };
    Ganchos_.Venda_Pedido = [this](qint32 id) { m_lista->Imprime_Cupom_Pedido001(id); };

    // The panel and the side tabs are placed with the window's size at this moment; resizeEvent
    // and FormShow place them again once the real size is known.
    Criar_Painel_Update();
    Criar_Abas_Laterais();
    m_sincronia = new TSincronia_Tela(*this);
    Ganchos_.Sincronia = [this] { m_sincronia->Img_UpdateClick(); };
    m_atualizacao = new TAtualizacao(*this);
    m_fila = new TFila_Envio_Tela(*this);
    Ganchos_.Configuracoes = [this] { Configuracoes_Abre(*this); };
    Ganchos_.Cancelar_Item = [this] { Cancelamento_Item(*this, QString()); };
    Ganchos_.Cancelar_Item_CBarra = [this](const QString& cbarra) {
        Cancelamento_Item(*this, cbarra);
    };
    Ganchos_.Desconto_Geral = [this] { Venda_DescontoGeral(*this); };
    Ganchos_.Desconto_Item = [this] { Venda_DescontoItem(*this); };
    Ganchos_.Devolucao = [this] { Devolucao_Abre(*this); };
    // WebAPI_URL is empty until FormShow builds it, so an image fetch before the first show gets
    // an empty base.
    m_vendas->DonwLoad_Imagens = [this](const QString& tabela, qint64 id) {
        return ::DonwLoad_Imagens(Config, WebAPI_URL, tabela, id);
    };
    Ganchos_.Finalizacao = [this] {
        // A new window for every checkout, so nothing typed survives an Esc.
        TFinalizacao finalizacao(*this, this);
        finalizacao.exec();
    };
    // On success the settings are saved and then read back, so Config and the controls show what
    // the file now holds, and the e-mail joins the list of known e-mails. Any WebAPIError other
    // than a connection or certificate failure still returns Respondeu, as success does, with
    // ConexaoWeb left false.
    m_login->Login_webAPI = [this](const QString& email, const QString& senha) {
        try {
            ::Login_webAPI(Config, WebAPI_URL, email, senha);
            m_login->Email_Definir(Config.Usuario_Email);
            ConexaoWeb = true;
            IniFile_Salva();
            IniFile_Read();
            m_login->Emails_Carregar(
                SettingsFile(m_dm.Sistema_DirName)
                    .List_Usuario_Email_Add(m_login->Emails(), Config.Usuario_Email));
        } catch (const WebAPIError& e) {
            ConexaoWeb = false;
            WebAPI_Falha_Clipboard(e);
            if (e.tipo() == WebAPIError::Conexao) return TLogin_Nuvem::Sem_Conexao;
            if (e.tipo() == WebAPIError::Certificado) return TLogin_Nuvem::Certificado;
        }
        return TLogin_Nuvem::Respondeu;
    };
    FormCreate();

    // The window's keys act once, on the release of a press that came here and that no
    // control took (the application's key router decides).
    m_teclas = std::make_unique<TPrincipal_Teclas>(*this);
    if (Application* app = Application::instance())
        app->Teclas().Janela_Atalhos(this, [this](int key) { FormKeyUp(key); });
    // Watched so that the mouse entering the tab area parks the synchronisation panel (see
    // eventFilter).
    TbCtrl_Principal->installEventFilter(this);

    // Without a window manager (a kiosk session) full screen is only a request: take
    // the whole screen ourselves.
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());

    // Parented to this window, so it is destroyed with it.
    m_produtos = new TProdutos_Lista(m_dm, Config, this);
}

// The router is cleared only while it still points at this window, so another window registered
// later keeps its shortcuts.
TPrincipal::~TPrincipal() {
    if (Application* app = Application::instance(); app && app->Teclas().Janela() == this)
        app->Teclas().Janela_Atalhos(nullptr, {});
}

void TPrincipal::Criar_Barra_Titulo() {
    Rct_Title = new QWidget(this);
    Rct_Title->setObjectName(QStringLiteral("Rct_Title"));
    Rct_Title->setFixedHeight(ALTURA_TITULO);
    Rct_Title->setAttribute(Qt::WA_StyledBackground);
    Rct_Title->setStyleSheet(QStringLiteral("#Rct_Title { background: #2C3E50; }"
                                            "QLabel { color: white; }"));
    auto* h = new QHBoxLayout(Rct_Title);
    h->setContentsMargins(12, 0, 12, 0);
    h->setSpacing(10);

    Circ_AppLogo = new QWidget(Rct_Title);
    Circ_AppLogo->setObjectName(QStringLiteral("Circ_AppLogo"));
    auto* logo = new QHBoxLayout(Circ_AppLogo);
    logo->setContentsMargins(0, 0, 0, 0);
    auto* marca = new CircleButton(QStringLiteral("B"), Circ_AppLogo);
    // The letter is decoration: clicks pass through it to the logo behind.
    marca->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* nome = new QLabel(QStringLiteral("Balcona"), Circ_AppLogo);
    nome->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    logo->addWidget(marca);
    logo->addWidget(nome);
    h->addWidget(Circ_AppLogo);

    Lyt_Logado = new QWidget(Rct_Title);
    Lyt_Logado->setObjectName(QStringLiteral("Lyt_Logado"));
    auto* logado = new QHBoxLayout(Lyt_Logado);
    logado->setContentsMargins(20, 0, 0, 0);
    logado->setSpacing(12);
    Lyt_User_Name = new QWidget(Lyt_Logado);
    Lyt_User_Name->setObjectName(QStringLiteral("Lyt_User_Name"));
    auto* nomes = new QVBoxLayout(Lyt_User_Name);
    nomes->setContentsMargins(0, 4, 0, 4);
    nomes->setSpacing(0);
    Lab_User_Name = new QLabel(Lyt_User_Name);
    Lab_User_Name->setObjectName(QStringLiteral("Lab_User_Name"));
    Lab_User_Name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    Lab_Emp_Name = new QLabel(Lyt_User_Name);
    Lab_Emp_Name->setObjectName(QStringLiteral("Lab_Emp_Name"));
    Lab_Emp_Name->setStyleSheet(QStringLiteral("font-size: 13px;"));
    nomes->addWidget(Lab_User_Name);
    nomes->addWidget(Lab_Emp_Name);
    logado->addWidget(Lyt_User_Name);
    Circ_Vendas = botao(QStringLiteral("Circ_Vendas"), QStringLiteral("☰"),
                        QStringLiteral("Lista de Vendas [F12]"), Lyt_Logado);
    // The badge is a child of the button it marks, so it moves and hides with that button.
    Circ_Vendas_Alert = new Badge(QStringLiteral("Circ_Vendas_Alert"),
                                  QStringLiteral("Lab_Vendas_Alert"), Circ_Vendas);
    // Its picture, Img_Update, is drawn by the synchronisation screen.
    Circ_Update = botao(QStringLiteral("Circ_Update"), QString(),
                        QStringLiteral("Sincronizar [F5]"), Lyt_Logado);
    Circ_Update_Alert = new Badge(QStringLiteral("Circ_Update_Alert"),
                                  QStringLiteral("Lab_Update_Alert"), Circ_Update);
    // The update badge always reads "!", while the sales badge gets its number in Venda_Alert.
    Circ_Update_Alert->label()->setText(QStringLiteral("!"));
    Animation_Update = Circ_Update->colorAnimation();
    Animation_Update->setObjectName(QStringLiteral("Animation_Update"));
    logado->addWidget(Circ_Vendas);
    logado->addWidget(Circ_Update);
    h->addWidget(Lyt_Logado);
    h->addStretch(1);

    Circ_Voltar = botao(QStringLiteral("Circ_Voltar"), QStringLiteral("←"),
                        QStringLiteral("Voltar"), Rct_Title);
    Circ_Config = botao(QStringLiteral("Circ_Config"), QStringLiteral("⚙"),
                        QStringLiteral("Configurações [F10]"), Rct_Title);
    Circ_Minimize = botao(QStringLiteral("Circ_Minimize"), QStringLiteral("–"),
                          QStringLiteral("Minimizar"), Rct_Title);
    Circ_Close = botao(QStringLiteral("Circ_Close"), QStringLiteral("✕"),
                       QStringLiteral("Finalizar"), Rct_Title);
    Circ_Close->setTag(1);
    for (auto* b : {Circ_Voltar, Circ_Config, Circ_Minimize, Circ_Close})
        h->addWidget(b);

    connect(Circ_Vendas, &QAbstractButton::clicked, this, [this] { Img_VendasClick(); });
    // The hook is checked because it may not be set when the button is clicked.
    connect(Circ_Update, &QAbstractButton::clicked, this, [this] {
        if (Ganchos_.Sincronia) Ganchos_.Sincronia();
    });
    connect(Circ_Voltar, &QAbstractButton::clicked, this, [this] { Img_VoltarClick(); });
    connect(Circ_Config, &QAbstractButton::clicked, this, [this] { Img_ConfigClick(); });
    connect(Circ_Minimize, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    connect(Circ_Close, &QAbstractButton::clicked, this, [this] { Img_CloseClick(); });
}

void TPrincipal::Criar_Painel_Update() {
    Rct_Update = new QWidget(this);
    Rct_Update->setObjectName(QStringLiteral("Rct_Update"));
    Rct_Update->setAttribute(Qt::WA_StyledBackground);
    Rct_Update->setStyleSheet(
        QStringLiteral("#Rct_Update { background: %1; }").arg(QLatin1String(COR_LATERAL)));
    auto* v = new QVBoxLayout(Rct_Update);
    auto* h = new QHBoxLayout();
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } entradas[] = {
        {"Img_Update_Simples", "Sincronia simples",
         "Busca no sistema web somente os registros alterados desde a última sincronia."},
        {"Img_Update_Completa", "Sincr. Completa",
         "Apaga os dados locais da empresa e busca todos os registros do sistema web."},
        {"Rct_Update_App", "Atualizar App", "Baixa e instala a versão mais recente do aplicativo."},
    };
    // Each entry becomes a button with no click connection here; its tooltip is also the text
    // shown in Lab_Update_Info while the mouse is over it.
    for (const auto& e : entradas) {
        auto* b = new QPushButton(QString::fromUtf8(e.caption), Rct_Update);
        b->setObjectName(QLatin1String(e.name));
        b->setToolTip(QString::fromUtf8(e.hint));
        b->setMinimumHeight(60);
        // eventFilter knows these buttons by their parent being Rct_Update, which the layout
        // keeps.
        b->installEventFilter(this);
        h->addWidget(b);
    }
    v->addLayout(h);
    Lab_Update_Info = new QLabel(Rct_Update);
    Lab_Update_Info->setObjectName(QStringLiteral("Lab_Update_Info"));
    Lab_Update_Info->setWordWrap(true);
    v->addWidget(Lab_Update_Info);
    // The panel starts hidden above the window.
    Estacionar_Painel_Update();
}

// For a window 1366 wide this sets the geometry to (0, -190, 1366, 190), so every visible row of
// the panel lies above y = 0.
void TPrincipal::Estacionar_Painel_Update() {
    // Parked above the window's top edge until the synchronisation opens it.
    Rct_Update->setGeometry(0, -ALTURA_PAINEL_UPDATE, width(), ALTURA_PAINEL_UPDATE);
    // Qt deletes any effect already set on the widget, so each later opening starts with none.
    Rct_Update->setGraphicsEffect(nullptr);
}

void TPrincipal::Criar_Abas_Laterais() {
    auto* video = new AbaLateral(
        QStringLiteral("Rct_VideoAula"), QString::fromUtf8("Vídeo Aulas"),
        QString::fromUtf8("Melhore sua aprendizagem com nosso material de apoio e vídeo-aulas "
                          "interativas."),
        this);
    video->onClick = [] { Platform::shellOpen(Hosts::Site() + "/treinamento/?app=win"); };
    auto* app = new AbaLateral(QStringLiteral("Rct_Atalho_App"), QStringLiteral("Aplicativo WEB"),
                               QString(), this);
    // The window is minimised first so the browser opened next is not hidden behind a full-screen
    // window.
    app->onClick = [this] {
        showMinimized();
        Platform::shellOpen(Hosts::Site() + "/app/");
    };
    Rct_VideoAula = video;
    Rct_Atalho_App = app;
    Posicionar_Abas_Laterais();
}

// For a 1366 x 768 window: meio = 384, the video tab sits at (1316, 334, 50, 40) and the app tab
// at (1316, 274, 50, 40), a 20 px gap above it. raise keeps both over the tab stack, which was
// created earlier.
void TPrincipal::Posicionar_Abas_Laterais() {
    const int meio = height() / 2;
    Rct_VideoAula->setGeometry(width() - 50, meio - 50, 50, 40);
    Rct_Atalho_App->setGeometry(width() - 50, meio - 110, 50, 40);
    Rct_VideoAula->raise();
    Rct_Atalho_App->raise();
}

// A new width needs the parked panel and the side tabs placed again; the sale tab's option list is
// closed because its position was set for the old size.
void TPrincipal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Estacionar_Painel_Update();
    Posicionar_Abas_Laterais();
    if (m_vendas) m_vendas->Esconder_Opcoes();
}

// Only gaining activation counts; losing it and every other change end here.
void TPrincipal::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // FormActivate: back from another program, the operator types straight on.
    if (windowState() == Qt::WindowNoState) setWindowState(Qt::WindowFullScreen);
    // The search box only when no control of the sale tab holds the focus: a flow that
    // put it in the quantity or price box while a window or box was up keeps it there.
    QWidget* foco = focusWidget();
    // Example: the focus is in the sale tab's quantity box, visible and enabled, so it stays
    // there; a hidden or disabled control, or one outside the sale tab, sends the focus to the
    // search box.
    const bool no_lugar = foco && foco->isVisible() && foco->isEnabled() && m_vendas->isAncestorOf(foco);
    if (Aba_Atual() == Tab_Vendas && !no_lugar) m_vendas->Focar_Busca();
    m_vendas->Esconder_Opcoes();
}

// The first read of the settings file, at the first show, replaces these values.
void TPrincipal::FormCreate() {
    // The defaults that hold before any read of the settings file.
    Config.conf_cupom_modelo = 1;
    Config.conf_cupom_copias = 1;
    Config.conf_venda_altvalor = 0;
    Config.conf_balanca_qtdcod = 7;
    Config.conf_balanca_qtdval = 4;
    Config.conf_balanca_tipo = QStringLiteral("valor");
    Config.conf_Cert_SSL2 = false;
    Config.Emp_Site.clear();
    Config.Emp_Email.clear();
    Config.Emp_Instagram.clear();
    Config.Emp_Facebook.clear();
    Config.Emp_TikTok.clear();
    Config.Emp_twitter.clear();
    Config.Emp_youtube.clear();
    Circ_Vendas_Alert->hide();
    Circ_Update_Alert->hide();
    // Set directly, without the tab action's slide, and then the tab change applies the login
    // tab's buttons and focus.
    TbCtrl_Principal->setCurrentWidget(Tab_Login);
    TbCtrl_PrincipalChange();
}

// The file read gets the login box's text before Email_Definir replaces it, and the sale tab
// applies the options again after every read.
void TPrincipal::IniFile_Read() {
    SettingsFile(m_dm.Sistema_DirName)
        .IniFile_Read(Config, m_login->Email_Texto(), Platform::executablePath());
    m_login->Email_Definir(Config.Usuario_Email);
    m_vendas->Aplicar_Opcoes();
    m_login->Emails_Carregar(
        SettingsFile(m_dm.Sistema_DirName).List_Usuario_Email_Read(m_login->Emails()));
}

// The e-mail saved is whatever the login box holds, not only Config.Usuario_Email.
void TPrincipal::IniFile_Salva() {
    SettingsFile(m_dm.Sistema_DirName).IniFile_Salva(Config, m_login->Email_Texto());
    m_vendas->Aplicar_Opcoes();
}

// m_shown makes FormShow run only on the first show; later shows, such as a restore from
// minimised, skip it.
void TPrincipal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

// IniFile_Read must come first, since the API base is built from conf_ProtHTTP in the file. The
// update check runs last, after the URL exists.
void TPrincipal::FormShow() {
    IniFile_Read();
    WebAPI_URL = WebAPI_Base(Config.conf_ProtHTTP);
    Mostrar_Aba(Tab_Login);
    m_login->Focar_Email();
    Posicionar_Abas_Laterais();
    m_atualizacao->Atualizacao_webAPI();
}

// The close is always accepted; FormClose ends the event loop, so closing this window ends the
// program.
void TPrincipal::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TPrincipal::FormClose() {
    m_dm.FDConnection1.close();
    QCoreApplication::quit();
}

QWidget* TPrincipal::Aba_Atual() const {
    return TbCtrl_Principal->currentWidget();
}

// A widget that is none of the four pages triggers no action, but the tab change still runs for
// whatever page is current.
void TPrincipal::Mostrar_Aba(QWidget* aba) {
    const std::pair<QWidget*, QAction*> acoes[] = {{Tab_Login, TabAction_Login},
                                                   {Tab_Vendas, TabAction_Vendas},
                                                   {Tab_Lista, TabAction_Lista},
                                                   {Tab_WebBrozer, TabAction_WBrowser}};
    for (const auto& [tab, acao] : acoes)
        if (tab == aba) acao->trigger();
    TbCtrl_PrincipalChange();
}

// Vendas shows the user lines and hides Config and Voltar; Login shows Config; Lista shows Config
// and Voltar; the web tab shows only Voltar and hides the logo. Every change parks the
// synchronisation panel again.
void TPrincipal::TbCtrl_PrincipalChange() {
    QWidget* aba = Aba_Atual();
    Lyt_Logado->setVisible(aba == Tab_Vendas);
    Circ_Config->setVisible(aba == Tab_Lista || aba == Tab_Login);
    Circ_Voltar->setVisible(aba == Tab_Lista || aba == Tab_WebBrozer);
    Circ_AppLogo->setVisible(aba != Tab_WebBrozer);
    Estacionar_Painel_Update();

    if (aba == Tab_Vendas) {
        m_vendas->Focar_Busca();
    } else if (aba == Tab_Login) {
        m_login->Focar_Email();
    } else if (aba == Tab_Lista || aba == Tab_WebBrozer) {
        if (Ganchos_.Lista_Atualizar) Ganchos_.Lista_Atualizar();
        // The page is read; the keyboard stays on the tab, where Esc and F12 leave it.
        if (aba == Tab_WebBrozer) m_web->setFocus();
    }
}

// Refused while a sale is open (Venda_ID > 0), and does nothing outside the sale tab. The list is
// reset before it is shown, so the refresh run by the tab change uses the reset range and search.
void TPrincipal::Img_VendasClick() {
    if (Venda.Venda_ID > 0) {
        MessageBox::ShowMessage(QString::fromUtf8(
            "Existe uma venda em aberto. Finalize a venda para consultar a lista."));
        return;
    }
    if (Aba_Atual() != Tab_Vendas) return;
    if (Ganchos_.Lista_Reiniciar) Ganchos_.Lista_Reiniciar();
    Mostrar_Aba(Tab_Lista);
}

// Web goes back to the list and the list goes back to the sale tab; Voltar is only visible on
// those two tabs.
void TPrincipal::Img_VoltarClick() {
    Mostrar_Aba(Aba_Atual() == Tab_WebBrozer ? Tab_Lista : Tab_Vendas);
}

// The settings are read and the queue reconfigured even when the hook is not set.
void TPrincipal::Img_ConfigClick() {
    if (Ganchos_.Configuracoes) Ganchos_.Configuracoes();
    IniFile_Read();
    m_fila->Configurar();
    if (Ganchos_.Lista_Atualizar) Ganchos_.Lista_Atualizar();
}

// An open sale on the sale tab blocks closing; the login tab closes the program at once; any other
// tab asks first, and Sair returns to the login tab. The tab change runs whether the answer is yes
// or no, so buttons and focus are applied again.
void TPrincipal::Img_CloseClick() {
    QWidget* aba = Aba_Atual();
    if (aba == Tab_Vendas && Venda.Venda_ID > 0) {
        MessageBox::ShowMessage(QString::fromUtf8(
            "Atenção!\n\n"
            "Existe uma venda em aberto e por isso o sistema não poderá ser fechado. para "
            "continuar escolha as segintes opções clicando em:\n\n"
            "[F3] - Para Concluir a Venda \n\n"
            "[F6] - Para Cancelar"));
        return;
    }
    if (aba == Tab_Login) {
        close();
        return;
    }
    if (MessageBox::Confirm(QStringLiteral("Deseja Finalizar o Sistema?"))) Sair();
    TbCtrl_PrincipalChange();
}

// The queue is stopped first. The e-mail is copied before Config is cleared so that the login box
// keeps it after sign-out.
void TPrincipal::Sair() {
    m_fila->Encerrar();
    m_vendas->Limpar_Busca();
    const QString email = Config.Usuario_Email;
    TabAction_Login->trigger();
    m_login->Email_Definir(email);
    m_login->Focar_Email();
    Config.Usuario_Email.clear();
    Config.Usuario_Nome.clear();
    Config.Usuario_Password.clear();
    Config.Vendedor_ID = 0;
    Config.Funcionario_ID = 0; // the next one to sign in asks reports for themselves
    Config.Emp_ID = 0;
    Config.Emp_Nome.clear();
    Config.Emp_Endereco.clear();
    Config.Emp_Numero.clear();
    Config.Emp_Bairro.clear();
    Config.Emp_Cidade.clear();
    Config.Emp_UF.clear();
    Config.Emp_Fone.clear();
    Config.Emp_CNPJ.clear();
    Config.Emp_Site.clear();
    Config.Emp_Email.clear();
    Config.Emp_Instagram.clear();
    Config.Emp_Facebook.clear();
    Config.Emp_TikTok.clear();
    Config.Emp_twitter.clear();
    Config.Emp_youtube.clear();
}

// Example: Emp_Nome "Loja" and Emp_CNPJ "123" give "Loja [123]"; the user's name is trimmed, the
// company's is not.
void TPrincipal::Mostrar_Logado() {
    Lyt_User_Name->show();
    Lab_User_Name->setText(Config.Usuario_Nome.trimmed());
    Lab_Emp_Name->setText(Config.Emp_Nome + QStringLiteral(" [") + Config.Emp_CNPJ +
                          QLatin1Char(']'));
}

void TPrincipal::Venda_Alert() {
    // Hidden first so that a count of zero or a database error leaves no stale number on screen.
    // Example: three unsent sales show "3".
    Circ_Vendas_Alert->hide();
    qint32 n = 0;
    try {
        n = VendaDB::NaoEnviadas(m_dm.FDConnection1);
    } catch (const DbError&) {
        return; // no database yet: no badge
    }
    if (n > 0) {
        Circ_Vendas_Alert->label()->setText(QString::number(n));
        Circ_Vendas_Alert->show();
    }
}

void TPrincipal::Sincronia_Alert() {
    // The file is read again so that Dt_Sinc_Update is current. This only starts the blinking; it
    // never stops it.
    IniFile_Read();
    if (Sincronia_Atrasada(Config.Dt_Sinc_Update, QDateTime::currentDateTime()))
        Sincronia_Animacao(true);
}

void TPrincipal::Sincronia_Animacao(bool ligada) {
    Circ_Update->setBlinking(ligada); // runs or stops Animation_Update
}

bool TPrincipal::Sincronia_Animando() const {
    return Circ_Update->isBlinking();
}

// The company folder is created on every call; only after a sign-in is ProdList.txt rebuilt, its
// names loaded into the sale tab and the company image asked for.
void TPrincipal::Inicia_TelaVenda(bool com_remetente) {
    QDir().mkpath(m_dm.Pasta_Empresa(Config));
    if (!com_remetente) return;
    const QStringList nomes = ProdList_Gerar(
        m_dm.FDConnection1, m_dm.Pasta_Empresa(Config) + QStringLiteral("ProdList.txt"));
    m_vendas->Carregar_ProdList(nomes);
    m_vendas->BuscaIMG(QStringLiteral("empresas"), 1, false);
}

bool TPrincipal::eventFilter(QObject* watched, QEvent* event) {
    // Descriptions of the synchronisation panel's entries while the mouse is over them.
    if (auto* b = qobject_cast<QPushButton*>(watched); b && b->parent() == Rct_Update) {
        if (event->type() == QEvent::Enter) Lab_Update_Info->setText(b->toolTip());
        return false;
    }
    if (event->type() == QEvent::Enter && watched == TbCtrl_Principal) {
        // The mouse back in the tab area parks the synchronisation panel again.
        Estacionar_Painel_Update();
    }
    return false;
}

// m_teclas is created in the constructor, so it exists for every key the router can deliver.
void TPrincipal::FormKeyUp(int key) {
    m_teclas->FormKeyUp(key);
}
