/*
 * Builds the frame every modal window uses: a backdrop dialog holding a white panel (Rct_Painel)
 * with a 60 px title bar above a body layout, plus helpers that make captions, buttons, search
 * boxes and row lists parented to that panel. The panel is sized and placed by hand through
 * Area_Painel, not by a layout of the dialog. Each showEvent restarts one reused position
 * animation from an off-window point to that place; resizeEvent retargets a slide that is still
 * running, and done stops it. Search boxes and row lists install the dialog as their event filter.
 */
#include "PainelModal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Area_Painel takes it off each side: an 800x600 window whose panel has no maximum size gets a
// 760x560 panel at (20, 20).
constexpr int Margem = 20; // of backdrop around the panel

} // namespace

PainelModal::PainelModal(const QString& nome, const QString& titulo, QSize tamanho, QWidget* parent)
    : QDialog(parent) {
    setObjectName(nome);
    setWindowTitle(titulo);
    // Keyed on the name so that the panel and its children keep their own backgrounds.
    setStyleSheet(QStringLiteral("#%1 { background: #CFD8DC; }").arg(nome));
    resize(tamanho);

    // No layout of the dialog holds this widget, so showEvent and resizeEvent must set its
    // geometry themselves.
    Rct_Painel = new QWidget(this);
    Rct_Painel->setObjectName(QStringLiteral("Rct_Painel"));
    // Without WA_StyledBackground a plain QWidget does not paint its style-sheet background, so
    // the white and the border would not show.
    Rct_Painel->setAttribute(Qt::WA_StyledBackground);
    Rct_Painel->setStyleSheet(
        QStringLiteral("#Rct_Painel { background: white; border: 1px solid #B0BEC5; }"));
    auto* painel = new QVBoxLayout(Rct_Painel);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->setSpacing(0);

    auto* barra = new QWidget(Rct_Painel);
    barra->setObjectName(QStringLiteral("Rct_Titulo"));
    barra->setAttribute(Qt::WA_StyledBackground);
    barra->setStyleSheet(QStringLiteral("#Rct_Titulo { background: #45A3CE; }"));
    barra->setFixedHeight(60);
    // The title label below gets stretch 1, so it takes the bar's spare width.
    m_titulo = new QHBoxLayout(barra);
    m_titulo->setContentsMargins(20, 0, 20, 0);
    auto* lab = new QLabel(titulo, barra);
    lab->setObjectName(QStringLiteral("Lab_Titulo"));
    lab->setStyleSheet(QStringLiteral("color: white; font-size: 20pt; font-weight: bold;"));
    m_titulo->addWidget(lab, 1);
    painel->addWidget(barra);

    m_corpo = new QVBoxLayout;
    m_corpo->setContentsMargins(20, 16, 20, 16);
    m_corpo->setSpacing(10);
    // Stretch 1 gives the body all the panel's height below the title bar.
    painel->addLayout(m_corpo, 1);

    // A single animation on the panel's "pos", reused at every opening; as a child of the dialog
    // it is deleted with it.
    m_entrada = new QPropertyAnimation(Rct_Painel, "pos", this);
    m_entrada->setDuration(150);
    m_entrada->setEasingCurve(QEasingCurve::OutCubic);
}

QLabel* PainelModal::legenda(const QString& texto) {
    auto* l = new QLabel(texto, Rct_Painel);
    l->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: bold;"));
    return l;
}

QPushButton* PainelModal::botao(const QString& texto, const QString& cor, const QString& nome) {
    auto* b = new QPushButton(texto, Rct_Painel);
    b->setObjectName(nome);
    // A QPushButton inside a QDialog is auto-default unless told otherwise, and Enter would then
    // click it.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus); // the windows answer Enter and Esc themselves
    b->setCursor(Qt::PointingHandCursor);
    // The font is set apart from the sheet so that a window may change it.
    QFont fonte = b->font();
    fonte.setPointSize(16);
    fonte.setBold(true);
    b->setFont(fonte);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                    " border-radius: 6px; }"
                                    "QPushButton:pressed { background: %2; }")
                         .arg(cor, QColor(cor).darker(120).name()));
    return b;
}

QLineEdit* PainelModal::caixa_busca(const QString& nome, const QString& dica, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setPlaceholderText(dica);
    e->setMinimumHeight(52);
    e->setStyleSheet(
        QStringLiteral("QLineEdit { font-size: 18pt; padding: 4px 10px; border: 2px solid #45A3CE;"
                       " border-radius: 6px; }"));
    // The dialog, or a subclass overriding eventFilter, sees this box's events before the box
    // does.
    e->installEventFilter(this);
    return e;
}

QListView* PainelModal::lista_linhas(QAbstractItemModel* modelo, QWidget* pai) {
    auto* l = new QListView(pai);
    // Every list made here carries this same object name, whatever window holds it.
    l->setObjectName(QStringLiteral("Lbx_Cupom"));
    l->setModel(modelo);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformItemSizes(true);
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setStyleSheet(QStringLiteral("QListView { border: 1px solid #CFD8DC; }"));
    l->installEventFilter(this);
    return l;
}

// Only the duration changes at once; the start point is read at the next showEvent.
void PainelModal::Entrada(int duracao, std::function<QPoint(const QRect& alvo)> inicio) {
    m_entrada->setDuration(duracao);
    m_inicio = std::move(inicio);
}

QRect PainelModal::Area_Painel() const {
    // When no maximum size was set this is Qt's default huge size, so the margins alone decide the
    // panel's size.
    const QSize maximo = Rct_Painel->maximumSize();
    const int largura = std::min(maximo.width(), width() - 2 * Margem);
    const int altura = std::min(maximo.height(), height() - 2 * Margem);
    return QRect((width() - largura) / 2, (height() - altura) / 2, largura, altura);
}

void PainelModal::showEvent(QShowEvent* event) {
    // Taken before QDialog::showEvent and Area_Painel, so the panel is measured against the
    // covering size.
    if (m_cobre_pai && parentWidget()) setGeometry(parentWidget()->window()->geometry());
    QDialog::showEvent(event);

    const QRect alvo = Area_Painel();
    Rct_Painel->setGeometry(alvo);
    // Stopped first, so an opening during a slide restarts from the new start point.
    m_entrada->stop();
    // By default the panel starts just past the right edge (x = width()) or wholly off the left (x
    // = -panel width) at its final y; a 760 px panel at x 20 starts at -760.
    m_entrada->setStartValue(m_inicio ? m_inicio(alvo)
                                      : QPoint(m_pela_direita ? width() : -alvo.width(), alvo.y()));
    m_entrada->setEndValue(alvo.topLeft());
    m_entrada->start();
}

void PainelModal::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QRect alvo = Area_Painel();
    // While sliding, only the size changes here and the animation keeps moving the position;
    // setting the geometry would make the panel jump.
    if (m_entrada->state() == QAbstractAnimation::Running) {
        // The slide ends where the panel now belongs.
        m_entrada->setEndValue(alvo.topLeft());
        Rct_Painel->resize(alvo.size());
    } else {
        Rct_Painel->setGeometry(alvo);
    }
}

void PainelModal::done(int resultado) {
    m_entrada->stop(); // a closed window leaves no slide running
    QDialog::done(resultado);
}
