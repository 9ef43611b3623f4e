#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

// A side tab at the window's right edge: slides 140 to the left under the mouse, showing
// its title (and its message, when it has one); a click runs onClick.
class AbaLateral : public QWidget {
public:
    AbaLateral(const QString& name, const QString& titulo, const QString& mensagem, QWidget* parent);
    std::function<void()> onClick;
    int altura() const { return m_aberta && !m_mensagem.isEmpty() ? 130 : 40; }

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void recolher();
    void deslizar(int dx);
    QLabel* m_titulo;
    QLabel* m_texto;
    QString m_mensagem;
    bool m_aberta = false;
};
