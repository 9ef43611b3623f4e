// The sales list tab's controls as they are made and laid out: the search bar, the
// receipt's preview and the row of actions.

#include "Lista_Tab_Unit.h"

#include "widgets/Desenhos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Builds one action button. NoFocus means a click never takes keyboard focus, so the function keys
// and arrows keep working where the focus already was. The colour fills the style sheet's single
// %1; the hover colour is the same for every button.
QPushButton* botao(const QString& nome, const QString& texto, const QString& cor, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(44);
    QFont f = b->font();
    f.setPointSize(12);
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                    " border-radius: 6px; padding: 0 14px; }"
                                    "QPushButton:hover { background: #136489; }")
                         .arg(cor));
    return b;
}

} // namespace

void TLista_Tab::Criar_Barra() {
    // The day starts as today. Its dateChanged signal, connected below, rebuilds the list whenever
    // the operator picks another day.
    Dt_Venda_Busca = new QDateEdit(QDate::currentDate(), this);
    Dt_Venda_Busca->setObjectName(QStringLiteral("Dt_Venda_Busca"));
    Dt_Venda_Busca->setCalendarPopup(true);
    Dt_Venda_Busca->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Dt_Venda_Busca->setMinimumHeight(44);
    // The combo is editable with NoInsert, so pressing Enter never adds the typed text as an item.
    // Its items are refilled with names on each Venda_Lista_Listar, and the typed text is kept
    // across that refill.
    Edt_Venda_Busca = new QComboBox(this);
    Edt_Venda_Busca->setObjectName(QStringLiteral("Edt_Venda_Busca"));
    Edt_Venda_Busca->setEditable(true);
    Edt_Venda_Busca->setInsertPolicy(QComboBox::NoInsert);
    Edt_Venda_Busca->setMinimumHeight(44);
    Edt_Venda_Busca->lineEdit()->setPlaceholderText(
        QStringLiteral("Cliente, vendedor, entregador ou número da venda"));
    // Lets TLista_Tab::eventFilter see key releases in the text, so Enter rebuilds the list
    // through Edt_Venda_BuscaKeyUp.
    Edt_Venda_Busca->lineEdit()->installEventFilter(this);
    Bt_Vendas_List = botao(QStringLiteral("Bt_Vendas_List"), QStringLiteral("Buscar [F2]"),
                           QStringLiteral("#45A3CE"), this);
    // The combo's inner line edit is a widget of its own, so it is listed here with the date and
    // the combo; all three get the 14 pt font.
    for (QWidget* w :
         {static_cast<QWidget*>(Dt_Venda_Busca), static_cast<QWidget*>(Edt_Venda_Busca),
          static_cast<QWidget*>(Edt_Venda_Busca->lineEdit())}) {
        QFont f = w->font();
        f.setPointSize(14);
        w->setFont(f);
    }
    // m_listando is set while Reiniciar or Venda_Lista_Listar change the controls from code. A
    // date set that way therefore starts no second listing; only the operator's change does.
    connect(Dt_Venda_Busca, &QDateEdit::dateChanged, this, [this] {
        if (!m_listando) Venda_Lista_Listar();
    });
}

// Builds the preview: a scroll area holding a white card (title, round print button, receipt
// lines) and, below it, a grey hint label. The card stays hidden until Venda_Lista_Visualizar
// composes a receipt.
void TLista_Tab::Criar_Visualizacao(QWidget* pai) {
    VertScrollBox1 = new QScrollArea(pai);
    VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    // With a resizable widget, the content follows the viewport's width, and only its height
    // scrolls.
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QWidget(VertScrollBox1);
    conteudo->setObjectName(QStringLiteral("VertScrollBox1_Conteudo"));
    auto* l = new QVBoxLayout(conteudo);
    l->setContentsMargins(0, 0, 0, 0);
    Lyt_Cupom2 = new QFrame(conteudo);
    Lyt_Cupom2->setObjectName(QStringLiteral("Lyt_Cupom2"));
    Lyt_Cupom2->setStyleSheet(
        QStringLiteral("#Lyt_Cupom2 { background: white; border: 1px solid #D0D5D8; }"));
    auto* lc = new QVBoxLayout(Lyt_Cupom2);
    // Venda_Lista_Visualizar fixes the card at 20 px per line plus 150. Those 150 px must cover
    // these margins, the title row and the 40 px spacing added below it.
    lc->setContentsMargins(0, 10, 0, 60);
    auto* titulo = new QHBoxLayout;
    titulo->setContentsMargins(25, 0, 15, 0);
    auto* lab = new QLabel(QString::fromUtf8("Pré-Visualização"), Lyt_Cupom2);
    lab->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #2C3E50;"));
    titulo->addWidget(lab, 1);
    Circ_Cupom_Print = new QPushButton(Lyt_Cupom2);
    Circ_Cupom_Print->setIcon(Icone_Impressora());
    Circ_Cupom_Print->setIconSize(QSize(26, 26));
    Circ_Cupom_Print->setObjectName(QStringLiteral("Circ_Cupom_Print"));
    Circ_Cupom_Print->setToolTip(QStringLiteral("Imprimir o cupom [F7]"));
    Circ_Cupom_Print->setCursor(Qt::PointingHandCursor);
    Circ_Cupom_Print->setFocusPolicy(Qt::NoFocus);
    // A 44×44 size with a 22 px border radius draws the button as a circle.
    Circ_Cupom_Print->setFixedSize(44, 44);
    Circ_Cupom_Print->setStyleSheet(
        QStringLiteral("QPushButton { background: #F5F5F5; border: 1px solid #D0D5D8;"
                       " border-radius: 22px; }"
                       "QPushButton:hover { background: #FFB63E; }"));
    titulo->addWidget(Circ_Cupom_Print);
    lc->addLayout(titulo);
    lc->addSpacing(40);
    Lbx_Vendas_ListCup = new QListWidget(Lyt_Cupom2);
    Lbx_Vendas_ListCup->setObjectName(QStringLiteral("Lbx_Vendas_ListCup"));
    // The receipt is read-only: rows cannot be selected or focused, so the arrows keep walking the
    // sales list.
    Lbx_Vendas_ListCup->setSelectionMode(QAbstractItemView::NoSelection);
    Lbx_Vendas_ListCup->setFocusPolicy(Qt::NoFocus);
    Lbx_Vendas_ListCup->setFrameShape(QFrame::NoFrame);
    // With the vertical bar off, the card grows to hold every line, and the outer scroll area does
    // the scrolling. Lines wider than the card scroll sideways.
    Lbx_Vendas_ListCup->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Lbx_Vendas_ListCup->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A fixed-pitch font keeps the receipt's columns aligned, as on paper.
    Lbx_Vendas_ListCup->setFont(Fonte_Courier(14, false));
    // The lines stand 25 in from the card's left edge, under its title.
    Lbx_Vendas_ListCup->setStyleSheet(
        QStringLiteral("QListWidget { background: white; } QListWidget::item { padding: 0px; }"));
    // The view draws an item's text a focus frame's margin in from the item's edge.
    const int margem = Lbx_Vendas_ListCup->style()->pixelMetric(QStyle::PM_FocusFrameHMargin,
                                                                nullptr, Lbx_Vendas_ListCup) +
                       1;
    // Example: if the style's focus-frame margin is 1, margem is 2 and the left margin is 23, so
    // the text begins 25 px in. std::max keeps the margin from going negative under a wider style
    // margin.
    auto* recuo = new QHBoxLayout;
    recuo->setContentsMargins(std::max(0, 25 - margem), 0, 0, 0);
    recuo->addWidget(Lbx_Vendas_ListCup);
    lc->addLayout(recuo);
    l->addWidget(Lyt_Cupom2);
    // Shown whenever no receipt is composed: no row selected, a row with tag 0, or a failed
    // composition.
    Lab_Lista_Vazia = new QLabel(QStringLiteral("Selecione uma venda para ver o cupom."), conteudo);
    Lab_Lista_Vazia->setObjectName(QStringLiteral("Lab_Lista_Vazia"));
    Lab_Lista_Vazia->setAlignment(Qt::AlignCenter);
    Lab_Lista_Vazia->setStyleSheet(QStringLiteral("color: #808080; font-size: 14pt;"));
    l->addWidget(Lab_Lista_Vazia);
    // The stretch keeps the card and the label at the top of a tall viewport.
    l->addStretch(1);
    VertScrollBox1->setWidget(conteudo);
    Lyt_Cupom2->hide();
}

// Makes the five action buttons, red for delete and green for send, and an empty grid.
// Arrumar_Botoes places them in the grid later, so it must run after this.
void TLista_Tab::Criar_Botoes() {
    Rct_Bt_EdtVenda = botao(QStringLiteral("Rct_Bt_EdtVenda"), QStringLiteral("Reabrir [F3]"),
                            QStringLiteral("#45A3CE"), this);
    Rct_Bt_DelVenda = botao(QStringLiteral("Rct_Bt_DelVenda"), QStringLiteral("Excluir [F4]"),
                            QStringLiteral("#D9534F"), this);
    Rct_Bt_Entregador = botao(QStringLiteral("Rct_Bt_Entregador"),
                              QStringLiteral("Entregador [F6]"), QStringLiteral("#45A3CE"), this);
    Rct_Bt_PrintVenda = botao(QStringLiteral("Rct_Bt_PrintVenda"), QStringLiteral("Imprimir [F7]"),
                              QStringLiteral("#45A3CE"), this);
    Rct_Bt_UpLoad = botao(QStringLiteral("Rct_Bt_UpLoad"), QStringLiteral("Enviar [F8]"),
                          QStringLiteral("#2E9E4F"), this);
    // The buttons take the preview's width, in one row when their captions fit, else in
    // more: a narrow screen shows them all, and they never widen the tab.
    m_botoes = new QGridLayout;
    // Because the horizontal policy is Ignored, a button's width comes only from its grid cell,
    // and its caption never widens the tab. Arrumar_Botoes still reads each sizeHint to choose the
    // number of columns.
    m_botoes->setHorizontalSpacing(8);
    m_botoes->setVerticalSpacing(8);
    for (QPushButton* b :
         {Rct_Bt_EdtVenda, Rct_Bt_DelVenda, Rct_Bt_Entregador, Rct_Bt_PrintVenda, Rct_Bt_UpLoad})
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}
