/*
 * A side tab that starts collapsed, with its labels hidden. Entering it opens it: its title shows,
 * its message shows only when it has one, and it moves 140 px left. Leaving moves it 140 px right
 * and hides the labels again. A release anywhere on it calls onClick, if one is set.
 */
#include "AbaLateral.h"

#include <QLabel>
#include <QVBoxLayout>

AbaLateral::AbaLateral(const QString& name, const QString& titulo, const QString& mensagem,
                       QWidget* parent)
    : QWidget(parent), m_mensagem(mensagem) {
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground);
    // BDF0F1F1, as the synchronisation panel.
    setStyleSheet(QStringLiteral("#%1 { background: rgba(240, 241, 241, 189); "
                                 "border-top-left-radius: 8px; border-bottom-left-radius: 8px; }")
                      .arg(name));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 8);
    m_titulo = new QLabel(titulo, this);
    m_titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    m_texto = new QLabel(mensagem, this);
    m_texto->setWordWrap(true);
    layout->addWidget(m_titulo);
    layout->addWidget(m_texto);
    layout->addStretch();
    // Starts collapsed. The constructor sets no position; the parent places the tab.
    recolher();
}

void AbaLateral::enterEvent(QEnterEvent*) {
    m_aberta = true;
    m_titulo->show();
    m_texto->setVisible(!m_mensagem.isEmpty());
    // m_aberta is set before the slide, so the new geometry uses the open size: 190 px wide, and
    // altura() gives 130 px with a message or 40 px without one.
    deslizar(-140);
}

void AbaLateral::leaveEvent(QEvent*) {
    deslizar(140);
    recolher();
}

void AbaLateral::mouseReleaseEvent(QMouseEvent*) {
    if (onClick) onClick();
}

void AbaLateral::recolher() {
    m_aberta = false;
    m_titulo->hide();
    m_texto->hide();
}

void AbaLateral::deslizar(int dx) {
    // The width follows the open flag and the height comes from altura(). For example, a tab at x
    // 600 that opens lands at x 460, 190 px wide.
    const int largura = m_aberta ? 190 : 50;
    setGeometry(x() + dx, y(), largura, altura());
}
