/*
 * Round title-bar buttons and corner badges, painted by hand. The fill colour goes through
 * setFillColor, which repaints. Hover, the tag and the blink animation all write the fill that
 * way. While blinking, the animation is the only writer: the hover handlers step aside. When
 * blinking stops, or when the tag changes, the resting colour comes back. A Badge is a child of
 * its button, hidden at first and drawn as a red disc.
 */
#include "CircleButton.h"

#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

CircleButton::CircleButton(const QString& glyph, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(40, 40);
}

void CircleButton::setTag(int tag) {
    m_tag = tag;
    // Changing the tag repaints with the resting colour: orange for tag 1, the default blue
    // otherwise.
    setFillColor(restColor());
}

void CircleButton::setFillColor(const QColor& c) {
    m_fill = c;
    update();
}

// Created on first use only. With a loop count of -1 it repeats until stopped, going white, then
// red at the midpoint, then white again.
QVariantAnimation* CircleButton::colorAnimation() {
    if (!m_blink) {
        m_blink = new QVariantAnimation(this);
        m_blink->setStartValue(QColor(Qt::white));
        m_blink->setKeyValueAt(0.5, QColor(Qt::red));
        m_blink->setEndValue(QColor(Qt::white));
        m_blink->setDuration(1500);
        m_blink->setLoopCount(-1);
        connect(m_blink, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            if (isBlinking()) setFillColor(v.value<QColor>());
        });
    }
    return m_blink;
}

void CircleButton::setBlinking(bool on) {
    // Returning when nothing changes also means a stop request never touches m_blink before
    // colorAnimation() has created it.
    if (on == isBlinking()) return;
    if (on) {
        colorAnimation()->start();
    } else {
        m_blink->stop();
        setFillColor(restColor());
    }
}

bool CircleButton::isBlinking() const {
    return m_blink && m_blink->state() == QAbstractAnimation::Running;
}

void CircleButton::enterEvent(QEnterEvent*) {
    // Skipped while blinking, so the hover colour does not fight the animation.
    if (!isBlinking()) setFillColor(m_border);
}

void CircleButton::leaveEvent(QEvent*) {
    if (!isBlinking()) setFillColor(restColor());
}

void CircleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2 px inset keeps the 2 px border inside the 40×40 widget.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(m_border, 2));
    p.setBrush(m_fill);
    p.drawEllipse(r);

    QFont f = font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    // The glyph is blue on a white fill and white on any other fill.
    p.setPen(m_fill == QColor(Qt::white) ? corPadrao() : QColor(Qt::white));
    p.drawText(r, Qt::AlignCenter, m_glyph);
}

Badge::Badge(const QString& name, const QString& labelName, QWidget* button) : QWidget(button) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The badge is 18×18 in the button's top-right corner. The position uses the button's width at
    // construction.
    setGeometry(button->width() - 18, 0, 18, 18);
    m_label = new QLabel(this);
    m_label->setObjectName(labelName);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(rect());
    m_label->setStyleSheet(QStringLiteral("color: white; font-size: 11px; font-weight: bold;"));
    hide();
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE5, 0x39, 0x35));
    // The half-pixel inset keeps the antialiased edge inside the widget.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
