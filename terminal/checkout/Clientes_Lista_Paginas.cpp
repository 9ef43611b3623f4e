// The customer window's two pages as they are laid out: the list with its search, and
// the registration form.

#include "Clientes_Lista_Unit.h"

#include "checkout/Clientes_Lista_Linhas.h"
#include "widgets/Desenhos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A line edit that shows what is typed in upper case.
void maiusculas(QLineEdit* e) {
    // textEdited fires only for the operator's edits, not for setText, so rewriting the text here
    // does not call the handler again. The early return leaves an already upper-case text and its
    // cursor alone. The cursor is put back because setText moves it to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString u = t.toUpper();
        if (u == t) return;
        const int cursor = e->cursorPosition();
        e->setText(u);
        e->setCursorPosition(cursor);
    });
}

// The line of a page's keys, between its two buttons.
QLabel* dicaTeclas(const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setAlignment(Qt::AlignCenter);
    // The colour and size apply to this one label, so the page's own style sheet does not resize
    // it.
    l->setStyleSheet(QStringLiteral("color: #546E7A; font-size: 11pt;"));
    l->setWordWrap(true);
    return l;
}

// Set on the registration page only, this sheet reaches every edit, combo, date box and label
// placed inside it.
const char* const Estilo_Campo =
    "QLineEdit, QComboBox, QDateEdit { font-size: 16pt; padding: 3px 8px; min-height: 40px;"
    " border: 2px solid #B0BEC5; border-radius: 5px; }"
    "QLineEdit:focus, QComboBox:focus, QDateEdit:focus { border-color: #45A3CE; }"
    "QLabel { font-size: 13pt; color: #37474F; }";

} // namespace

// Must run before Criar_Cadastro, which copies Rct_BtCancel's style sheet for its own cancel
// button. The list page joins the stack at once, unlike the registration page.
void TClientes_Lista::Criar_Lista() {
    Tb_Lista = new QWidget;
    Tb_Lista->setObjectName(QStringLiteral("Tb_Lista"));
    auto* lista = new QVBoxLayout(Tb_Lista);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(10);
    auto* busca = new QHBoxLayout;
    Edt_Busca = caixa_busca(QStringLiteral("Edt_Busca"),
                            QStringLiteral("Código, CPF/CNPJ, RG/IE, nome ou apelido"), Tb_Lista);
    busca->addWidget(Edt_Busca, 1);
    SpeedButton2 =
        botao(QStringLiteral("+"), QStringLiteral("#45A3CE"), QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("Cadastrar cliente (Insert)"));
    SpeedButton2->setFixedSize(56, 52);
    QFont mais = SpeedButton2->font();
    mais.setPointSize(24);
    SpeedButton2->setFont(mais);
    busca->addWidget(SpeedButton2);
    lista->addLayout(busca);

    // The model is owned by the window. The delegate keeps only a reference to it, so the model
    // must outlive the delegate, which belongs to the list view.
    m_modelo = new TClientes_Modelo(this);
    Lbx_Cupom = lista_linhas(m_modelo, Tb_Lista);
    Lbx_Cupom->setItemDelegate(new TClientes_Delegate(*m_modelo, Lbx_Cupom));
    lista->addWidget(Lbx_Cupom, 1);

    auto* botoes = new QHBoxLayout;
    Rct_BtCancel = botao(QStringLiteral("CANCELAR"), QStringLiteral("#D3D3D3"),
                         QStringLiteral("Rct_BtCancel"));
    Rct_BtCancel->setStyleSheet(QStringLiteral(
        // The slate grey of the caption darkened to read at 4.5:1 on the light grey.
        "QPushButton { background: #D3D3D3; color: #4F5B66; border: none; border-radius: 6px; }"
        "QPushButton:hover, QPushButton:pressed { background: #808080; color: white; }"));
    Rct_BtCancel->setMinimumSize(200, 54);
    botoes->addWidget(Rct_BtCancel);
    botoes->addWidget(
        dicaTeclas(QStringLiteral("↑ ↓ escolher   Enter vender   Insert cadastrar   Esc cancelar"),
                   Tb_Lista),
        1);
    Rct_BtVender =
        botao(QStringLiteral("VENDER"), QStringLiteral("#2E8B57"), QStringLiteral("Rct_BtVender"));
    Rct_BtVender->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2E8B57; color: white; border: none; border-radius: 6px; }"
        "QPushButton:hover, QPushButton:pressed { background: #32CD32; color: black; }"));
    Rct_BtVender->setMinimumSize(200, 54);
    botoes->addWidget(Rct_BtVender);
    lista->addLayout(botoes);
    TabControl1->addWidget(Tb_Lista);
}

// Builds the form without adding it to TabControl1. Until Mostrar_Pagina adds it, Tb_Cad has no
// parent, and the destructor deletes it in that case.
void TClientes_Lista::Criar_Cadastro() {
    Tb_Cad = new QWidget;
    Tb_Cad->setObjectName(QStringLiteral("Tb_Cad"));
    // The sheet is held as Latin-1 bytes, so it must stay in plain ASCII.
    Tb_Cad->setStyleSheet(QString::fromLatin1(Estilo_Campo));
    auto* cad = new QVBoxLayout(Tb_Cad);
    cad->setContentsMargins(0, 0, 0, 0);
    cad->setSpacing(6);
    Lab_Client_Title = new QLabel(Tb_Cad);
    Lab_Client_Title->setObjectName(QStringLiteral("Lab_Client_Title"));
    Lab_Client_Alert = new QLabel(Tb_Cad);
    Lab_Client_Alert->setObjectName(QStringLiteral("Lab_Client_Alert"));
    cad->addWidget(Lab_Client_Title);
    cad->addWidget(Lab_Client_Alert);

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(14);
    grade->setVerticalSpacing(2);
    auto rotulo = [&](const QString& texto, int linha, int coluna, int largura = 1) {
        auto* l = new QLabel(texto, Tb_Cad);
        grade->addWidget(l, linha, coluna, 1, largura);
    };
    // Every edit gets the window as its event filter, so its focus loss and its keys reach
    // eventFilter. A maximum of 0 leaves Qt's default length.
    auto edit = [&](const char* nome, int maximo = 0) {
        auto* e = new QLineEdit(Tb_Cad);
        e->setObjectName(QString::fromLatin1(nome));
        if (maximo > 0) e->setMaxLength(maximo);
        e->installEventFilter(this);
        return e;
    };
    // The combos are editable but never insert what is typed. A typed text therefore stays out of
    // the list, and escolhido can tell a picked entry from mere typing.
    auto combo = [&](const char* nome) {
        auto* c = new QComboBox(Tb_Cad);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // The grid gives the width: sized to its contents, the city list would measure the
        // country's five thousand names at every opening.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
        c->installEventFilter(this);
        return c;
    };
    // The layout set on the edit holds the button at its right edge. The 44-pixel text margin
    // keeps the typed text from running under the button.
    auto dentro = [&](QLineEdit* e, QToolButton* b) {
        // A button inside the box, on its right.
        auto* l = new QHBoxLayout(e);
        l->setContentsMargins(0, 0, 4, 0);
        l->addStretch(1);
        l->addWidget(b);
        e->setTextMargins(0, 0, 44, 0);
    };

    rotulo(QStringLiteral("CPF do Cliente:"), 0, 0);
    rotulo(QStringLiteral("Nome Completo:"), 0, 1, 2);
    Edt_Client_CPF = edit("Edt_Client_CPF", 18);
    SpeedButton3 = new QToolButton(Edt_Client_CPF);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("..."));
    SpeedButton3->setToolTip(QStringLiteral("Gerar um CPF (F2)"));
    // Without focus, clicking the button leaves focus in the CPF box, so no FocusOut fires and the
    // duplicate check does not run before the CPF is generated.
    SpeedButton3->setFocusPolicy(Qt::NoFocus);
    SpeedButton3->setCursor(Qt::PointingHandCursor);
    dentro(Edt_Client_CPF, SpeedButton3);
    grade->addWidget(Edt_Client_CPF, 1, 0);
    Cbx_Client_Nome = combo("Cbx_Client_Nome");
    grade->addWidget(Cbx_Client_Nome, 1, 1, 1, 2);

    rotulo(QStringLiteral("CEP:"), 2, 0);
    rotulo(QStringLiteral("Nascimento:"), 2, 1);
    rotulo(QStringLiteral("Celular: (Wtzp)"), 2, 2);
    Edt_Client_CEP = edit("Edt_Client_CEP", 10);
    maiusculas(Edt_Client_CEP);
    Image1 = new QToolButton(Edt_Client_CEP);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setIcon(Icone_Lupa(QColor(0x45, 0xA3, 0xCE)));
    Image1->setIconSize(QSize(22, 22));
    Image1->setAutoRaise(true);
    Image1->setToolTip(QStringLiteral("Buscar o endereço do CEP (F3)"));
    // Like the CPF button, it takes no focus, so a click does not run the CEP field's exit
    // formatting ahead of Image1Click.
    Image1->setFocusPolicy(Qt::NoFocus);
    Image1->setCursor(Qt::PointingHandCursor);
    dentro(Edt_Client_CEP, Image1);
    grade->addWidget(Edt_Client_CEP, 3, 0);
    // Not made through the edit helper, so it installs the window's filter itself. It starts at
    // today's date, and that date is what is read when the operator changes nothing.
    Dt_Client_Nasc = new QDateEdit(Tb_Cad);
    Dt_Client_Nasc->setObjectName(QStringLiteral("Dt_Client_Nasc"));
    Dt_Client_Nasc->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Dt_Client_Nasc->setCalendarPopup(true);
    Dt_Client_Nasc->setDate(QDate::currentDate());
    Dt_Client_Nasc->installEventFilter(this);
    grade->addWidget(Dt_Client_Nasc, 3, 1);
    Edt_Client_Fone = edit("Edt_Client_Fone", 20);
    maiusculas(Edt_Client_Fone);
    grade->addWidget(Edt_Client_Fone, 3, 2);

    rotulo(QStringLiteral("Endereço:"), 4, 0, 2);
    rotulo(QStringLiteral("Número:"), 4, 2);
    Edt_Client_End = edit("Edt_Client_End", 68);
    maiusculas(Edt_Client_End);
    grade->addWidget(Edt_Client_End, 5, 0, 1, 2);
    Edt_Client_Num = edit("Edt_Client_Num", 10);
    maiusculas(Edt_Client_Num);
    grade->addWidget(Edt_Client_Num, 5, 2);

    rotulo(QStringLiteral("Bairro:"), 6, 0);
    rotulo(QStringLiteral("Estado:"), 6, 1);
    rotulo(QStringLiteral("Cidade:"), 6, 2);
    Edt_Client_Bairro = edit("Edt_Client_Bairro", 40);
    maiusculas(Edt_Client_Bairro);
    grade->addWidget(Edt_Client_Bairro, 7, 0);
    Cbx_Client_Estado = combo("Cbx_Client_Estado");
    grade->addWidget(Cbx_Client_Estado, 7, 1);
    Cbx_Client_Cidade = combo("Cbx_Client_Cidade");
    grade->addWidget(Cbx_Client_Cidade, 7, 2);

    rotulo(QStringLiteral("Ponto de Referência:"), 8, 0, 3);
    Edt_Client_Referencia = edit("Edt_Client_Referencia", 250);
    maiusculas(Edt_Client_Referencia);
    grade->addWidget(Edt_Client_Referencia, 9, 0, 1, 3);
    // The equal stretch splits the width into three even columns, and the spans of two and three
    // follow them.
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(2, 1);
    cad->addLayout(grade);
    cad->addStretch(1);

    auto* botoesCad = new QHBoxLayout;
    Rct_Bt_Voltar = botao(QStringLiteral("CANCELAR"), QStringLiteral("#D3D3D3"),
                          QStringLiteral("Rct_Bt_Voltar"));
    // Copies the sheet Criar_Lista gave Rct_BtCancel, which is why the list page is built first.
    Rct_Bt_Voltar->setStyleSheet(Rct_BtCancel->styleSheet());
    Rct_Bt_Voltar->setMinimumSize(200, 54);
    botoesCad->addWidget(Rct_Bt_Voltar);
    botoesCad->addWidget(
        dicaTeclas(
            QStringLiteral(
                "Enter  próximo    F2  gerar CPF    F3  buscar CEP    F5  salvar    Esc  voltar"),
            Tb_Cad),
        1);
    Rec_Bt_Salvar =
        botao(QStringLiteral("SALVAR"), QStringLiteral("#2E8B57"), QStringLiteral("Rec_Bt_Salvar"));
    Rec_Bt_Salvar->setMinimumSize(200, 54);
    botoesCad->addWidget(Rec_Bt_Salvar);
    cad->addLayout(botoesCad);
    // The registration page joins the window when it is first shown: in the window, its
    // forty controls would be polished through the style sheets at every opening.

    setTabOrder(Edt_Client_CPF, Cbx_Client_Nome);
    // The Enter key on this page calls focusNextChild, which follows this chain. Reordering these
    // calls therefore also changes the path that Enter takes through the form.
    setTabOrder(Cbx_Client_Nome, Edt_Client_CEP);
    setTabOrder(Edt_Client_CEP, Dt_Client_Nasc);
    setTabOrder(Dt_Client_Nasc, Edt_Client_Fone);
    setTabOrder(Edt_Client_Fone, Edt_Client_End);
    setTabOrder(Edt_Client_End, Edt_Client_Num);
    setTabOrder(Edt_Client_Num, Edt_Client_Bairro);
    setTabOrder(Edt_Client_Bairro, Cbx_Client_Estado);
    setTabOrder(Cbx_Client_Estado, Cbx_Client_Cidade);
    setTabOrder(Cbx_Client_Cidade, Edt_Client_Referencia);
}
