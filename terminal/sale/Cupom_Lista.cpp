#include "Cupom_Lista.h"

#include "widgets/Desenhos.h"

#include <QAccessible>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

void CupomModel::Definir(QList<TItemCupom> itens, const QString& mascara) {
    m_mascara = mascara;
    TLista_Modelo::Definir(std::move(itens));
}

void CupomModel::Acrescentar(TItemCupom item, const QString& mascara) {
    m_mascara = mascara;
    TLista_Modelo::Acrescentar(std::move(item));
}

void CupomModel::Limpar() {
    TLista_Modelo::Definir({});
}

QVariant CupomModel::data(const QModelIndex& index, int role) const {
    const TItemCupom* linha = Da(index);
    if (!linha) return {};
    const TItemCupom& item = *linha;
    switch (role) {
    case Qt::DisplayRole:
        return item.Linha1();
    case Linha2Role:
        return item.Linha2(m_mascara);
    case ValorRole:
        return item.Valor(m_mascara);
    case ItemIdRole:
        return item.id;
    case AcimaEstoqueRole:
        return item.Acima_Estoque;
    case Qt::ToolTipRole:
        return item.Acima_Estoque ? QStringLiteral("Produto acima do estoque") : QVariant();
    default:
        return {};
    }
}

namespace {

// The alert triangle above stock, else the cart.
void desenharIconeItem(QPainter* p, const QRectF& r, bool alerta) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (alerta) {
        QPainterPath tri;
        tri.moveTo(r.center().x(), r.top() + 2);
        tri.lineTo(r.right() - 2, r.bottom() - 2);
        tri.lineTo(r.left() + 2, r.bottom() - 2);
        tri.closeSubpath();
        p->fillPath(tri, QColor(0xE5, 0x39, 0x35));
        p->setPen(Qt::white);
        QFont f = p->font();
        f.setBold(true);
        f.setPixelSize(int(r.height() * 0.55));
        p->setFont(f);
        p->drawText(r.adjusted(0, r.height() * 0.2, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
    } else {
        Desenhar_Carrinho(p, r, QColor(0x45, 0xA3, 0xCE));
    }
    p->restore();
}

constexpr int ICONE = 32;

} // namespace

// Every row is painted again whenever an item is entered (the view lays its rows out
// anew), so what does not change from row to row is made once.
CupomDelegate::CupomDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_negrito(Fonte_Courier(14, true)),
      m_linha(Fonte_Courier(13, false)), m_metricaNegrito(m_negrito) {}

const QPixmap& CupomDelegate::Icone(bool alerta, qreal escala) const {
    QPixmap& icone = m_icones[alerta ? 1 : 0];
    if (icone.isNull() || icone.devicePixelRatio() != escala) {
        icone = QPixmap(QSize(ICONE, ICONE) * escala);
        icone.setDevicePixelRatio(escala);
        icone.fill(Qt::transparent);
        QPainter p(&icone);
        desenharIconeItem(&p, QRectF(0, 0, ICONE, ICONE), alerta);
    }
    return icone;
}

QSize CupomDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), ALTURA};
}

void CupomDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    p->save();
    const QRect r = option.rect;
    const bool selecionada = option.state & QStyle::State_Selected;
    const bool acima = index.data(CupomModel::AcimaEstoqueRole).toBool();
    p->fillRect(r, selecionada ? QColor(0xD6, 0xEC, 0xF6)
                               : (index.row() % 2 ? QColor(0xF7, 0xF9, 0xFA) : Qt::white));

    p->drawPixmap(r.left() + 8, r.top() + 13, Icone(acima, p->device()->devicePixelRatioF()));

    const QString valor = index.data(CupomModel::ValorRole).toString();
    const int largValor = m_metricaNegrito.horizontalAdvance(valor) + 16;
    p->setFont(m_negrito);
    p->setPen(Qt::black);
    p->drawText(QRect(r.right() - largValor, r.top(), largValor - 8, r.height()),
                Qt::AlignRight | Qt::AlignVCenter, valor);

    const QRect texto(r.left() + 50, r.top() + 4, r.width() - 50 - largValor, r.height() - 8);
    p->drawText(
        texto.adjusted(0, 0, 0, -texto.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
        m_metricaNegrito.elidedText(index.data().toString(), Qt::ElideRight, texto.width()));
    p->setFont(m_linha);
    p->setPen(acima ? QColor(Qt::red) : QColor(0x33, 0x33, 0x33));
    p->drawText(texto.adjusted(0, texto.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                index.data(CupomModel::Linha2Role).toString());

    p->setPen(QColor(0xE0, 0xE0, 0xE0));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->restore();
}

CupomView::CupomView(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(CupomDelegate::ALTURA);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void CupomView::doItemsLayout() {
    QTableView::doItemsLayout(); // which has the whole list painted again
    m_pintarTudo = true;
}

// After a row is entered the whole list is painted again (doItemsLayout), so the table's
// own answers to a new current row are work thrown away at every scan: the old and new
// rows' areas measured to be painted, a scroll of its own before the one asked here, a
// look whether the row opens an editor. The selection model changes quietly, and the
// list is painted whole. With an assistive technology listening, the table's own way,
// which tells it of the row; and the same for a list not shown, which the table scrolls
// to its current row once it shows.
void CupomView::Selecionar_Ultima() {
    const int linhas = model() ? model()->rowCount(rootIndex()) : 0;
    if (linhas == 0 || !selectionModel()) return;
    const QModelIndex ultima = model()->index(linhas - 1, 0, rootIndex());
    if (QAccessible::isActive() || !isVisible()) {
        setCurrentIndex(ultima);
        scrollTo(ultima);
        return;
    }
    executeDelayedItemsLayout(); // the row entered placed, so that the scroll below is not a blit
    {
        const QSignalBlocker quieto(selectionModel());
        selectionModel()->setCurrentIndex(ultima, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    }
    scrollTo(ultima);
    viewport()->update();
}

void CupomView::scrollContentsBy(int dx, int dy) {
    if (!m_pintarTudo || dx != 0) {
        QTableView::scrollContentsBy(dx, dy);
        return;
    }
    // The table's own scroll, but for the move of the pixels.
    verticalHeader()->setOffset(verticalScrollBar()->value());
    for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->move(w->pos() + QPoint(0, dy));
    viewport()->update();
}

// A row entered at the end of a list that already scrolls, the list's size unchanged,
// changes only the scroll bar's reach. The table's own update, which the row's selection
// forces at each scan, places both (hidden) headers, asks each by name to update itself
// and measures the scroll bars: more than the rest of the list's share of a scan. A
// resize, rows taken away, or a list that did not scroll yet goes the table's own way.
void CupomView::updateGeometries() {
    const int linhas = model() ? model()->rowCount(rootIndex()) : 0;
    const QSize tamanho = viewport()->size();
    if (tamanho == m_tamanho && linhas > m_linhas &&
        m_linhas * CupomDelegate::ALTURA > tamanho.height()) {
        verticalScrollBar()->setRange(0, verticalHeader()->length() - tamanho.height());
        verticalHeader()->setOffset(verticalScrollBar()->value());
        m_linhas = linhas;
        return;
    }
    QTableView::updateGeometries();
    m_tamanho = viewport()->size();
    m_linhas = linhas;
}

void CupomView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (event->rect().contains(viewport()->rect())) m_pintarTudo = false;
}
