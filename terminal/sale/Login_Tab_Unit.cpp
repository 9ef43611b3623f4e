/*
 * Builds and drives the sign-in box of the login tab: a fixed-width white card centred between
 * stretches, holding a drawn user picture, a title and help label, an editable e-mail combo, a
 * masked password field, site links and the sign-in button. Login_Entrar checks that both fields
 * are filled, asks the cloud through Login_webAPI when it is set, then falls back to the settings
 * file, and on success moves the main window to the sale tab. Failures go through
 * Animat_Login_Erro, which shares m_erro and m_manter with the typing handler, so a message with a
 * help line stays until the operator types. An event filter on both fields turns Enter, Tab and
 * Esc into focus moves, a sign-in or closing the program.
 */
#include "Login_Tab_Unit.h"

#include "foundation/DModule_Unit.h"
#include "platform/Hosts.h"
#include "platform/Platform.h"
#include "sale/Fila_Envio_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Tab_Unit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The texts are UTF-8 byte strings, so each use goes through QString::fromUtf8 to keep the
// accented letters.
const char* BEM_VINDO = "Seja bem vindo!";
const char* SEM_CONEXAO = "Sem conexão com o servidor";
const char* SEM_CONEXAO_AJUDA =
    "Verifique a internet e tente de novo. Sem conexão, só entra quem já entrou neste "
    "terminal, com a mesma senha.";
const char* SEM_CERTIFICADO = "Sem conexão segura com o servidor";
const char* SEM_CERTIFICADO_AJUDA =
    "O certificado do servidor não foi aceito e nada foi enviado. Confira a data e a hora "
    "deste computador e, se estiverem certas, avise o suporte.";
const char* AJUDA =
    "Entre com seu login e senha para ter acesso ao sistema e aproveitar todos os recursos.";

// The round user picture; red and tilted while the error signal runs.
class UserIcon : public QWidget {
public:
    // The fixed 96 by 96 size matters because the paint code draws a circle of radius 46 around
    // the centre, leaving a two-pixel margin.
    explicit UserIcon(QWidget* parent) : QWidget(parent) { setFixedSize(96, 96); }
    // cor and rotacao are public fields that the error animation sets directly; each change needs
    // update() before it shows.
    QColor cor = QColor(0x2C, 0x3E, 0x50);
    qreal rotacao = 0;

protected:
    // Everything is drawn around the widget's centre, so the rotation tilts the whole picture
    // about its middle: a filled circle, a white head of radius 16 raised 12 pixels, and a white
    // half-ellipse below it (drawPie angles are in sixteenths of a degree, so 180 * 16 is a half
    // turn).
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(rotacao);
        p.setPen(Qt::NoPen);
        p.setBrush(cor);
        p.drawEllipse(QPointF(0, 0), 46, 46);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, -12), 16, 16);
        p.drawPie(QRectF(-28, 8, 56, 48), 0, 180 * 16);
    }
};

// The href is not used: a click emits linkActivated, and the lambda runs antes when one is given
// and then opens the captured endereco through Platform::shellOpen. The label is owned by parent.
QLabel* link(const QString& texto, const QString& endereco, QWidget* parent,
             std::function<void()> antes = {}) {
    auto* l = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:#45A3CE;\">%1</a>").arg(texto),
                         parent);
    l->setCursor(Qt::PointingHandCursor);
    QObject::connect(l, &QLabel::linkActivated, l, [endereco, antes] {
        if (antes) antes();
        Platform::shellOpen(endereco);
    });
    return l;
}

} // namespace

// The widget puts itself into tab through a new zero-margin layout, so it fills the tab; the card
// sits between two equal stretches of the centre layout, which keeps it vertically centred.
// Colocar_Aviso relies on this layout being a QVBoxLayout.
TLogin_Tab::TLogin_Tab(TPrincipal& principal, QWidget* tab) : QWidget(tab), m_principal(principal) {
    setObjectName(QStringLiteral("Lyt_Login_Area"));
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(this);

    auto* centro = new QVBoxLayout(this);
    centro->addStretch(1);
    Lyt_Login = new QWidget(this);
    Lyt_Login->setObjectName(QStringLiteral("Lyt_Login"));
    Lyt_Login->setFixedWidth(460);
    Lyt_Login->setAttribute(Qt::WA_StyledBackground);
    // The stylesheet selects by object name, so Lyt_Login and Rct_BtEntrar must keep the names set
    // on them; WA_StyledBackground is what lets a plain QWidget paint the stylesheet background.
    Lyt_Login->setStyleSheet(QStringLiteral(
        "#Lyt_Login { background: white; border-radius: 12px; }"
        "QLineEdit, QComboBox { font-size: 18px; padding: 8px; border: 1px solid #BDBDBD;"
        " border-radius: 6px; }"
        "QPushButton#Rct_BtEntrar { background: #45A3CE; color: white; font-size: 18px;"
        " font-weight: bold; border-radius: 6px; padding: 12px; }"));
    auto* box = new QVBoxLayout(Lyt_Login);
    box->setContentsMargins(32, 24, 32, 24);
    box->setSpacing(12);

    auto* icone = new UserIcon(Lyt_Login);
    icone->setObjectName(QStringLiteral("Circ_Login_User"));
    Circ_Login_User = icone;
    box->addWidget(icone, 0, Qt::AlignHCenter);

    Lab_Login_Title = new QLabel(QString::fromUtf8(BEM_VINDO), Lyt_Login);
    Lab_Login_Title->setObjectName(QStringLiteral("Lab_Login_Title"));
    Lab_Login_Title->setAlignment(Qt::AlignCenter);
    Lab_Login_Title->setWordWrap(true); // a longer word on the connection takes two lines
    Lab_Login_Title->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: bold;"));
    box->addWidget(Lab_Login_Title);
    Lab_Login_Help = new QLabel(QString::fromUtf8(AJUDA), Lyt_Login);
    Lab_Login_Help->setObjectName(QStringLiteral("Lab_Login_Help"));
    Lab_Login_Help->setAlignment(Qt::AlignCenter);
    Lab_Login_Help->setWordWrap(true);
    Lab_Login_Help->setMinimumHeight(40); // the box keeps its place while the help is empty
    Lab_Login_Help->setStyleSheet(QStringLiteral("font-size: 14px; color: #555;"));
    box->addWidget(Lab_Login_Help);

    // Editable with NoInsert: pressing Enter does not add a typed address to the list, which only
    // changes through Emails_Carregar.
    Edt_Usuario_Email = new QComboBox(Lyt_Login);
    Edt_Usuario_Email->setObjectName(QStringLiteral("Edt_Usuario_Email"));
    Edt_Usuario_Email->setEditable(true);
    Edt_Usuario_Email->setInsertPolicy(QComboBox::NoInsert);
    Edt_Usuario_Email->lineEdit()->setPlaceholderText(QStringLiteral("E-mail"));
    // The filter sits on the combo itself, so eventFilter compares watched with Edt_Usuario_Email
    // rather than with its line edit.
    Edt_Usuario_Email->installEventFilter(
        this); // the combo box passes its keys to its editor directly
    box->addWidget(Edt_Usuario_Email);

    Edt_Usuario_Password = new QLineEdit(Lyt_Login);
    Edt_Usuario_Password->setObjectName(QStringLiteral("Edt_Usuario_Password"));
    Edt_Usuario_Password->setEchoMode(QLineEdit::Password);
    Edt_Usuario_Password->setPlaceholderText(QStringLiteral("Senha"));
    Edt_Usuario_Password->installEventFilter(this);
    box->addWidget(Edt_Usuario_Password);
    // A message that stays gives way as soon as the operator types again.
    auto digitou = [this] {
        // m_manter is cleared on every edit, so a kept message goes back to the welcome texts at
        // most once; while the animation runs, clearing it is enough, because the finished handler
        // then calls Boas_Vindas.
        if (m_manter && !Erro_Animando()) Boas_Vindas();
        m_manter = false;
    };
    // textEdited fires only on the operator's typing, not on setEditText or clear from code, so
    // those do not drop the message.
    connect(Edt_Usuario_Email->lineEdit(), &QLineEdit::textEdited, this, digitou);
    connect(Edt_Usuario_Password, &QLineEdit::textEdited, this, digitou);

    auto* links = new QHBoxLayout();
    links->addWidget(link(QStringLiteral("ESQUECEU?"), Hosts::Site() + "/esqueceu/", Lyt_Login));
    links->addStretch();
    links->addWidget(
        link(QStringLiteral("CADASTRE-SE"), Hosts::Site() + "/app/cadastro/", Lyt_Login));
    box->addLayout(links);

    Rct_BtEntrar = new QPushButton(QStringLiteral("ENTRAR NO SISTEMA"), Lyt_Login);
    Rct_BtEntrar->setObjectName(QStringLiteral("Rct_BtEntrar"));
    Rct_BtEntrar->setCursor(Qt::PointingHandCursor);
    box->addWidget(Rct_BtEntrar);
    connect(Rct_BtEntrar, &QPushButton::clicked, this, [this] { Login_Entrar(); });

    auto* atalhos = new QHBoxLayout();
    // minimiza is passed as antes, so the main window minimizes before the web app or the app
    // store opens; the other links leave it in place.
    auto minimiza = [this] { m_principal.showMinimized(); };
    atalhos->addWidget(
        link(QStringLiteral("Aplicativo WEB"), Hosts::Site() + "/app/", Lyt_Login, minimiza));
    atalhos->addStretch();
    atalhos->addWidget(
        link(QStringLiteral("Loja de aplicativos"), Hosts::Loja_Aplicativo(), Lyt_Login, minimiza));
    atalhos->addStretch();
    atalhos->addWidget(link(QStringLiteral("Tarvel"), Hosts::Fornecedor(), Lyt_Login));
    atalhos->addStretch();
    auto* baixar = new QLabel(
        QStringLiteral("<a href=\"#\" style=\"color:#45A3CE;\">Baixar atualização</a>"), Lyt_Login);
    baixar->setObjectName(QStringLiteral("Img_Download"));
    baixar->setCursor(Qt::PointingHandCursor);
    // The update hook may be unset; the click then does nothing.
    connect(baixar, &QLabel::linkActivated, this, [this] {
        if (m_principal.Ganchos_.Atualizar_App) m_principal.Ganchos_.Atualizar_App();
    });
    atalhos->addWidget(baixar);
    box->addLayout(atalhos);

    centro->addWidget(Lyt_Login, 0, Qt::AlignHCenter);
    centro->addStretch(1);
}

// For an editable combo this is the editor's text, so a typed address that is not in the list
// still counts.
QString TLogin_Tab::Email_Texto() const {
    return Edt_Usuario_Email->currentText();
}

void TLogin_Tab::Email_Definir(const QString& email) {
    Edt_Usuario_Email->setEditText(email);
}

QStringList TLogin_Tab::Emails() const {
    QStringList l;
    for (int i = 0; i < Edt_Usuario_Email->count(); ++i)
        l << Edt_Usuario_Email->itemText(i);
    return l;
}

// clear() also wipes the edit text, so the current text is saved first and put back after the list
// is replaced.
void TLogin_Tab::Emails_Carregar(const QStringList& emails) {
    const QString texto = Email_Texto();
    Edt_Usuario_Email->clear();
    Edt_Usuario_Email->addItems(emails);
    Edt_Usuario_Email->setEditText(texto);
}

void TLogin_Tab::Focar_Email() {
    Edt_Usuario_Email->setFocus();
    // end(false) moves the cursor past the last character without selecting, so typing appends
    // instead of replacing the address.
    Edt_Usuario_Email->lineEdit()->end(false);
}

// The notice goes right after the card in the centre layout, before the bottom stretch; the
// static_cast assumes the QVBoxLayout made in the constructor.
void TLogin_Tab::Colocar_Aviso(QWidget* aviso) {
    auto* centro = static_cast<QVBoxLayout*>(layout());
    centro->insertWidget(centro->indexOf(Lyt_Login) + 1, aviso, 0, Qt::AlignHCenter);
    aviso->hide();
}

// Restores the default title and help, then resizes both labels to fit them.
void TLogin_Tab::Boas_Vindas() {
    Lab_Login_Title->setText(QString::fromUtf8(BEM_VINDO));
    Lab_Login_Help->setText(QString::fromUtf8(AJUDA));
    Ajustar_Textos();
}

void TLogin_Tab::Ajustar_Textos() {
    // A title or help that wraps takes the height of its lines: the box grows instead of
    // drawing the lines over the picture above them.
    const int largura = Lyt_Login->width() - Lyt_Login->layout()->contentsMargins().left() -
                        Lyt_Login->layout()->contentsMargins().right();
    for (QLabel* l : {Lab_Login_Title, Lab_Login_Help})
        l->setMinimumHeight(l->heightForWidth(largura));
}

// m_erro is non-null only from the start of an animation until its finished handler clears it.
bool TLogin_Tab::Erro_Animando() const {
    return m_erro != nullptr;
}

void TLogin_Tab::Animat_Login_Erro(const QString& titulo, const QString& ajuda) {
    Lab_Login_Title->setText(titulo);
    Lab_Login_Help->setText(ajuda);
    Ajustar_Textos();
    // m_manter is set only when a help line is given, so a title-only message such as "Preencha o
    // Email" reverts to the welcome texts when the 1.5-second animation ends.
    m_manter = !ajuda.isEmpty();
    auto* icone = static_cast<UserIcon*>(Circ_Login_User);
    // The previous animation is stopped so it no longer moves the picture; the new one takes its
    // place in m_erro.
    if (m_erro) m_erro->stop();
    m_erro = new QVariantAnimation(this);
    m_erro->setDuration(1500);
    m_erro->setStartValue(0.0);
    m_erro->setEndValue(1.0);
    connect(m_erro, &QVariantAnimation::valueChanged, this, [icone](const QVariant& v) {
        const double t = v.toDouble();
        icone->cor = QColor(0xE5, 0x39, 0x35);
        // t runs from 0 to 1 over 1500 ms, so sin(t * 6π) gives three full swings of up to 15
        // degrees each way and ends at 0; e.g. t = 1/12 gives sin(π/2) = 1, a 15-degree tilt.
        icone->rotacao = 15 * std::sin(t * 6 * 3.14159265);
        icone->update();
    });
    // Restores the colour and angle, brings back the welcome texts unless the message is kept, and
    // schedules the animation's deletion; m_erro is cleared last so Erro_Animando turns false.
    connect(m_erro, &QVariantAnimation::finished, this, [this, icone] {
        icone->cor = QColor(0x2C, 0x3E, 0x50);
        icone->rotacao = 0;
        icone->update();
        if (!m_manter) Boas_Vindas();
        m_erro->deleteLater();
        m_erro = nullptr;
    });
    m_erro->start();
}

void TLogin_Tab::Login_Entrar() {
    TPrincipal& p = m_principal;
    // The emptiness checks trim, but the texts passed on below are the untrimmed ones.
    if (Email_Texto().trimmed().isEmpty()) {
        p.Mostrar_Aba(p.Tab_Login);
        Animat_Login_Erro(QStringLiteral("Preencha o Email"));
        Focar_Email();
        return;
    }
    if (Edt_Usuario_Password->text().trimmed().isEmpty()) {
        p.Mostrar_Aba(p.Tab_Login);
        Animat_Login_Erro(QStringLiteral("Preencha a Senha"));
        Edt_Usuario_Password->setFocus();
        return;
    }
    const QString email = Email_Texto();
    const QString senha = Edt_Usuario_Password->text();
    // Without Login_webAPI the attempt counts as answered, so a refusal shows "Usuário Não
    // Encontrado" rather than a connection message.
    const TLogin_Nuvem nuvem = Login_webAPI ? Login_webAPI(email, senha) : TLogin_Nuvem::Respondeu;

    SettingsFile arquivo(p.DModule().Sistema_DirName);
    // The settings file is read only while no company is loaded; a non-empty Emp_Nome afterwards
    // is what marks the sign-in as accepted.
    if (p.Config.Emp_Nome.trimmed().isEmpty()) {
        arquivo.Open_User_OLD(p.Config, email, senha);
        // Saved only when it let the operator in: a refused attempt would otherwise
        // write its empty fields over that e-mail's saved credentials.
        if (!p.Config.Emp_Nome.trimmed().isEmpty()) p.IniFile_Salva();
    }
    const bool entrou = !p.Config.Emp_Nome.trimmed().isEmpty();
    if (entrou) {
        p.Mostrar_Logado();
        p.Mostrar_Aba(p.Tab_Vendas);
        p.Vendas().Venda_Limpar();
        p.Venda_Alert();
        p.Inicia_TelaVenda(true);
        p.Sincronia_Alert();
        p.Vendas().Focar_Busca();
    } else if (nuvem == TLogin_Nuvem::Sem_Conexao) {
        // Not a verdict on the credentials: the cloud could not be asked.
        Animat_Login_Erro(QString::fromUtf8(SEM_CONEXAO), QString::fromUtf8(SEM_CONEXAO_AJUDA));
        Focar_Email();
    } else if (nuvem == TLogin_Nuvem::Certificado) {
        Animat_Login_Erro(QString::fromUtf8(SEM_CERTIFICADO),
                          QString::fromUtf8(SEM_CERTIFICADO_AJUDA));
        Focar_Email();
    } else {
        Animat_Login_Erro(QString::fromUtf8("Usuário Não Encontrado"));
        Focar_Email();
    }
    // These steps run on every attempt, accepted or not: the settings are reread, the company
    // folder is created from the Config now loaded, and the sale screen is started again.
    p.IniFile_Read();
    p.DModule().Criar_Pasta_Empresa(p.Config);
    p.Sincronia_Alert();
    p.Inicia_TelaVenda(true);
    if (entrou) {
        // The sale screen now stands on the company's own database. The boxes are
        // emptied last, as reading the settings put the e-mail back.
        p.Venda_Alert();
        p.Fila().Iniciar();
        p.Vendas().Focar_Busca();
        Edt_Usuario_Email->setEditText(QString());
        Edt_Usuario_Password->clear();
    }
}

bool TLogin_Tab::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled; every other event goes on unchanged.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        // Esc in the sign-in box ends the program at once.
        m_principal.close();
        return true;
    }
    if (watched == Edt_Usuario_Email) {
        // On the e-mail combo, Enter and Tab both move to the password; returning true keeps the
        // combo from also acting on the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            Edt_Usuario_Password->setFocus();
            return true;
        }
    } else if (watched == Edt_Usuario_Password) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Login_Entrar();
            return true;
        }
        // Tab from the password wraps back to the e-mail instead of leaving the card; Qt reports
        // Shift+Tab as Key_Backtab, which is not caught here.
        if (key == Qt::Key_Tab) {
            Focar_Email();
            return true;
        }
    }
    return false;
}
