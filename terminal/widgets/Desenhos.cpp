/*
 * Painting helpers that draw into a QPainter or a pixmap. The cart and the person are laid out in
 * fractions of a rectangle, so they scale to any size. The helpers save and restore the painter,
 * leaving the caller's pen, brush and hints as they were. The icons render fixed-size pixmaps on a
 * transparent background.
 */
#include "Desenhos.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QFont Fonte_Courier(int pontos, bool negrito) {
    QFont f(QStringLiteral("Courier New"));
    // The Monospace style hint keeps any fallback font fixed-width if Courier New is missing.
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

void Desenhar_Carrinho(QPainter* p, const QRectF& r, const QColor& cor) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const qreal w = r.width(), h = r.height();
    // Maps fractions of the rectangle to points. For example, in a 64×64 rectangle at the origin,
    // pt(0.5, 0.25) gives (32, 16).
    auto pt = [&](qreal x, qreal y) { return QPointF(r.left() + x * w, r.top() + y * h); };
    p->setPen(QPen(cor, w / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QColor claro = cor;
    // A translucent version of the colour fills the basket.
    claro.setAlpha(70);
    p->setBrush(claro);
    // The path runs along the handle, then around the basket, and closes at the basket's top-left
    // corner (0.22, 0.28).
    QPainterPath cesta;
    cesta.moveTo(pt(0.02, 0.12));
    cesta.lineTo(pt(0.18, 0.12));
    cesta.lineTo(pt(0.22, 0.28));
    cesta.lineTo(pt(0.96, 0.28));
    cesta.lineTo(pt(0.86, 0.64));
    cesta.lineTo(pt(0.32, 0.64));
    cesta.lineTo(pt(0.22, 0.28));
    p->drawPath(cesta);
    p->setBrush(cor);
    p->setPen(Qt::NoPen);
    // Wheels have a radius of 0.08 of the width.
    p->drawEllipse(pt(0.38, 0.84), w * 0.08, w * 0.08);
    p->drawEllipse(pt(0.80, 0.84), w * 0.08, w * 0.08);
    p->restore();
}

void Desenhar_Pessoa(QPainter* p, const QRectF& r, const QColor& cor) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(cor);
    const qreal w = r.width();
    // Only the width sets the sizes, so the figure assumes a roughly square rectangle.
    p->drawEllipse(QPointF(r.center().x(), r.top() + w * 0.28), w * 0.22, w * 0.22);
    // Angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half-disc that forms
    // the shoulders.
    p->drawPie(QRectF(r.left() + w * 0.1, r.top() + w * 0.55, w * 0.8, w * 0.8), 0, 180 * 16);
    p->restore();
}

QIcon Icone_Lupa(const QColor& cor) {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cor, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(20, 20), 12, 12);
    p.drawLine(QPointF(29, 29), QPointF(42, 42));
    return QIcon(pm);
}

QIcon Icone_Pessoa(const QColor& cor) {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    Desenhar_Pessoa(&p, QRectF(0, 0, 64, 64), cor);
    return QIcon(pm);
}

QIcon Icone_Impressora() {
    QPixmap pm(52, 52);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cor(0x2C, 0x3E, 0x50);
    p.setPen(QPen(cor, 3));
    p.setBrush(Qt::white);
    // The printer is drawn top to bottom: the sheet behind, the body, then the printed sheet with
    // two text lines.
    p.drawRect(QRectF(15, 6, 22, 14));
    p.setBrush(cor);
    p.drawRoundedRect(QRectF(6, 18, 40, 20), 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(15, 30, 22, 16));
    p.setPen(QPen(cor, 2));
    p.drawLine(QPointF(19, 36), QPointF(33, 36));
    p.drawLine(QPointF(19, 41), QPointF(30, 41));
    return QIcon(pm);
}
