/*
 * Runs the modal print-options screen: a frameless dialog over the parent window that paints a
 * dimmed snapshot of it while a white card slides in from the right. The card is a two-page stack.
 * The first page lists three print kinds, and Escolher returns the chosen one. The second page
 * edits the print profile of the chosen kind, loaded by Perfil_Ler and written by Perfil_Salvar
 * under the number that Perfil_NNN derives from the selected row. No button takes focus, so
 * keyPressEvent drives both pages with Enter, Esc and F2.
 */
#include "Print_Options_Unit.h"

#include "Impressao_Perfil.h"

#include "foundation/MessageBox.h"
#include "widgets/Desenhos.h"
#include "widgets/Switch.h"

#include <QComboBox>
#include <QEasingCurve>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor Azul(0x45, 0xA3, 0xCE);
// This is the card's full size; showEvent and resizeEvent shrink it to fit a smaller dialog.
constexpr QSize Tamanho_Cartao(860, 580);

// A till receipt with its lines and torn foot.
QPixmap Figura_Cupom() {
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath papel;
    papel.moveTo(24, 8);
    papel.lineTo(72, 8);
    papel.lineTo(72, 84);
    // The paper spans x 24 to 72; each pass adds one tooth 8 px wide, dipping to y 90 at x 68, 60
    // … 28 and rising at 64, 56 … 24, where closeSubpath returns to the top left.
    for (int i = 0; i < 6; ++i) {
        papel.lineTo(72 - 4 - 8 * i, 90);
        papel.lineTo(72 - 8 - 8 * i, 84);
    }
    papel.closeSubpath();
    p.setPen(QPen(Azul.darker(130), 2.5));
    p.setBrush(Qt::white);
    p.drawPath(papel);
    p.setPen(QPen(Azul, 3, Qt::SolidLine, Qt::RoundCap));
    // Draws five text lines at y 22 to 62, the last one ending at x 50, then a short total mark at
    // y 74.
    for (int y = 22; y <= 62; y += 10)
        p.drawLine(32, y, y == 62 ? 50 : 64, y);
    p.drawLine(56, 74, 64, 74);
    return pm;
}

// An order sheet with a cart.
QPixmap Figura_Pedido() {
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Azul.darker(130), 2.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(18, 8, 60, 80), 5, 5);
    p.setBrush(Azul.darker(130));
    p.drawRoundedRect(QRectF(36, 4, 24, 10), 3, 3);
    p.setPen(QPen(Azul, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(28, 26, 68, 26);
    p.drawLine(28, 36, 58, 36);
    Desenhar_Carrinho(&p, QRectF(30, 46, 38, 36), QColor(0xFF, 0xA5, 0x00));
    return pm;
}

// A bar chart.
QPixmap Figura_Gerencial() {
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Azul.darker(130), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(12, 84, 86, 84);
    p.drawLine(12, 84, 12, 10);
    p.setPen(Qt::NoPen);
    const QColor cores[] = {Azul, QColor(0xFF, 0xA5, 0x00), QColor(0x4C, 0xAF, 0x50), Azul};
    const int alturas[] = {30, 52, 40, 66};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(cores[i]);
        // Bars start at x 20 and step 17 px, each 12 wide with its base at y 80, just above the
        // axis at 84; the last ends at x 83, inside the axis that reaches 86.
        p.drawRoundedRect(QRectF(20 + i * 17, 80 - alturas[i], 12, alturas[i]), 2, 2);
    }
    return pm;
}

QPixmap Figura_Engrenagem(const QColor& cor) {
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    // Each tooth is drawn pointing up, from radius 7 to 17, before the painter turns 45°, so eight
    // passes ring the centre. The body of radius 12 hides the teeth's inner ends, and the white
    // hole of radius 5 is drawn last.
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(-3.5, -17, 7, 10), 1.5, 1.5);
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 12, 12);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 5, 5);
    return pm;
}

QLabel* Rotulo(const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setStyleSheet(QStringLiteral("color: #37474F; font-size: 13pt;"));
    return l;
}

// The keys of the tab, for an operator who does not reach for the mouse.
QLabel* Rotulo_Teclas(const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QStringLiteral("Lab_Teclas"));
    l->setStyleSheet(QStringLiteral("color: #78909C; font-size: 11pt;"));
    return l;
}

QPushButton* Botao(const QString& texto, const QString& nome, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // With autoDefault off, QDialog does not click this button when Enter is pressed, so Enter
    // reaches keyPressEvent.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus); // Enter and Esc belong to the screen
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(180, 54);
    QFont f = b->font();
    f.setPointSize(16);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// %1 is the background and %2 the text colour of a flat button with rounded corners.
QString Estilo_Botao(const QString& fundo, const QString& texto) {
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                          " border-radius: 8px; }")
        .arg(fundo, texto);
}

} // namespace

TPrint_Options::TPrint_Options(const QString& Sistema_DirName, QWidget* parent)
    : QDialog(parent), m_dir(Sistema_DirName) {
    setObjectName(QStringLiteral("Print_Options"));
    setWindowTitle(QStringLiteral("Opções de Impressão"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);

    Lyt_Cupom = new QWidget(this);
    Lyt_Cupom->setObjectName(QStringLiteral("Lyt_Cupom"));
    // A plain QWidget paints a stylesheet background only with WA_StyledBackground; without it the
    // white rounded card would not show.
    Lyt_Cupom->setAttribute(Qt::WA_StyledBackground);
    Lyt_Cupom->setStyleSheet(
        QStringLiteral("#Lyt_Cupom { background: white; border-radius: 14px; }"));
    Lyt_Cupom->resize(Tamanho_Cartao);
    auto* cartao = new QVBoxLayout(Lyt_Cupom);
    cartao->setContentsMargins(28, 22, 28, 22);
    TbCtrl_Print = new QStackedWidget(Lyt_Cupom);
    TbCtrl_Print->setObjectName(QStringLiteral("TbCtrl_Print"));
    cartao->addWidget(TbCtrl_Print);
    // The options page becomes index 0 and the settings page index 1; both builders set the Tab_
    // members that the page switches compare against.
    TbCtrl_Print->addWidget(Criar_Opcoes());
    TbCtrl_Print->addWidget(Criar_Config());
    TbCtrl_Print->setCurrentWidget(Tab_Opcoes);

    // The slide moves the card's position; showEvent fills in its start and end, and resizeEvent
    // can move the end.
    auto* deslize = new QPropertyAnimation(Lyt_Cupom, "pos", this);
    deslize->setDuration(1000);
    deslize->setEasingCurve(QEasingCurve::OutElastic);
    // The group holds a 500 ms pause followed by the slide, which is why the slide is fetched as
    // animationAt(1).
    m_entrada = new QSequentialAnimationGroup(this);
    m_entrada->addPause(500);
    m_entrada->addAnimation(deslize);

    // Covers the parent's top-level window, or the whole screen when there is no parent; showEvent
    // sets this again on every show.
    if (parent) {
        setGeometry(parent->window()->geometry());
    } else if (QScreen* tela = screen()) {
        setGeometry(tela->geometry());
    }
}

QWidget* TPrint_Options::Criar_Opcoes() {
    Tab_Opcoes = new QWidget;
    Tab_Opcoes->setObjectName(QStringLiteral("Tab_Opcoes"));
    auto* v = new QVBoxLayout(Tab_Opcoes);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);

    auto* titulo = new QLabel(QStringLiteral("Opções de Impressão"), Tab_Opcoes);
    titulo->setObjectName(QStringLiteral("Lab_Titulo"));
    titulo->setStyleSheet(QStringLiteral("color: #1B759E; font-size: 22pt; font-weight: bold;"));
    v->addWidget(titulo);

    Lbx_Options = new QListWidget(Tab_Opcoes);
    Lbx_Options->setObjectName(QStringLiteral("Lbx_Options"));
    Lbx_Options->setViewMode(QListView::IconMode);
    Lbx_Options->setFlow(QListView::LeftToRight);
    Lbx_Options->setWrapping(false);
    Lbx_Options->setMovement(QListView::Static);
    Lbx_Options->setResizeMode(QListView::Adjust);
    Lbx_Options->setIconSize(QSize(96, 96));
    Lbx_Options->setGridSize(QSize(262, 206));
    Lbx_Options->setWordWrap(true);
    Lbx_Options->setSelectionMode(QAbstractItemView::SingleSelection);
    Lbx_Options->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Lbx_Options->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed 214 px holds one row of 206 px cells, with both scroll bars off.
    Lbx_Options->setFixedHeight(214);
    Lbx_Options->setStyleSheet(
        QStringLiteral("QListWidget { border: none; font-size: 15pt; color: #37474F; }"
                       "QListWidget::item { border-radius: 10px; padding: 6px; }"
                       "QListWidget::item:selected { background: #D6ECF6; color: #1B759E; }"));
    // Row order decides each entry's profile, because Perfil_NNN maps the selected row to a
    // profile number and the settings title reads the list item at that number minus one.
    const QPixmap figuras[] = {Figura_Cupom(), Figura_Pedido(), Figura_Gerencial()};
    const QString textos[] = {QStringLiteral("Cupom Não Fiscal"),
                              QStringLiteral("Pedido de Compra Model 01"),
                              QStringLiteral("Gerencial de Vendas")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QListWidgetItem(QIcon(figuras[i]), textos[i], Lbx_Options);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        item->setSizeHint(QSize(250, 198));
    }
    // Starts with no entry current, so until the operator picks one Perfil_NNN passes row -1.
    Lbx_Options->setCurrentRow(-1);
    v->addWidget(Lbx_Options);

    WBrowser_Print = new QTextBrowser(Tab_Opcoes);
    WBrowser_Print->setObjectName(QStringLiteral("WBrowser_Print"));
    WBrowser_Print->setOpenExternalLinks(true);
    WBrowser_Print->setFocusPolicy(Qt::NoFocus);
    WBrowser_Print->setStyleSheet(
        QStringLiteral("QTextBrowser { border: 1px solid #CFD8DC; border-radius: 6px; }"));
    // Stays hidden unless FormShow finds Relatorio.html in the system folder.
    WBrowser_Print->hide();
    v->addWidget(WBrowser_Print, 1);
    v->addStretch();
    v->addWidget(Rotulo_Teclas(
        QStringLiteral("[Enter] Imprimir    [Esc] Cancelar    [F2] Configurar"), Tab_Opcoes));

    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(16);
    Rectangle2 = new QPushButton(Tab_Opcoes);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    Rectangle2->setFocusPolicy(Qt::NoFocus);
    Rectangle2->setCursor(Qt::PointingHandCursor);
    Rectangle2->setFixedSize(54, 54);
    Rectangle2->setToolTip(QStringLiteral("Configurar a impressão da opção escolhida [F2]"));
    Rectangle2->setStyleSheet(
        QStringLiteral("QPushButton { background: #ECEFF1; border: none; border-radius: 27px; }"
                       "QPushButton:hover { background: #CFD8DC; }"));
    auto* engrenagem = new QHBoxLayout(Rectangle2);
    engrenagem->setContentsMargins(7, 7, 7, 7);
    Image4 = new QLabel(Rectangle2);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setPixmap(Figura_Engrenagem(QColor(0x60, 0x7D, 0x8B)));
    // The gear picture lets mouse events through, so clicking it still clicks Rectangle2.
    Image4->setAttribute(Qt::WA_TransparentForMouseEvents);
    engrenagem->addWidget(Image4);
    botoes->addWidget(Rectangle2);
    botoes->addStretch();

    Rct_BtCancel = Botao(QStringLiteral("CANCELAR"), QStringLiteral("Rct_BtCancel"), Tab_Opcoes);
    Rct_BtCancel->setToolTip(QStringLiteral("[Esc]"));
    Rct_BtOk = Botao(QStringLiteral("IMPRIMIR"), QStringLiteral("Rct_BtOk"), Tab_Opcoes);
    Rct_BtOk->setToolTip(QStringLiteral("[Enter]"));
    // Both buttons start in their idle colours, and eventFilter recolours them as the mouse enters
    // and leaves.
    for (QPushButton* b : {Rct_BtCancel, Rct_BtOk}) {
        Botao_Cores(b, false);
        b->installEventFilter(this);
    }
    botoes->addWidget(Rct_BtCancel);
    botoes->addWidget(Rct_BtOk);
    v->addLayout(botoes);

    connect(Rct_BtOk, &QPushButton::clicked, this, &TPrint_Options::Rct_BtOkClick);
    connect(Rct_BtCancel, &QPushButton::clicked, this, &TPrint_Options::Rct_BtCancelClick);
    connect(Rectangle2, &QPushButton::clicked, this, &TPrint_Options::Rectangle2Click);
    return Tab_Opcoes;
}

QWidget* TPrint_Options::Criar_Config() {
    Tab_Config = new QWidget;
    Tab_Config->setObjectName(QStringLiteral("Tab_Config"));
    auto* v = new QVBoxLayout(Tab_Config);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);

    Lab_Config_Titulo = new QLabel(Tab_Config);
    Lab_Config_Titulo->setObjectName(QStringLiteral("Lab_Config_Titulo"));
    Lab_Config_Titulo->setStyleSheet(
        QStringLiteral("color: #1B759E; font-size: 20pt; font-weight: bold;"));
    v->addWidget(Lab_Config_Titulo);

    const QString campo = QStringLiteral("font-size: 13pt; min-height: 34px;");
    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(14);
    grade->setVerticalSpacing(8);

    Cbx_Impress_Nome = new QComboBox(Tab_Config);
    Cbx_Impress_Nome->setObjectName(QStringLiteral("Cbx_Impress_Nome"));
    Cbx_Impress_Nome->addItems(Impressora_Tipos());
    // No type is selected until a profile is loaded; Rectangle3Click saves an empty type name
    // while the index is -1.
    Cbx_Impress_Nome->setCurrentIndex(-1);
    Cbx_Impress_Nome->setStyleSheet(campo);
    grade->addWidget(Rotulo(QStringLiteral("Tipo de Impressora:"), Tab_Config), 0, 0);
    grade->addWidget(Cbx_Impress_Nome, 0, 1, 1, 3);

    Lab_Impress_Porta = Rotulo(QStringLiteral("Porta:"), Tab_Config);
    Lab_Impress_Porta->setObjectName(QStringLiteral("Lab_Impress_Porta"));
    Cbx_Impress_Porta = new QComboBox(Tab_Config);
    Cbx_Impress_Porta->setObjectName(QStringLiteral("Cbx_Impress_Porta"));
    Cbx_Impress_Porta->setEditable(true); // a port or file name of the operator's own
    // With NoInsert a typed port stays only as the edit text, which currentText returns, and is
    // not added to the list.
    Cbx_Impress_Porta->setInsertPolicy(QComboBox::NoInsert);
    Cbx_Impress_Porta->setStyleSheet(campo);
    grade->addWidget(Lab_Impress_Porta, 1, 0);
    grade->addWidget(Cbx_Impress_Porta, 1, 1, 1, 3);

    auto spin = [&](const char* nome, int minimo, int maximo) {
        auto* s = new QSpinBox(Tab_Config);
        s->setObjectName(QLatin1String(nome));
        s->setRange(minimo, maximo);
        s->setStyleSheet(campo);
        return s;
    };
    // A feed of -1 (no empty lines at all) is kept as an edited file holds it.
    Spn_Impress_Linha = spin("Spn_Impress_Linha", -1, 100);
    Spn_Impress_MgEsq = spin("Spn_Impress_MgEsq", 0, 100);
    Spn_Impress_Colunas = spin("Spn_Impress_Colunas", 0, 500);
    Spn_Impress_Fonte = spin("Spn_Impress_Fonte", 0, 100);
    grade->addWidget(Rotulo(QStringLiteral("Salto de Linha:"), Tab_Config), 2, 0);
    grade->addWidget(Spn_Impress_Linha, 2, 1);
    grade->addWidget(Rotulo(QStringLiteral("Margem Esqueda:"), Tab_Config), 2, 2);
    grade->addWidget(Spn_Impress_MgEsq, 2, 3);
    grade->addWidget(Rotulo(QStringLiteral("Caracteres por Linha:"), Tab_Config), 3, 0);
    grade->addWidget(Spn_Impress_Colunas, 3, 1);
    grade->addWidget(Rotulo(QStringLiteral("Tamanho da Fonte:"), Tab_Config), 3, 2);
    grade->addWidget(Spn_Impress_Fonte, 3, 3);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    v->addLayout(grade);

    auto* chaves = new QHBoxLayout;
    chaves->setSpacing(28);
    auto chave = [&](const char* nome, const QString& texto) {
        auto* s = new Switch(texto, Tab_Config);
        s->setObjectName(QLatin1String(nome));
        QFont f = s->font();
        f.setPointSize(13);
        s->setFont(f);
        chaves->addWidget(s);
        return s;
    };
    Swth_Impess_Gaveta = chave("Swth_Impess_Gaveta", QStringLiteral("Abrir Gaveta"));
    Swth_Impess_Papel = chave("Swth_Impess_Papel", QStringLiteral("Cortar Papel"));
    Swth_Impess_CBarra = chave("Swth_Impess_CBarra", QStringLiteral("Imprimir C. Barra"));
    chaves->addStretch();
    v->addLayout(chaves);

    v->addWidget(Rotulo(QStringLiteral("Mensagem do Cupom:"), Tab_Config));
    Mem_Mensagem = new QPlainTextEdit(Tab_Config);
    Mem_Mensagem->setObjectName(QStringLiteral("Mem_Mensagem"));
    // A fixed-width font matches the printed columns; Impressao_Web_Rodape cuts this message into
    // 40-character pieces.
    Mem_Mensagem->setFont(Fonte_Courier(13, false));
    // Tab moves focus instead of typing a tab character into the message.
    Mem_Mensagem->setTabChangesFocus(true);
    v->addWidget(Mem_Mensagem, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Rotulo_Teclas(QStringLiteral("[F2] Salvar    [Esc] Voltar"), Tab_Config));
    botoes->addStretch();
    Rectangle4 = Botao(QStringLiteral("VOLTAR"), QStringLiteral("Rectangle4"), Tab_Config);
    Rectangle4->setToolTip(QStringLiteral("[Esc]"));
    Rectangle4->setStyleSheet(Estilo_Botao(QStringLiteral("#D3D3D3"), QStringLiteral("#708090")));
    Rectangle3 = Botao(QStringLiteral("SALVAR"), QStringLiteral("Rectangle3"), Tab_Config);
    Rectangle3->setToolTip(QStringLiteral("[F2]"));
    Rectangle3->setStyleSheet(Estilo_Botao(QStringLiteral("#3797C3"), QStringLiteral("white")));
    botoes->addWidget(Rectangle4);
    botoes->addWidget(Rectangle3);
    v->addLayout(botoes);

    // Each change of type refills the port list; Rectangle2Click blocks this signal while it sets
    // the type and then calls the handler itself.
    connect(Cbx_Impress_Nome, &QComboBox::currentIndexChanged, this,
            [this](int) { Cbx_Impress_NomeChange(); });
    connect(Rectangle3, &QPushButton::clicked, this, &TPrint_Options::Rectangle3Click);
    connect(Rectangle4, &QPushButton::clicked, this, &TPrint_Options::Rectangle4Click);
    return Tab_Config;
}

// The previous dialog is destroyed before the new one is built. The new one stays owned by the
// caller's pointer after exec returns, so its fields can still be read. ResultPrint is assigned in
// this code only by Rct_BtOkClick.
std::optional<int> TPrint_Options::Escolher(std::unique_ptr<TPrint_Options>& tela,
                                            const QString& Sistema_DirName, QWidget* parent) {
    tela.reset();
    tela = std::make_unique<TPrint_Options>(Sistema_DirName, parent);
    tela->exec();
    return tela->ResultPrint;
}

// Passes the selected entry's row to Perfil_Numero, or -1 when nothing is selected.
QString TPrint_Options::Perfil_NNN() const {
    const QList<QListWidgetItem*> escolhido = Lbx_Options->selectedItems();
    return Perfil_Numero(escolhido.isEmpty() ? -1 : Lbx_Options->row(escolhido.first()));
}

// Profile "000" leaves ResultPrint untouched and any other number n gives n - 1; the dialog is
// accepted either way.
void TPrint_Options::Rct_BtOkClick() {
    const QString nnn = Perfil_NNN();
    if (nnn != QLatin1String("000")) ResultPrint = nnn.toInt() - 1;
    accept();
}

void TPrint_Options::Rct_BtCancelClick() {
    reject();
}

// The current port text is remembered first. The list and the port caption are replaced only when
// Impressora_Portas knows the type. The old port is then reselected if the list holds it;
// otherwise findText's -1 leaves no entry current.
void TPrint_Options::Cbx_Impress_NomeChange() {
    const QString atual = Cbx_Impress_Porta->currentText();
    QStringList portas;
    QString rotulo;
    if (Impressora_Portas(Cbx_Impress_Nome->currentText(), portas, rotulo)) {
        Cbx_Impress_Porta->clear();
        Cbx_Impress_Porta->addItems(portas);
        Lab_Impress_Porta->setText(rotulo);
    }
    Cbx_Impress_Porta->setCurrentIndex(Cbx_Impress_Porta->findText(atual));
}

// An unrecognised printer type shows a message and leaves the screen on the options page with
// nothing changed.
void TPrint_Options::Rectangle2Click() {
    const QString nnn = Perfil_NNN();
    const TPerfil_Impressao p = Perfil_Ler(m_dir, nnn);
    const int tipo = Cbx_Impress_Nome->findText(p.impress_nome);
    if (tipo < 0) {
        // Types that only an edited file holds cannot be shown here.
        MessageBox::ShowMessage(
            QStringLiteral("Tipo de impressora não reconhecido: \"%1\".").arg(p.impress_nome));
        return;
    }
    {
        // Blocked so the port handler does not run from this index change.
        const QSignalBlocker calado(Cbx_Impress_Nome);
        Cbx_Impress_Nome->setCurrentIndex(tipo);
    }
    // The handler is called directly because currentIndexChanged does not fire when the index is
    // already tipo, so the port list is refreshed exactly once in either case.
    Cbx_Impress_NomeChange();
    const int porta = Cbx_Impress_Porta->findText(p.impress_porta);
    Cbx_Impress_Porta->setCurrentIndex(porta);
    // A port missing from the list still appears as edit text, keeping a port or file name the
    // operator typed.
    if (porta < 0) Cbx_Impress_Porta->setEditText(p.impress_porta);
    Spn_Impress_Linha->setValue(p.impress_Salto);
    Spn_Impress_MgEsq->setValue(p.impress_MgEsq);
    Spn_Impress_Colunas->setValue(p.impress_Colunas);
    Spn_Impress_Fonte->setValue(p.impress_Fonte);
    Swth_Impess_Gaveta->setCheckedSilently(p.impress_Gaveta);
    Swth_Impess_Papel->setCheckedSilently(p.impress_Papel);
    Swth_Impess_CBarra->setCheckedSilently(p.impress_CBarra);
    Mem_Mensagem->setPlainText(p.impress_Mensagem);

    // "000" gets the plain title; profile n shows the text of list item n - 1, so the number must
    // match a row.
    Lab_Config_Titulo->setText(nnn == QLatin1String("000")
                                   ? QStringLiteral("Configurar Impressão")
                                   : QStringLiteral("Configurar Impressão - ") +
                                         Lbx_Options->item(nnn.toInt() - 1)->text());
    TbCtrl_Print->setCurrentWidget(Tab_Config);
    Cbx_Impress_Nome->setFocus();
}

void TPrint_Options::Rectangle3Click() {
    // A fresh profile is filled only from this page's fields; any field of TPerfil_Impressao not
    // set here keeps its default.
    TPerfil_Impressao p;
    p.impress_nome =
        Cbx_Impress_Nome->currentIndex() < 0 ? QString() : Cbx_Impress_Nome->currentText();
    p.impress_porta = Cbx_Impress_Porta->currentText();
    p.impress_Salto = Spn_Impress_Linha->value();
    p.impress_MgEsq = Spn_Impress_MgEsq->value();
    p.impress_Colunas = Spn_Impress_Colunas->value();
    p.impress_Fonte = Spn_Impress_Fonte->value();
    p.impress_Gaveta = Swth_Impess_Gaveta->isChecked();
    p.impress_Papel = Swth_Impess_Papel->isChecked();
    p.impress_CBarra = Swth_Impess_CBarra->isChecked();
    p.impress_Mensagem = Mem_Mensagem->toPlainText();
    // A refusal or a file that cannot be written ends here, on the settings tab.
    Perfil_Salvar(m_dir, Perfil_NNN(), p);
    Rectangle4Click();
}

void TPrint_Options::Rectangle4Click() {
    TbCtrl_Print->setCurrentWidget(Tab_Opcoes);
    Lbx_Options->setFocus();
}

// x uses integer division and y is rounded half away from zero; a 1001×1001 dialog gives x (1001 −
// 860) / 2 = 70 and y lround(421 / 2.0) = 211.
QPoint TPrint_Options::Posicao_Final() const {
    return {(width() - Lyt_Cupom->width()) / 2,
            int(std::lround((height() - Lyt_Cupom->height()) / 2.0))};
}

// This is also true during the 500 ms pause, since the group is already running then.
bool TPrint_Options::Deslizando() const {
    return m_entrada->state() == QAbstractAnimation::Running;
}

void TPrint_Options::FormShow() {
    const QString pagina = m_dir + QStringLiteral("Relatorio.html");
    if (QFileInfo::exists(pagina)) {
        WBrowser_Print->setSource(QUrl::fromLocalFile(pagina));
        WBrowser_Print->show();
    } else {
        WBrowser_Print->hide();
    }
}

// Each show refits the dialog to the parent window, reloads the page and restarts the slide.
void TPrint_Options::showEvent(QShowEvent* event) {
    if (parentWidget()) {
        QWidget* janela = parentWidget()->window();
        setGeometry(janela->geometry());
        // The parent window is captured before the base class shows the dialog, and paintEvent
        // draws this capture as the dimmed background.
        m_fundo = janela->grab();
    }
    QDialog::showEvent(event);
    FormShow();
    // Shrinks the card to fit the dialog; an 800×600 dialog gives an 800×580 card.
    Lyt_Cupom->resize(Tamanho_Cartao.boundedTo(size()));
    const QPoint fim = Posicao_Final();
    auto* deslize = static_cast<QPropertyAnimation*>(m_entrada->animationAt(1));
    // Stopped first so that a second show restarts from the pause with the new start and end.
    m_entrada->stop();
    deslize->setStartValue(QPoint(width() + 800, fim.y()));
    deslize->setEndValue(fim);
    // The card is parked 800 px past the right edge at once, so it is not seen at its old place
    // during the pause.
    Lyt_Cupom->move(width() + 800, fim.y());
    m_entrada->start();
    // Focus goes to the list so that the arrow keys and Enter work at once.
    Lbx_Options->setFocus();
}

// During the pause or the slide only the end point moves, so the card still lands centred; when
// visible and idle it jumps to the centre; a hidden dialog waits for showEvent.
void TPrint_Options::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Lyt_Cupom->resize(Tamanho_Cartao.boundedTo(size()));
    auto* deslize = static_cast<QPropertyAnimation*>(m_entrada->animationAt(1));
    if (Deslizando())
        deslize->setEndValue(Posicao_Final());
    else if (isVisible())
        Lyt_Cupom->move(Posicao_Final());
}

void TPrint_Options::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The snapshot is stretched over the whole dialog, then black at alpha 0xA5 of 0xFF dims it;
    // with no snapshot only the dark layer is drawn.
    if (!m_fundo.isNull()) p.drawPixmap(rect(), m_fundo);
    p.fillRect(rect(), QColor::fromRgba(0xA5000000));
}

// On the options page Esc cancels, Enter prints and F2 opens the settings of the chosen entry. On
// the settings page Esc goes back, F2 saves and Enter does nothing. Other keys go to QDialog.
void TPrint_Options::keyPressEvent(QKeyEvent* event) {
    const bool opcoes = TbCtrl_Print->currentWidget() == Tab_Opcoes;
    switch (event->key()) {
    case Qt::Key_Escape:
        opcoes ? Rct_BtCancelClick() : Rectangle4Click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The entry the list shows as current is the one Enter prints, selected or not.
        if (opcoes && Lbx_Options->selectedItems().isEmpty() && Lbx_Options->currentItem())
            Lbx_Options->currentItem()->setSelected(true);
        if (opcoes) Rct_BtOkClick();
        return;
    case Qt::Key_F2:
        opcoes ? Rectangle2Click() : Rectangle3Click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// The OK button is blue with white text, or cornflower with black under the mouse; any other
// button gets light grey with slate text, or grey with white.
void TPrint_Options::Botao_Cores(QPushButton* botao, bool sob_mouse) {
    if (botao == Rct_BtOk)
        botao->setStyleSheet(
            sob_mouse ? Estilo_Botao(QStringLiteral("#6495ED"), QStringLiteral("black"))
                      : Estilo_Botao(QStringLiteral("#3797C3"), QStringLiteral("white")));
    else
        botao->setStyleSheet(
            sob_mouse ? Estilo_Botao(QStringLiteral("#808080"), QStringLiteral("white"))
                      : Estilo_Botao(QStringLiteral("#D3D3D3"), QStringLiteral("#708090")));
}

// Recolours only on Enter and Leave of the two buttons, then passes the event on so the buttons
// still receive it.
bool TPrint_Options::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Rct_BtOk || watched == Rct_BtCancel) &&
        (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        Botao_Cores(static_cast<QPushButton*>(watched), event->type() == QEvent::Enter);
    return QDialog::eventFilter(watched, event);
}
