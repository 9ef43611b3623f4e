/*
 * Builds the sale tab's screen and wires it together. On the left is the entry panel: a round
 * picture, the product's name, code and measure, a promotion banner, and four figure cards. On the
 * right is the item list, with a title bar, a progress memo that takes the list's place, a delete
 * button, a change label and a total footer. Below both runs the search bar: an editable combo
 * box, quantity and price boxes, and a button that opens a floating panel of option switches. The
 * switches write into the principal's settings, and Aplicar_Opcoes copies the settings back onto
 * the boxes and switches.
 */
#include "Vendas_Tab_Unit.h"

#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "sale/Cupom_Lista.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Teclas.h"
#include "widgets/Switch.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The entry's boxes take a new text at every scan, and each new text is shaped before it
// is laid out. Latin text needs no shaping to be read (it only kerns some pairs), so these
// boxes lay out their characters as they come.
void Sem_Modelagem(QWidget* w) {
    // font() returns a copy, so the changed strategy only takes effect once it is set back on the
    // widget.
    QFont f = w->font();
    f.setStyleStrategy(QFont::PreferNoShaping);
    w->setFont(f);
}

// The object name matters: the constructor and Opcoes_Alternar find panels with findChild by name,
// and the style sheets' #name selectors match on it.
QLabel* rotulo(const QString& name, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet(estilo);
    return l;
}

// A figure of the entry: a small caption over a large value.
QWidget* cartao(const QString& legenda, QLabel* valor, QWidget* parent) {
    // The frame's name comes from the value label's name, so "Lab_Prod_Total" gives
    // "Crt_Lab_Prod_Total". The #id selector then paints only this frame, not the labels inside
    // it.
    auto* w = new QFrame(parent);
    w->setObjectName(QStringLiteral("Crt_") + valor->objectName());
    w->setStyleSheet(
        QStringLiteral("#%1 { background: white; border-radius: 8px; }").arg(w->objectName()));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(14, 8, 14, 8);
    auto* l = new QLabel(legenda, w);
    l->setStyleSheet(QStringLiteral("color: #607D8B; font-size: 14px;"));
    v->addWidget(l);
    // The value label was created on the entry panel and is moved into this card here.
    valor->setParent(w);
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->addWidget(valor);
    return w;
}

// The %1 in this style is filled with a background colour through arg, as Criar_Barra_Busca does
// with COR_BUSCA.
const char* ESTILO_CAIXA = "QLineEdit { font-size: 24px; padding: 6px; border: 2px solid white;"
                           " border-radius: 6px; background: %1; }";
const char* COR_BUSCA = "#FFFFFF";

} // namespace

// The tab page gets a layout that holds this widget with no margins, so the sale screen fills the
// page.
TVendas_Tab::TVendas_Tab(TPrincipal& principal, QWidget* tab)
    : QWidget(tab), m_principal(principal) {
    setObjectName(QStringLiteral("Lyt_Vendas"));
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(this);
    // A plain QWidget paints no style-sheet background without WA_StyledBackground. The selector
    // only matches if the tab's object name is Tab_Vendas.
    tab->setAttribute(Qt::WA_StyledBackground);
    tab->setStyleSheet(QStringLiteral("#Tab_Vendas { background: #E8EEF1; }"));

    auto* raiz = new QVBoxLayout(this);
    // The item list stands 60 from the right edge and 40 from the top.
    raiz->setContentsMargins(24, 40, 60, 12);
    raiz->setSpacing(14);
    auto* corpo = new QHBoxLayout();
    corpo->setSpacing(24);
    raiz->addLayout(corpo, 1);

    // The entry panel has no member pointer, so it is found by the name Criar_Entrada gave it.
    // Stretch factors 5 and 6 split the row's width between entry and list in that ratio.
    Criar_Entrada();
    Criar_Cupom();
    auto* esquerda = findChild<QWidget*>(QStringLiteral("Lyt_Produto"));
    corpo->addWidget(esquerda, 5);
    corpo->addWidget(Lyt_Cupom, 6);
    Criar_Barra_Busca();
    // The search bar sits below the body row with no stretch, so the row's stretch of 1 takes all
    // spare height.
    raiz->addWidget(findChild<QWidget*>(QStringLiteral("Rct_Prod_Busca")));
    // The options panel is a child of this widget but sits in no layout. It floats, and
    // Opcoes_Alternar places it by hand.
    Criar_Opcoes();

    // The list view must already exist, since Criar_Cupom builds it. The delegate is parented to
    // the view, so it is deleted along with the view.
    m_cupom = new CupomModel(this);
    Lbx_Cupom->setModel(m_cupom);
    Lbx_Cupom->setItemDelegate(new CupomDelegate(Lbx_Cupom));
    connect(Lbx_Cupom, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { Selecionar_Linha(i); });
    connect(Lbx_Cupom, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Menu_Linha(pos); });
    connect(Btn_Prod_Delete, &QPushButton::clicked, this, [this] { Btn_Prod_DeleteClick(); });
    // The delete button stays hidden until Selecionar_Linha places it over a clicked row.
    Btn_Prod_Delete->hide();
    // The key handler's constructor installs event filters on the search, quantity and price
    // boxes. It must therefore run after Criar_Barra_Busca has created them.
    m_teclas = new TVendas_Teclas(*this);
    // A change of focus hides the quick options, unless it moves inside them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        // A null new focus, as when the focus leaves the application, also hides the options.
        if (!agora || !Lyt_Prod_Busca_Option->isAncestorOf(agora)) Esconder_Opcoes();
    });
}

// These accessors return references into the principal. This tab and TVendas_Teclas therefore read
// and change the same live settings, sale and entry.
TSettings& TVendas_Tab::Config() {
    return m_principal.Config;
}
TVenda& TVendas_Tab::V() {
    return m_principal.Venda;
}
TProdutoEntrada& TVendas_Tab::P() {
    return m_principal.Produto;
}
QString TVendas_Tab::Mascara() {
    return m_principal.Config.conf_Mask_Decimal;
}

void TVendas_Tab::Criar_Entrada() {
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Lyt_Produto"));
    auto* v = new QVBoxLayout(painel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);

    auto* topo = new QHBoxLayout();
    topo->setSpacing(18);
    Circ_ProdIMG = rotulo(QStringLiteral("Circ_ProdIMG"),
                          QStringLiteral("background: white; border-radius: 100px;"), painel);
    // A radius of 100 on a 200 by 200 label is half its side, so the label draws as a circle.
    Circ_ProdIMG->setFixedSize(200, 200);
    Circ_ProdIMG->setAlignment(Qt::AlignCenter);
    Circ_ProdIMG->setCursor(Qt::PointingHandCursor);
    // Clicks on the picture reach eventFilter, which fetches the product's picture again.
    Circ_ProdIMG->installEventFilter(this);
    topo->addWidget(Circ_ProdIMG, 0, Qt::AlignTop);
    auto* nomes = new QVBoxLayout();
    Lab_Prod_Nome =
        rotulo(QStringLiteral("Lab_Prod_Nome"),
               QStringLiteral("font-size: 30px; font-weight: bold; color: #263238;"), painel);
    Lab_Prod_Nome->setWordWrap(true);
    Lab_Prod_CBarra = rotulo(QStringLiteral("Lab_Prod_CBarra"),
                             QStringLiteral("font-size: 20px; color: #455A64;"), painel);
    Lab_Prod_Medida = rotulo(QStringLiteral("Lab_Prod_Medida"),
                             QStringLiteral("font-size: 20px; color: #455A64;"), painel);
    Lyt_Promo = new QFrame(painel);
    Lyt_Promo->setObjectName(QStringLiteral("Lyt_Promo"));
    Lyt_Promo->setStyleSheet(
        QStringLiteral("#Lyt_Promo { background: #FFA500; border-radius: 6px; }"));
    auto* promo = new QHBoxLayout(Lyt_Promo);
    Lab_Prod_Promo =
        rotulo(QStringLiteral("Lab_Prod_Promo"),
               QStringLiteral("font-size: 18px; font-weight: bold; color: white;"), Lyt_Promo);
    promo->addWidget(Lab_Prod_Promo);
    // The promotion banner starts hidden.
    Lyt_Promo->hide();
    nomes->addWidget(Lab_Prod_Nome);
    nomes->addWidget(Lab_Prod_CBarra);
    nomes->addWidget(Lab_Prod_Medida);
    nomes->addWidget(Lyt_Promo);
    nomes->addStretch();
    topo->addLayout(nomes, 1);
    v->addLayout(topo);

    const QString figura = QStringLiteral("font-size: 28px; font-weight: bold; color: #263238;");
    Lab_Prod_Unitario = rotulo(QStringLiteral("Lab_Prod_Unitario"), figura, painel);
    Lab_Prod_Quant = rotulo(QStringLiteral("Lab_Prod_Quant"), figura, painel);
    Lab_Prod_Desc = rotulo(QStringLiteral("Lab_Prod_Desc"), figura, painel);
    Lab_Prod_Total =
        rotulo(QStringLiteral("Lab_Prod_Total"),
               QStringLiteral("font-size: 40px; font-weight: bold; color: #1B5E20;"), painel);
    auto* grade = new QGridLayout();
    grade->setSpacing(12);
    // The cards form a 2 by 2 grid: unit price and quantity on the top row, discount and item
    // total below.
    grade->addWidget(cartao(QString::fromUtf8("Valor Unitário"), Lab_Prod_Unitario, painel), 0, 0);
    grade->addWidget(cartao(QStringLiteral("Quantidade"), Lab_Prod_Quant, painel), 0, 1);
    grade->addWidget(cartao(QStringLiteral("Desconto"), Lab_Prod_Desc, painel), 1, 0);
    grade->addWidget(cartao(QStringLiteral("Total do Item"), Lab_Prod_Total, painel), 1, 1);
    v->addLayout(grade);
    // The stretch keeps the picture, names and cards packed at the top of the panel.
    v->addStretch(1);
}

void TVendas_Tab::Criar_Cupom() {
    Lyt_Cupom = new QFrame(this);
    Lyt_Cupom->setObjectName(QStringLiteral("Lyt_Cupom"));
    Lyt_Cupom->setStyleSheet(
        QStringLiteral("#Lyt_Cupom { background: white; border-radius: 10px; }"));
    auto* v = new QVBoxLayout(Lyt_Cupom);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* cab = new QFrame(Lyt_Cupom);
    cab->setObjectName(QStringLiteral("Rct_Cupom_Title"));
    cab->setStyleSheet(QStringLiteral("#Rct_Cupom_Title { background: #45A3CE; "
                                      "border-top-left-radius: 10px; "
                                      "border-top-right-radius: 10px; } QLabel { color: white; }"));
    auto* h = new QHBoxLayout(cab);
    h->setContentsMargins(16, 8, 16, 8);
    Lab_Cupom_Title = rotulo(QStringLiteral("Lab_Cupom_Title"),
                             QStringLiteral("font-size: 22px; font-weight: bold;"), cab);
    Lab_Cupom_Title->setText(QStringLiteral("Caixa Livre"));
    Lab_Cupom_VendNum =
        rotulo(QStringLiteral("Lab_Cupom_VendNum"), QStringLiteral("font-size: 14px;"), cab);
    h->addWidget(Lab_Cupom_Title);
    h->addStretch();
    h->addWidget(Lab_Cupom_VendNum);
    v->addWidget(cab);

    // Lbx_Cupom and m_lista point to the same view. One holds it as its QAbstractItemView base,
    // the other as its full type.
    Lbx_Cupom = m_lista = new CupomView(Lyt_Cupom);
    Lbx_Cupom->setObjectName(QStringLiteral("Lbx_Cupom"));
    Lbx_Cupom->setFrameShape(QFrame::NoFrame);
    Lbx_Cupom->setSelectionMode(QAbstractItemView::SingleSelection);
    Lbx_Cupom->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Clicking the list never takes the keyboard from the boxes. Selecionar_Linha also hands the
    // focus back to the search.
    Lbx_Cupom->setFocusPolicy(Qt::NoFocus);
    // With CustomContextMenu the view emits customContextMenuRequested, which the constructor
    // connects to Menu_Linha.
    Lbx_Cupom->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(Lbx_Cupom, 1);

    // The memo and the list share one slot in the layout; Mostrar_Memo shows one of them and hides
    // the other.
    Mem_Update = new QPlainTextEdit(Lyt_Cupom);
    Mem_Update->setObjectName(QStringLiteral("Mem_Update"));
    Mem_Update->setReadOnly(true);
    Mem_Update->setFocusPolicy(Qt::NoFocus);
    Mem_Update->setFrameShape(QFrame::NoFrame);
    Mem_Update->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { font-family: 'Courier New'; font-size: 16px; padding: 12px; }"));
    Mem_Update->hide();
    v->addWidget(Mem_Update, 1);

    // The button is a child of the viewport, so its position uses the same coordinates as
    // visualRect for the rows.
    Btn_Prod_Delete = new QPushButton(QStringLiteral("Excluir"), Lbx_Cupom->viewport());
    Btn_Prod_Delete->setObjectName(QStringLiteral("Btn_Prod_Delete"));
    Btn_Prod_Delete->setFocusPolicy(Qt::NoFocus);
    Btn_Prod_Delete->setCursor(Qt::PointingHandCursor);
    Btn_Prod_Delete->setStyleSheet(QStringLiteral(
        "QPushButton { background: #E53935; color: white; font-weight: bold; border-radius: 4px;"
        " padding: 4px 10px; }"));

    Lab_Cupom_Troco = rotulo(QStringLiteral("Lab_Cupom_Troco"),
                             QStringLiteral("font-size: 56px; font-weight: bold; color: #0D47A1;"
                                            " background: #FFF8E1; border: 3px solid #FFA000;"
                                            " border-radius: 10px; padding: 10px;"),
                             Lyt_Cupom);
    Lab_Cupom_Troco->setAlignment(Qt::AlignCenter);
    // The change label starts hidden.
    Lab_Cupom_Troco->hide();
    v->addWidget(Lab_Cupom_Troco);

    auto* rodape = new QFrame(Lyt_Cupom);
    rodape->setObjectName(QStringLiteral("Rct_Cupom_Total"));
    rodape->setStyleSheet(QStringLiteral("#Rct_Cupom_Total { background: #263238; "
                                         "border-bottom-left-radius: 10px; "
                                         "border-bottom-right-radius: 10px; }"
                                         "QLabel { color: white; }"));
    auto* f = new QHBoxLayout(rodape);
    f->setContentsMargins(16, 6, 16, 6);
    auto* legenda = new QLabel(QStringLiteral("TOTAL R$"), rodape);
    legenda->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    Lab_Cupom_Desc = rotulo(QStringLiteral("Lab_Cupom_Desc"),
                            QStringLiteral("font-size: 16px; color: #FFCC80;"), rodape);
    Lab_Cupom_Total = rotulo(QStringLiteral("Lab_Cupom_Total"),
                             QStringLiteral("font-size: 52px; font-weight: bold;"), rodape);
    // The total starts at zero, written with a decimal comma.
    Lab_Cupom_Total->setText(QStringLiteral("0,00"));
    Lab_Cupom_Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->addWidget(legenda);
    f->addWidget(Lab_Cupom_Desc);
    f->addStretch();
    f->addWidget(Lab_Cupom_Total);
    v->addWidget(rodape);
}

void TVendas_Tab::Criar_Barra_Busca() {
    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("Rct_Prod_Busca"));
    barra->setStyleSheet(
        QStringLiteral("#Rct_Prod_Busca { background: #263238; border-radius: 10px; }"
                       "QLabel { color: white; font-size: 14px; }"));
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(12);

    // NoInsert keeps typed or scanned text from being added to the list of names when Enter is
    // pressed.
    Edt_Prod_Busca = new QComboBox(barra);
    Edt_Prod_Busca->setObjectName(QStringLiteral("Edt_Prod_Busca"));
    Edt_Prod_Busca->setEditable(true);
    Edt_Prod_Busca->setInsertPolicy(QComboBox::NoInsert);
    Edt_Prod_Busca->setCompleter(nullptr); // a scanned code must never be completed to a name
    // Whenever its editor loses the focus, the combo box looks the text up in its names
    // (up to 1,500) to make the name found its current item: at every scan, as the focus
    // goes on to the quantity box, and for a current item that nothing here reads.
    QObject::disconnect(Edt_Prod_Busca->lineEdit(), &QLineEdit::editingFinished, Edt_Prod_Busca,
                        nullptr);
    // The popup shows at most 15 names before it scrolls.
    Edt_Prod_Busca->setMaxVisibleItems(15);
    Edt_Prod_Busca->setStyleSheet(QStringLiteral(
        "QComboBox { font-size: 24px; padding: 6px; background: white; border-radius: 6px; }"));
    Sem_Modelagem(Edt_Prod_Busca);
    // The combo's editor is a separate widget with its own font, so it needs the change too.
    Sem_Modelagem(Edt_Prod_Busca->lineEdit());
    Edt_Prod_Busca->lineEdit()->setPlaceholderText(
        QString::fromUtf8("Código de barras, código ou nome do produto"));
    h->addWidget(Edt_Prod_Busca, 1);

    // The lambda builds one captioned box. The frame and box are passed by reference so the member
    // pointers get set, and barra and h are captured by reference while this function runs.
    auto caixa = [&](const QString& rct, const QString& edt, const QString& legenda, QFrame*& frame,
                     QLineEdit*& box) {
        frame = new QFrame(barra);
        frame->setObjectName(rct);
        auto* v = new QVBoxLayout(frame);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(new QLabel(legenda, frame));
        box = new QLineEdit(frame);
        box->setObjectName(edt);
        box->setFixedWidth(170);
        box->setAlignment(Qt::AlignRight);
        box->setStyleSheet(QString::fromLatin1(ESTILO_CAIXA).arg(QLatin1String(COR_BUSCA)));
        Sem_Modelagem(box);
        v->addWidget(box);
        h->addWidget(frame);
    };
    // Each box sits in its own frame with its caption, so Aplicar_Opcoes hides caption and box
    // together.
    caixa(QStringLiteral("Rct_Prod_Qtd"), QStringLiteral("Edt_Prod_Qtd"),
          QStringLiteral("Quantidade"), Rct_Prod_Qtd, Edt_Prod_Qtd);
    caixa(QStringLiteral("Rct_Prod_Valor"), QStringLiteral("Edt_Prod_Valor"),
          QStringLiteral("Valor"), Rct_Prod_Valor, Edt_Prod_Valor);

    Btn_Prod_Busca_Option = new QPushButton(QStringLiteral("⋮"), barra);
    Btn_Prod_Busca_Option->setObjectName(QStringLiteral("Btn_Prod_Busca_Option"));
    Btn_Prod_Busca_Option->setFixedSize(44, 44);
    // With NoFocus, a click on this button leaves the focus where it was. The focusChanged handler
    // then does not hide the panel the click just opened.
    Btn_Prod_Busca_Option->setFocusPolicy(Qt::NoFocus);
    Btn_Prod_Busca_Option->setToolTip(QString::fromUtf8("Inserção de produtos"));
    Btn_Prod_Busca_Option->setStyleSheet(
        QStringLiteral("QPushButton { font-size: 24px; color: white; background: #45A3CE; "
                       "border-radius: 22px; }"));
    connect(Btn_Prod_Busca_Option, &QPushButton::clicked, this, [this] { Opcoes_Alternar(); });
    h->addWidget(Btn_Prod_Busca_Option);
}

void TVendas_Tab::Criar_Opcoes() {
    Lyt_Prod_Busca_Option = new QFrame(this);
    Lyt_Prod_Busca_Option->setObjectName(QStringLiteral("Lyt_Prod_Busca_Option"));
    Lyt_Prod_Busca_Option->setStyleSheet(
        QStringLiteral("#Lyt_Prod_Busca_Option { background: white; border: 1px solid #B0BEC5; "
                       "border-radius: 8px; } QAbstractButton { font-size: 16px; }"));
    auto* v = new QVBoxLayout(Lyt_Prod_Busca_Option);
    auto* titulo = new QLabel(QString::fromUtf8("Inserção de produtos"), Lyt_Prod_Busca_Option);
    titulo->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    v->addWidget(titulo);
    Swt_prod_qtd =
        new Switch(QStringLiteral("Exibir caixa de texto de quantidade"), Lyt_Prod_Busca_Option);
    Swt_prod_qtd->setObjectName(QStringLiteral("Swt_prod_qtd"));
    Swt_prod_valor =
        new Switch(QStringLiteral("Exibir caixa de texto de valores"), Lyt_Prod_Busca_Option);
    Swt_prod_valor->setObjectName(QStringLiteral("Swt_prod_valor"));
    Swt_Buscar_Enter =
        new Switch(QStringLiteral("Buscar pressionando tecla [Enter]"), Lyt_Prod_Busca_Option);
    Swt_Buscar_Enter->setObjectName(QStringLiteral("Swt_Buscar_Enter"));
    // All three switches share one handler, which reads all of them at once.
    for (Switch* s : {Swt_prod_qtd, Swt_prod_valor, Swt_Buscar_Enter}) {
        v->addWidget(s);
        connect(s, &QAbstractButton::toggled, this, [this] { Opcao_Mudou(); });
    }
    // Sized to fit the switches before it is first shown.
    Lyt_Prod_Busca_Option->adjustSize();
    Lyt_Prod_Busca_Option->hide();
}

void TVendas_Tab::Opcoes_Alternar() {
    if (Lyt_Prod_Busca_Option->isVisible()) {
        Lyt_Prod_Busca_Option->hide();
    } else {
        // 15 from the left, 10 above the search bar.
        const QWidget* barra = findChild<QWidget*>(QStringLiteral("Rct_Prod_Busca"));
        Lyt_Prod_Busca_Option->adjustSize();
        // With the search bar at y 700 and the panel 180 tall, the panel's top goes to 510. Its
        // bottom edge then sits 10 above the bar, and raise keeps it over the widgets in the
        // layout.
        Lyt_Prod_Busca_Option->move(15, barra->y() - 10 - Lyt_Prod_Busca_Option->height());
        Lyt_Prod_Busca_Option->show();
        Lyt_Prod_Busca_Option->raise();
    }
    // The settings file is saved on every open and close of the panel.
    m_principal.IniFile_Salva();
}

void TVendas_Tab::Opcao_Mudou() {
    // All three switches are copied into the settings at once, whichever one changed. The file is
    // then saved and read back.
    Config().conf_prod_qtd = Swt_prod_qtd->isChecked();
    Config().conf_prod_valor = Swt_prod_valor->isChecked();
    Config().conf_Buscar_Enter = Swt_Buscar_Enter->isChecked();
    m_principal.IniFile_Salva();
    m_principal.IniFile_Read();
}

void TVendas_Tab::Esconder_Opcoes() {
    if (Lyt_Prod_Busca_Option) Lyt_Prod_Busca_Option->hide();
}

void TVendas_Tab::Aplicar_Opcoes() {
    // These frames' visibility is what TVendas_Teclas checks in Busca_Enter and Valor_Editavel to
    // choose the box after a search. Focar_Caixa_Seguinte, by contrast, reads the settings
    // themselves.
    Rct_Prod_Qtd->setVisible(Config().conf_prod_qtd);
    Rct_Prod_Valor->setVisible(Config().conf_prod_valor);
    Swt_prod_qtd->setCheckedSilently(Config().conf_prod_qtd);
    Swt_prod_valor->setCheckedSilently(Config().conf_prod_valor);
    Swt_Buscar_Enter->setCheckedSilently(Config().conf_Buscar_Enter);
}

void TVendas_Tab::mousePressEvent(QMouseEvent* event) {
    // A click on the tab's background gives the keys back to the search box.
    Esconder_Opcoes();
    Focar_Busca();
    // The press still goes to the base class after the focus moves.
    QWidget::mousePressEvent(event);
}

void TVendas_Tab::Focar_Busca() {
    Edt_Prod_Busca->setFocus();
    // The cursor goes to the end of the text without selecting it.
    Edt_Prod_Busca->lineEdit()->end(false);
}

void TVendas_Tab::Limpar_Busca() {
    // Only the edited text is cleared; the combo's list of names stays.
    Edt_Prod_Busca->setEditText(QString());
}

// clear() on an editable combo also empties its edit text. The text is therefore saved and
// restored, so what the operator typed survives a reload of the names.
void TVendas_Tab::Carregar_ProdList(const QStringList& nomes) {
    const QString texto = Edt_Prod_Busca->currentText();
    Edt_Prod_Busca->clear();
    Edt_Prod_Busca->addItems(nomes);
    Edt_Prod_Busca->setEditText(texto);
}

void TVendas_Tab::Mostrar_Memo(bool memo) {
    Mem_Update->setVisible(memo);
    Lbx_Cupom->setVisible(!memo);
    // The memo's text is dropped when the list comes back, so the next synchronisation starts on
    // an empty memo.
    if (!memo) Mem_Update->clear();
}

double TVendas_Tab::Entrada_Total() const {
    // The total is read back from the label, so it is the value as shown and formatted, not a
    // value kept elsewhere.
    return StringToFloat(Lab_Prod_Total->text());
}

qint64 TVendas_Tab::Item_Selecionado() const {
    const QModelIndex i = Lbx_Cupom->currentIndex();
    // With no current row the index is invalid, and 0 is returned.
    return i.isValid() ? i.data(CupomModel::ItemIdRole).toLongLong() : 0;
}

void TVendas_Tab::Selecionar_Linha(const QModelIndex& index) {
    Esconder_Opcoes();
    if (!index.isValid()) return;
    Lbx_Cupom->setCurrentIndex(index);
    const QRect r = Lbx_Cupom->visualRect(index);
    Btn_Prod_Delete->adjustSize();
    // The button is centred on the row and sits 150 left of the row's right edge. For example,
    // with the right edge at 800 and a button 80 wide, x is 570.
    Btn_Prod_Delete->move(r.right() - Btn_Prod_Delete->width() - 150,
                          r.center().y() - Btn_Prod_Delete->height() / 2);
    // The clicked row's id is kept on the button as the property item_id.
    Btn_Prod_Delete->setProperty("item_id", index.data(CupomModel::ItemIdRole));
    Btn_Prod_Delete->show();
    Btn_Prod_Delete->raise();
    // The list takes no focus, so the keys go back to the search box.
    Focar_Busca();
}

void TVendas_Tab::Menu_Linha(const QPoint& pos) {
    // A right click below the last row gives an invalid index, and no menu appears.
    const QModelIndex index = Lbx_Cupom->indexAt(pos);
    if (!index.isValid()) return;
    Selecionar_Linha(index);
    // The menu lives on the stack; exec blocks until the operator picks an action or closes it.
    QMenu menu(this);
    menu.addAction(QStringLiteral("Excluir produto selecionado"), this,
                   [this] { Btn_Prod_DeleteClick(); });
    menu.addAction(QStringLiteral("Conceder desconto no item selecionado"), this, [this] {
        // The discount hook may be unset; in that case the action does nothing.
        if (m_principal.Ganchos_.Desconto_Item) m_principal.Ganchos_.Desconto_Item();
    });
    // pos is in viewport coordinates, so the menu is placed by mapping it through the viewport.
    menu.exec(Lbx_Cupom->viewport()->mapToGlobal(pos));
}

void TVendas_Tab::Focar_Caixa_Seguinte() {
    // The key handler picks the quantity box when its setting is on, else the price box if that
    // setting is on and the box is enabled.
    m_teclas->Focar_Caixa_Seguinte();
}

bool TVendas_Tab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Circ_ProdIMG && event->type() == QEvent::MouseButtonRelease) {
        // An empty code label means no product is shown, so nothing is fetched. Otherwise the
        // picture is asked for with atualizar set to true.
        if (!Lab_Prod_CBarra->text().isEmpty()) Produto_BuscaIMG(Lab_Prod_CBarra->text(), true);
    }
    // Always false, so the picture label and other watched widgets still get every event.
    return false;
}
