/*
 * The model hands out a row's first line, tag and tooltip, and the delegate paints every row
 * itself. A sale row gets its status picture, three text lines and a right column with the total,
 * date and time. A courier row is a header with the group picture and a bold name. Geometria lays
 * out a sale row from the font and the row's own texts. Pictures are copied from the labels in
 * Figuras when they hold a pixmap, or drawn by Desenhar_Figura_Venda, which Figura_Venda also uses
 * to render square pixmaps. sizeHint gives the heights that paint draws into, including the extra
 * band for a failed upload.
 */
#include "Vendas_Lista_Modelo.h"

#include "widgets/Desenhos.h"

#include <algorithm>

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

QVariant VendasListaModel::data(const QModelIndex& index, int role) const {
    const TLista_Linha* l = Da(index);
    // A row that does not resolve answers an empty QVariant for every role.
    if (!l) return {};
    switch (role) {
    case Qt::DisplayRole:
        return l->linha1;
    case Qt::UserRole:
        return l->tag;
    case Qt::ToolTipRole:
        // A failure message takes the tooltip before the unsent hint; a sent sale without a
        // failure has no tooltip.
        if (!l->falha.isEmpty()) return l->falha;
        return l->tipo == TLista_Tipo::Local ? QStringLiteral("Venda não enviada: clique no "
                                                              "ícone para enviar")
                                             : QVariant();
    default:
        return {};
    }
}

void Desenhar_Figura_Venda(QPainter* p, const QRectF& r, int figura) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Any negative kind draws only the courier group's person figure, in blue, with no cloud.
    if (figura < 0) {
        Desenhar_Pessoa(p, r, QColor(0x45, 0xA3, 0xCE));
        p->restore();
        return;
    }
    // Kind 0 is red, 1 blue, and any other value green.
    const QColor cor = figura == 0   ? QColor(0xFF, 0x00, 0x00)
                       : figura == 1 ? QColor(0x45, 0xA3, 0xCE)
                                     : QColor(0x2E, 0x9E, 0x4F);
    // A cloud, with an arrow up (to send) or a tick (sent); billed sales in green.
    const QRectF c(r.left(), r.top() + r.height() * 0.2, r.width(), r.height() * 0.6);
    // A rounded base and two overlapping circles; WindingFill counts the overlaps as inside, and
    // simplified() merges them into one outline before filling.
    QPainterPath nuvem;
    nuvem.addRoundedRect(QRectF(c.left(), c.top() + c.height() * 0.45, c.width(),
                                c.height() * 0.55),
                         c.height() * 0.27, c.height() * 0.27);
    nuvem.addEllipse(QRectF(c.left() + c.width() * 0.12, c.top() + c.height() * 0.25,
                            c.width() * 0.42, c.height() * 0.6));
    nuvem.addEllipse(QRectF(c.left() + c.width() * 0.35, c.top(), c.width() * 0.5,
                            c.height() * 0.75));
    nuvem.setFillRule(Qt::WindingFill);
    p->fillPath(nuvem.simplified(), cor);
    // The stroke scales with the picture, never under 1.5: 30 wide gives 2.5.
    QPen pen(Qt::white, qMax(1.5, r.width() / 12));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p->setPen(pen);
    // The mark sits a little below the cloud's centre; u is 22% of the cloud's height, about 3.96
    // for the 18-tall band above.
    const QPointF m = c.center() + QPointF(0, c.height() * 0.1);
    const double u = c.height() * 0.22;
    // Kind 0 gets an upward shaft with two barbs at its top; every other kind gets a tick.
    if (figura == 0) {
        p->drawLine(m + QPointF(0, u), m - QPointF(0, u));
        p->drawLine(m - QPointF(0, u), m + QPointF(-u * 0.8, -u * 0.2));
        p->drawLine(m - QPointF(0, u), m + QPointF(u * 0.8, -u * 0.2));
    } else {
        p->drawLine(m + QPointF(-u, 0), m + QPointF(-u * 0.2, u * 0.8));
        p->drawLine(m + QPointF(-u * 0.2, u * 0.8), m + QPointF(u * 1.1, -u * 0.8));
    }
    p->restore();
}

QPixmap Figura_Venda(int figura, int lado) {
    // A new QPixmap's contents are undefined, so it is cleared first and everything outside the
    // cloud stays see-through.
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    Desenhar_Figura_Venda(&p, QRectF(0, 0, lado, lado), figura);
    return pm;
}

QFont VendasListaDelegate::Fonte(const QFont& base, int pontos, bool negrito) {
    QFont f = base;
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

VendasListaDelegate::Areas VendasListaDelegate::Geometria(const QRect& linha, const QFont& fonte,
                                                          const TLista_Linha& l) {
    const QRect r = linha.adjusted(0, 0, -MARGEM_DIREITA, 0);
    const QFontMetrics total(Fonte(fonte, 12, true));
    const QFontMetrics pequena(Fonte(fonte, 10, false));
    // The column is as wide as the widest of 80, the bold 12-point total and the 10-point date and
    // time; a total 95 wide makes it 95.
    const int coluna =
        std::max({COLUNA_MINIMA, total.horizontalAdvance(l.total),
                  pequena.horizontalAdvance(l.data), pequena.horizontalAdvance(l.hora)});
    // Inner spacing: 30 on the left, 5 above and below, 10 on the right.
    const int direita = r.right() - 10;
    // Clamped to the row's left edge, so a very narrow row never pushes the column out of it. With
    // r.right() 489 and a column of 80, direita is 479, esquerda 400 and largura 80.
    const int esquerda = std::max(r.left(), direita - coluna + 1);
    const int largura = direita - esquerda + 1;
    Areas a;
    a.total = QRect(esquerda, r.top() + 5, largura, 16);
    a.data = QRect(esquerda, a.total.bottom() + 1, largura, 14);
    a.hora = QRect(esquerda, a.data.bottom() + 1, largura, 14);

    // The picture, 30 wide and 20 from the lines, while the lines keep some room.
    int x = r.left() + 30;
    const int fim = esquerda - 10;
    // The picture is kept only when x to fim holds it (30), its gap (20) and 60 for text. With
    // r.left() 0 and esquerda 400, x is 30 and fim 390, so 360 ≥ 110.
    if (fim - x >= 30 + 20 + 60) {
        a.figura = QRect(x, r.top() + (r.height() - 30) / 2, 30, 30);
        x += 30 + 20;
    } else {
        // Without the picture the lines start 10 from the left instead of 30.
        x = std::min(x, r.left() + 10);
    }
    // Never negative: a row too narrow for text gets zero-width lines, which paint skips.
    const int w = std::max(0, fim - x);
    const int alto1 = QFontMetrics(Fonte(fonte, 12, false)).height();
    a.linha1 = QRect(x, r.top() + 5, w, alto1);
    a.linha2 = QRect(x, a.linha1.bottom() + 1, w, 14);
    a.linha3 = QRect(x, a.linha2.bottom() + 1, w, 14);
    return a;
}

void VendasListaDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The cast relies on this delegate being used only with a VendasListaModel.
    const auto* modelo = static_cast<const VendasListaModel*>(index.model());
    if (!modelo->Tem(index.row())) return;
    const TLista_Linha* l = &modelo->Linha(index.row());
    p->save();
    const QRect r = option.rect.adjusted(0, 0, -MARGEM_DIREITA, 0);
    const bool selecionada = option.state & QStyle::State_Selected;
    p->fillRect(r, selecionada ? QColor(0xD6, 0xEA, 0xF8) : QColor(Qt::white));
    if (selecionada) p->fillRect(QRect(r.left(), r.top(), 5, r.height()), QColor(0x45, 0xA3, 0xCE));
    p->setPen(QColor(0xE0, 0xE0, 0xE0));
    p->drawLine(r.bottomLeft(), r.bottomRight());

    // The picture of its kind, copied from the tab's hidden label when there is one.
    auto figura = [&](const QRect& onde, int tipo) {
        // Kinds below 0 use slot 3, the courier group; a missing label or an empty pixmap falls
        // back to drawing.
        const QLabel* origem = Figuras[tipo < 0 ? 3 : tipo];
        const QPixmap pm = origem ? origem->pixmap() : QPixmap();
        if (!pm.isNull())
            p->drawPixmap(onde, pm);
        else
            Desenhar_Figura_Venda(p, onde, tipo);
    };

    if (l->tipo == TLista_Tipo::Entregador) {
        // In a courier row the picture is 30 wide and ALTURA_GRUPO − 15 = 25 tall.
        const QRect fig(r.left() + 5, r.top() + 5, 30, r.height() - 15);
        figura(fig, -1);
        QFont f = Fonte(option.font, 14, true);
        p->setFont(f);
        p->setPen(Qt::black);
        const QRect texto(fig.right() + 10, r.top() + 5, r.right() - 10 - fig.right() - 10,
                          r.height() - 15);
        p->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(l->linha1, Qt::ElideRight, texto.width()));
        p->restore();
        return;
    }

    const bool local = l->tipo == TLista_Tipo::Local;
    const QColor principal = local ? QColor(0xFF, 0x00, 0x00) : QColor(Qt::black);
    const QColor secundaria = local ? QColor(0xCD, 0x5C, 0x5C) : QColor(0x80, 0x80, 0x80);
    // Geometria gets option.rect, not r, because it takes off MARGEM_DIREITA itself.
    const Areas a = Geometria(option.rect, option.font, *l);
    if (!a.figura.isEmpty()) figura(a.figura, l->figura);

    auto escrever = [&](const QRect& onde, const QFont& f, const QColor& cor, const QString& t,
                        Qt::Alignment alinhamento) {
        // A zero or negative width draws nothing, rather than text squeezed into no room.
        if (onde.width() <= 0) return;
        p->setFont(f);
        p->setPen(cor);
        p->drawText(onde, alinhamento | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(t, Qt::ElideRight, onde.width()));
    };
    const QFont f12 = Fonte(option.font, 12, false);
    const QFont f10 = Fonte(option.font, 10, false);
    escrever(a.linha1, f12, principal, l->linha1, Qt::AlignLeft);
    escrever(a.linha2, f10, secundaria, l->linha2, Qt::AlignLeft);
    escrever(a.linha3, f10, secundaria, l->linha3, Qt::AlignLeft);
    escrever(a.total, Fonte(option.font, 12, true), principal, l->total, Qt::AlignRight);
    escrever(a.data, f10, secundaria, l->data, Qt::AlignRight);
    escrever(a.hora, f10, secundaria, l->hora, Qt::AlignRight);
    if (!l->falha.isEmpty()) {
        // Why the last upload failed, on a line of its own under the sale, across the row.
        const QRect faixa(a.linha1.left(), option.rect.top() + ALTURA_VENDA - 4,
                          r.right() - 10 - a.linha1.left(), ALTURA_FALHA);
        escrever(faixa, Fonte(option.font, 10, true), QColor(0x9B, 0x1C, 0x1C),
                 QStringLiteral("⚠ ") + l->falha, Qt::AlignLeft);
    }
    p->restore();
}

QSize VendasListaDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const auto* modelo = static_cast<const VendasListaModel*>(index.model());
    const TLista_Linha* l = modelo->Tem(index.row()) ? &modelo->Linha(index.row()) : nullptr;
    // Courier header 40, sale with a failed upload 55 + 18 = 73, any other row 55; paint relies on
    // these heights.
    const int altura = l && l->tipo == TLista_Tipo::Entregador ? ALTURA_GRUPO
                       : l && !l->falha.isEmpty()                ? ALTURA_VENDA + ALTURA_FALHA
                                                                 : ALTURA_VENDA;
    // No width of its own: the list gives every row its whole width, whatever it is now,
    // so a window made narrower never leaves a row's right column out of view.
    return QSize(0, altura);
}
