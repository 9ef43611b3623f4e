#pragma once

#include "cloud/Vendas_Lista_Core.h"
#include "widgets/Lista_Modelo.h"

#include <QStyledItemDelegate>

#include <array>

class QLabel;

// The day's sales as a model: rows are painted by VendasListaDelegate, so a busy day
// costs no more than a quiet one.
class VendasListaModel : public TLista_Modelo<TLista_Linha> {
public:
    using TLista_Modelo::TLista_Modelo;
    QVariant data(const QModelIndex& index, int role) const override;
};

// A sale row: the status picture, the customer, reference and seller lines, and the
// total, date and time on the right; red for a sale not yet sent, with a line below when
// its last upload failed. A courier header: the group picture and "<id> - <NAME>" in bold.
// The pictures are copied from the hidden labels the tab holds (Img_BtLoad0, 1, 2 and
// Img_Entrg_Grupo).
class VendasListaDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a sale row's parts lie. The right column is as wide as its widest text needs
    // (80 at least) and keeps its place at the right edge at any width; the picture and
    // the three lines take what is left, the lines cut with "…", and the picture goes
    // first when even that is too little.
    struct Areas {
        QRect figura; // empty when there is no room for it
        QRect linha1, linha2, linha3;
        QRect total, data, hora;
    };
    static Areas Geometria(const QRect& linha, const QFont& fonte, const TLista_Linha& l);
    // The fonts of a sale row: the customer and total at 12 points (the total bold),
    // the others at 10.
    static QFont Fonte(const QFont& base, int pontos, bool negrito);

    // Where a row's picture lies: a click there on an unsent sale uploads it.
    static QRect Area_Figura(const QRect& linha);

    // The labels whose pictures the rows copy: kinds 0, 1 and 2, then the courier group.
    std::array<const QLabel*, 4> Figuras{};

    static constexpr int ALTURA_VENDA = 55;
    static constexpr int ALTURA_FALHA = 18; // the line of a failed upload, below
    static constexpr int ALTURA_GRUPO = 40;
    static constexpr int MARGEM_DIREITA = 10; // outside the row
    static constexpr int COLUNA_MINIMA = 80;
};

// The row's status picture (kind 0 not sent, 1 sent, 2 sent and billed, -1 the courier
// group) drawn into r; and as a picture of `lado` pixels, for the tab's hidden labels.
void Desenhar_Figura_Venda(QPainter* p, const QRectF& r, int figura);
QPixmap Figura_Venda(int figura, int lado);
