/*
 * Shows the products a search found as a modal list and hands back the barcode of the one chosen.
 * The panel searches through Produtos_Lista_Pesquisar with the box's text; a list model holds the
 * rows and a delegate paints each one from the Produtos_Lista_* helpers. Choosing takes two steps:
 * BtVender_Click first only notes the box's text in Temp_Busca, and chooses the selected row when
 * called again with the same text; Escolher then stores that row's barcode in C_Barra and accepts.
 * Picking a row writes its barcode into the box, so the next step only notes it again. Each
 * showing resets C_Barra and Temp_Busca and runs the search once.
 */
#include "Produtos_Lista_Unit.h"

#include "widgets/Desenhos.h"
#include "widgets/Lista_Modelo.h"

#include "foundation/DModule_Unit.h"
#include "foundation/Settings.h"
#include "sale/Listas_Core.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QColor Azul(0x45, 0xA3, 0xCE);
const QColor Vermelho(0xD5, 0x00, 0x00);

// Custom roles start at Qt::UserRole so they never collide with Qt's own roles.
enum Papel { Papel_CBarra = Qt::UserRole, Papel_ID };

// An empty family keeps the application's font.
QFont fonte(const QString& familia, int pontos, bool negrito) {
    QFont f;
    if (!familia.isEmpty()) {
        f.setFamily(familia);
        // The hint lets font matching fall back to a fixed-width face when the named family is
        // missing.
        f.setStyleHint(QFont::Monospace);
    }
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

} // namespace

// The rows of the search, as the core read them.
class TProdutos_Modelo : public TLista_Modelo<TProduto> {
public:
    using TLista_Modelo::TLista_Modelo;

    QVariant data(const QModelIndex& indice, int papel) const override {
        const TProduto* linha = Da(indice);
        // When Da yields no row for the index, every role gets an empty value.
        if (!linha) return {};
        const TProduto& p = *linha;
        switch (papel) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return Produtos_Lista_Linha1(p);
        case Papel_CBarra:
            return p.cbarra;
        case Papel_ID:
            return p.id;
        default:
            return {};
        }
    }
};

namespace {

// Paints a row: cart, name, the three code lines, and the price column at the right.
class TProdutos_Delegate : public QStyledItemDelegate {
public:
    // The model and settings are held by reference, so both must outlive the delegate; the four
    // fonts are built once here, not on each paint.
    TProdutos_Delegate(const TProdutos_Modelo& modelo, const TSettings& config, QObject* pai)
        : QStyledItemDelegate(pai), m_modelo(modelo), m_config(config),
          m_nome(fonte(QString(), 14, true)),
          m_linha(fonte(QStringLiteral("Courier New"), 13, false)),
          m_preco(fonte(QStringLiteral("Courier New"), 16, true)),
          m_desc(fonte(QString(), 12, true)) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Name line, the 4-pixel gap paint leaves after it, three code lines and a margin above
        // and below; e.g. heights 22 and 16 give 16 + 22 + 48 + 4 = 90.
        const int altura =
            Margem * 2 + QFontMetrics(m_nome).height() + 3 * QFontMetrics(m_linha).height() + 4;
        return QSize(0, altura); // rows take the view's width
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcao,
               const QModelIndex& indice) const override {
        const TProduto& prod = m_modelo.Linha(indice.row());
        const QRect r = opcao.rect;
        const bool selecionado = opcao.state & QStyle::State_Selected;
        p->save();
        p->fillRect(r, selecionado ? QColor(0xD4, 0xEC, 0xF7) : QColor(Qt::white));
        // A selected row also gets a 6-pixel blue bar on its left edge.
        if (selecionado) p->fillRect(QRect(r.left(), r.top(), 6, r.height()), Azul);
        p->setPen(QColor(0xE0, 0xE4, 0xE6));
        p->drawLine(r.bottomLeft(), r.bottomRight());

        // A 40 by 40 cart, 16 pixels from the left and centred vertically; the text starts at 72,
        // just past it.
        Desenhar_Carrinho(p, QRectF(r.left() + 16, r.center().y() - 20, 40, 40), Azul);

        const QString preco = Produtos_Lista_Preco(prod);
        const QString desc = Produtos_Lista_Desconto(prod, m_config.conf_DescOpcional);
        const QFontMetrics fmNome(m_nome), fmLinha(m_linha), fmPreco(m_preco), fmDesc(m_desc);
        const int direita = r.right() - 16;
        // The price column is as wide as the wider of the price and the discount texts, so both
        // right-align on the same edge.
        const int larguraPreco =
            std::max(fmPreco.horizontalAdvance(preco), fmDesc.horizontalAdvance(desc));
        const int x = r.left() + 72;
        // E.g. a row from 0 to 959 gives direita 943; with a 120-pixel price column the texts get
        // 943 - 120 - 24 - 72 = 727 pixels, and never less than 0.
        const int larguraTexto = std::max(0, direita - larguraPreco - 24 - x);
        int y = r.top() + Margem;

        p->setFont(m_nome);
        p->setPen(Qt::black);
        p->drawText(QRect(x, y, larguraTexto, fmNome.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fmNome.elidedText(Produtos_Lista_Linha1(prod), Qt::ElideRight, larguraTexto));
        p->setFont(m_preco);
        p->drawText(QRect(direita - larguraPreco, y, larguraPreco, fmNome.height()),
                    Qt::AlignRight | Qt::AlignVCenter, preco);
        y += fmNome.height() + 4;

        // The discount sits under the price, on the first code line's row, only when the helper
        // returns text.
        if (!desc.isEmpty()) {
            p->setFont(m_desc);
            p->setPen(QColor(0x80, 0x80, 0x80));
            p->drawText(QRect(direita - larguraPreco, y, larguraPreco, fmLinha.height()),
                        Qt::AlignRight | Qt::AlignVCenter, desc);
        }

        p->setFont(m_linha);
        // All three code lines turn red when Produtos_Lista_Sem_Estoque holds for the product.
        p->setPen(Produtos_Lista_Sem_Estoque(prod) ? Vermelho : QColor(Qt::black));
        for (const QString& linha : {Produtos_Lista_Linha2(prod), Produtos_Lista_Linha3(prod),
                                     Produtos_Lista_Linha4(prod)}) {
            p->drawText(QRect(x, y, larguraTexto, fmLinha.height()),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        fmLinha.elidedText(linha, Qt::ElideRight, larguraTexto));
            y += fmLinha.height();
        }
        p->restore();
    }

private:
    static constexpr int Margem = 8;
    const TProdutos_Modelo& m_modelo;
    const TSettings& m_config;
    QFont m_nome, m_linha, m_preco, m_desc;
};

} // namespace

TProdutos_Lista::TProdutos_Lista(db::Connection& conexao, const TSettings& config, QWidget* parent)
    : PainelModal(QStringLiteral("Produtos_Lista"), QStringLiteral("Produtos encontrados"),
                  QSize(1024, 740), parent),
      m_conexao(conexao), m_config(config) {
    Cobrir_Pai();
    Rct_Painel->setMaximumWidth(960);

    auto* icone = new QLabel;
    QPixmap pm(36, 36);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        Desenhar_Carrinho(&p, QRectF(0, 0, 36, 36), Qt::white);
    }
    icone->setPixmap(pm);
    Titulo()->insertWidget(0, icone);

    auto* busca = new QHBoxLayout;
    busca->setSpacing(8);
    Edt_Prod_Busca =
        caixa_busca(QStringLiteral("Edt_Prod_Busca"),
                    QStringLiteral("Código, código de barras, nome ou marca"), Rct_Painel);
    busca->addWidget(Edt_Prod_Busca, 1);
    Btn_Prod_Busca = new QPushButton(Rct_Painel);
    Btn_Prod_Busca->setObjectName(QStringLiteral("Btn_Prod_Busca"));
    Btn_Prod_Busca->setToolTip(QStringLiteral("Buscar"));
    Btn_Prod_Busca->setIcon(Icone_Lupa(Qt::white));
    Btn_Prod_Busca->setIconSize(QSize(30, 30));
    Btn_Prod_Busca->setFixedSize(56, 52);
    // Kept out of the focus chain and from being a default button, so Enter in the box reaches
    // only the event filter's handling.
    Btn_Prod_Busca->setAutoDefault(false);
    Btn_Prod_Busca->setFocusPolicy(Qt::NoFocus);
    Btn_Prod_Busca->setStyleSheet(
        QStringLiteral("QPushButton { background: #45A3CE; border: none; border-radius: 6px; }"
                       "QPushButton:pressed { background: #3889AE; }"));
    busca->addWidget(Btn_Prod_Busca);
    Corpo()->addLayout(busca);

    Lab_Aviso = new QLabel(QStringLiteral("A descrição retornou mais de um produto"), Rct_Painel);
    Lab_Aviso->setObjectName(QStringLiteral("Lab_Aviso"));
    Lab_Aviso->setStyleSheet(QStringLiteral("color: #455A64; font-size: 13pt;"));
    Corpo()->addWidget(Lab_Aviso);

    m_modelo = new TProdutos_Modelo(this);
    Lbx_Cupom = lista_linhas(m_modelo, Rct_Painel);
    // The delegate reads rows straight from the model; it is owned by the list view.
    Lbx_Cupom->setItemDelegate(new TProdutos_Delegate(*m_modelo, m_config, Lbx_Cupom));
    Corpo()->addWidget(Lbx_Cupom, 1);

    auto* botoes = new QHBoxLayout;
    Rct_BtCancel = botao(QStringLiteral("CANCELAR"), QStringLiteral("#D9434A"),
                         QStringLiteral("Rct_BtCancel"));
    Rct_BtCancel->setMinimumSize(200, 54);
    botoes->addWidget(Rct_BtCancel);
    auto* teclas =
        new QLabel(QStringLiteral("↑ ↓  escolher    Enter  vender    Esc  cancelar"), Rct_Painel);
    teclas->setAlignment(Qt::AlignCenter);
    teclas->setStyleSheet(QStringLiteral("color: #607D8B; font-size: 12pt;"));
    botoes->addWidget(teclas, 1);
    Rct_BtVender =
        botao(QStringLiteral("VENDER"), QStringLiteral("#2E9E4F"), QStringLiteral("Rct_BtVender"));
    Rct_BtVender->setMinimumSize(200, 54);
    botoes->addWidget(Rct_BtVender);
    Corpo()->addLayout(botoes);

    // Tab goes from the search box to the list.
    setTabOrder(Edt_Prod_Busca, Lbx_Cupom);

    connect(Btn_Prod_Busca, &QPushButton::clicked, this, [this] {
        Prod_Busca();
        Edt_Prod_Busca->setFocus();
    });
    connect(Rct_BtVender, &QPushButton::clicked, this, &TProdutos_Lista::BtVender_Click);
    connect(Rct_BtCancel, &QPushButton::clicked, this, &TProdutos_Lista::reject);
    connect(Lbx_Cupom, &QListView::clicked, this,
            [this](const QModelIndex& i) { Selecionar_Linha(i.row()); });
    // A double click also fires clicked, so the row's barcode is already in the box;
    // BtVender_Click chooses only when that barcode was already noted, otherwise this click just
    // notes it.
    connect(Lbx_Cupom, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
        Selecionar_Linha(i.row());
        BtVender_Click();
    });
}

// Uses the data module's FDConnection1 for every search.
TProdutos_Lista::TProdutos_Lista(TDModule& DModule, const TSettings& config, QWidget* parent)
    : TProdutos_Lista(DModule.FDConnection1, config, parent) {}

TProdutos_Lista::~TProdutos_Lista() = default;

void TProdutos_Lista::Definir_Busca(const QString& texto) {
    // Kept only until the next showing, which puts it in the box and clears it.
    m_busca_inicial = texto;
}

void TProdutos_Lista::showEvent(QShowEvent* event) {
    PainelModal::showEvent(event);

    // The window lives for the whole run; each opening starts as a fresh one would.
    C_Barra.clear();
    Temp_Busca.clear();
    Edt_Prod_Busca->setText(m_busca_inicial);
    m_busca_inicial.clear();

    Edt_Prod_Busca->setFocus();
    Prod_Busca();
    // Puts the cursor at the end of the text without selecting it.
    Edt_Prod_Busca->end(false);
}

void TProdutos_Lista::Prod_Busca() {
    // The list is emptied before the query runs, so if the query throws no rows of the previous
    // search are left.
    m_modelo->Definir({});
    m_modelo->Definir(
        Produtos_Lista_Pesquisar(m_conexao, Edt_Prod_Busca->text(), m_config.conf_Buscar_OrderBy));
    // The first row is selected after each search, so one Enter can choose it.
    if (m_modelo->rowCount() > 0) Lbx_Cupom->setCurrentIndex(m_modelo->index(0));
}

int TProdutos_Lista::Linha_Selecionada() const {
    const QModelIndexList sel = Lbx_Cupom->selectionModel()->selectedIndexes();
    // -1 when nothing is selected.
    return sel.isEmpty() ? -1 : sel.first().row();
}

void TProdutos_Lista::Selecionar_Linha(int linha) {
    // Out-of-range rows are ignored.
    if (linha < 0 || linha >= m_modelo->rowCount()) return;
    const QModelIndex i = m_modelo->index(linha);
    Lbx_Cupom->setCurrentIndex(i);
    Lbx_Cupom->scrollTo(i);
    // The box gets the row's barcode, so the next Enter notes it and its release searches by that
    // barcode.
    Edt_Prod_Busca->setText(i.data(Papel_CBarra).toString());
}

void TProdutos_Lista::Mover_Selecao(int passo) {
    const int n = m_modelo->rowCount();
    if (n == 0) return;
    const int atual = Linha_Selecionada();
    // With no selection both keys go to row 0; otherwise the move stops at the ends, e.g. Down on
    // row 4 of 5 stays on 4.
    Selecionar_Linha(atual < 0 ? 0 : std::clamp(atual + passo, 0, n - 1));
}

void TProdutos_Lista::BtVender_Click() {
    // A single result is chosen even after it was deselected.
    if (m_modelo->rowCount() == 1) Lbx_Cupom->setCurrentIndex(m_modelo->index(0));
    // A list whose row was deselected (Ctrl+click) has nothing to hand back: only note.
    if (Edt_Prod_Busca->text() == Temp_Busca && Linha_Selecionada() >= 0)
        Escolher();
    else
        Temp_Busca = Edt_Prod_Busca->text();
}

void TProdutos_Lista::Escolher() {
    const int linha = Linha_Selecionada();
    if (linha < 0) return;
    // Reads the barcode from the model's row, not from the box, which may hold other text.
    C_Barra = m_modelo->Linha(linha).cbarra;
    accept();
}

void TProdutos_Lista::reject() {
    // Cancelling leaves C_Barra empty, whatever was stored before.
    C_Barra.clear();
    PainelModal::reject();
}

bool TProdutos_Lista::eventFilter(QObject* watched, QEvent* event) {
    // Both press and release reach here; every other event goes to the base class.
    const bool tecla = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!tecla) return PainelModal::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool desce = event->type() == QEvent::KeyPress;

    if (watched == Edt_Prod_Busca) {
        if (enter) {
            // Down chooses (or notes the text), up searches: typing and Enter twice
            // searches, then chooses. A held key repeats neither.
            if (!k->isAutoRepeat()) {
                // Typing "arroz" and Enter: the press notes "arroz", the release searches; the
                // next press finds the same text and a selected row and chooses. After a press
                // that chose, the panel is no longer visible, so its release does not search
                // again.
                if (desce)
                    BtVender_Click();
                else if (isVisible())
                    Prod_Busca();
            }
            return true;
        }
        // Arrows move the selection only on press; their release is left to the base class.
        if (desce && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            Mover_Selecao(k->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
    } else if (watched == Lbx_Cupom && enter) {
        // In the list Enter chooses at once, without the noting step; the release is swallowed as
        // well.
        if (desce && !k->isAutoRepeat()) Escolher();
        return true;
    }
    return PainelModal::eventFilter(watched, event);
}
