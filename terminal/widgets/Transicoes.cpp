/*
 * Changes a stacked page with a slide: the stack switches at once, then a self-deleting animation
 * moves the new page from the stack's right edge to its origin. Criar_TabAction wraps that in an
 * action owned by dono.
 */
#include "Transicoes.h"

#include <QAction>
#include <QPropertyAnimation>
#include <QStackedWidget>

namespace {
constexpr int DURACAO_MS = 180;
}

void Deslizar_Aba(QStackedWidget* abas, QWidget* pagina) {
    const bool mudou = abas->currentWidget() != pagina;
    abas->setCurrentWidget(pagina);
    // The page is switched either way; no slide runs when it was already current or the stack is
    // hidden.
    if (!mudou || !abas->isVisible()) return;
    // Owned by the page and deleted when stopped, so each trigger makes its own animation.
    auto* anim = new QPropertyAnimation(pagina, "pos", pagina);
    anim->setDuration(DURACAO_MS);
    anim->setStartValue(QPoint(abas->width(), 0));
    anim->setEndValue(QPoint(0, 0));
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

QAction* Criar_TabAction(const QString& nome, QStackedWidget* abas, QWidget* pagina,
                         QObject* dono) {
    auto* acao = new QAction(dono);
    acao->setObjectName(nome);
    QObject::connect(acao, &QAction::triggered, abas,
                     [abas, pagina] { Deslizar_Aba(abas, pagina); });
    return acao;
}
