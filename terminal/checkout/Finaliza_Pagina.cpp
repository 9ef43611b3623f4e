/*
 * Base of the checkout pages plus the builders they share. The constructor gives each page
 * Finaliza_Estilo and a vertical layout that starts with the title and a wrapping line under it.
 * Subclasses append forms through Formulario and lists through Finaliza_Tabela, then list their
 * fields with Registrar. Mostrar and Mostrada expect the page's parent to be a QStackedWidget.
 * Outside one, Mostrar still runs Ao_Mostrar and Mostrada is false.
 */
#include "Finaliza_Pagina.h"

#include "widgets/Desenhos.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

const char* const Finaliza_Estilo =
    "QLabel { color: #37474F; font-size: 13pt; }"
    "QLineEdit { font-size: 14pt; color: black; background: white; border: 2px solid #90A4AE;"
    " border-radius: 4px; padding: 2px 6px; min-height: 30px; }"
    "QLineEdit:focus { border-color: #136489; background: #FFF8E1; }"
    // Lists and spin boxes keep the style's own frame and arrows, which a styled border
    // would drop; the style marks their focus.
    "QComboBox, QSpinBox, QDateEdit { font-size: 14pt; min-height: 32px; }"
    // Greyed-out text on white reads at 2:1; the computed amounts must read at a glance.
    "QLineEdit:disabled { color: #37474F; background: #ECEFF1; }"
    "QComboBox:disabled, QSpinBox:disabled, QDateEdit:disabled { color: #37474F; }"
    "QTableWidget { background: white; border: 2px solid #90A4AE; border-radius: 4px; }"
    "QTableWidget:focus { border-color: #136489; }"
    "QTableWidget::item { color: black; }"
    "QTableWidget::item:selected { background: #136489; color: white; }";

TFinaliza_Pagina::TFinaliza_Pagina(const QString& nome, const QString& titulo, const QString& linha,
                                   QWidget* parent, const QString& nome_titulo,
                                   const QString& nome_linha)
    : QWidget(parent) {
    setObjectName(nome);
    // Set on the page, so Qt applies it to every caption and field inside; Lab_Titulo then
    // overrides its own look.
    setStyleSheet(QString::fromLatin1(Finaliza_Estilo));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 0, 4, 0);
    m_layout->setSpacing(6);
    Lab_Titulo = Finaliza_Rotulo(titulo, this, nome_titulo);
    Lab_Titulo->setStyleSheet(
        QStringLiteral("color: #263238; font-size: 18pt; font-weight: bold;"));
    Lab_Linha = Finaliza_Rotulo(linha, this, nome_linha);
    Lab_Linha->setWordWrap(true);
    m_layout->addWidget(Lab_Titulo);
    m_layout->addWidget(Lab_Linha);
}

// By default Enter in no field finalises the sale.
bool TFinaliza_Pagina::Enter_Finaliza(QWidget*) const {
    return false;
}

// By default the page handles no key.
bool TFinaliza_Pagina::Tecla(QWidget*, int) {
    return false;
}

void TFinaliza_Pagina::Mostrar() {
    // The switch comes first, so Ao_Mostrar runs while the page is already current.
    if (auto* paginas = qobject_cast<QStackedWidget*>(parentWidget()))
        paginas->setCurrentWidget(this);
    Ao_Mostrar();
}

bool TFinaliza_Pagina::Mostrada() const {
    auto* paginas = qobject_cast<QStackedWidget*>(parentWidget());
    return paginas && paginas->currentWidget() == this;
}

QFormLayout* TFinaliza_Pagina::Formulario() {
    // Each call appends a new form below whatever the layout already holds; addLayout gives the
    // page layout ownership of it.
    auto* f = new QFormLayout;
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setHorizontalSpacing(10);
    f->setVerticalSpacing(6);
    m_layout->addLayout(f);
    return f;
}

void TFinaliza_Pagina::Registrar(std::initializer_list<QWidget*> campos) {
    // Calls may repeat: the chain goes on from the last field registered before, so tab order
    // follows the order of calls. A field registered twice is listed twice.
    QWidget* anterior = m_campos.isEmpty() ? nullptr : m_campos.last();
    for (QWidget* c : campos) {
        if (anterior) setTabOrder(anterior, c);
        m_campos << c;
        anterior = c;
    }
}

QLineEdit* Finaliza_Campo(const QString& nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

QLabel* Finaliza_Rotulo(const QString& texto, QWidget* pai, const QString& nome) {
    auto* l = new QLabel(texto, pai);
    // An empty name leaves the object name unset.
    if (!nome.isEmpty()) l->setObjectName(nome);
    return l;
}

QTableWidget* Finaliza_Tabela(const QString& nome, QWidget* pai,
                              std::initializer_list<int> larguras, int altura, int pontos,
                              bool negrito) {
    // One column per width given, no rows until the page inserts them.
    auto* t = new QTableWidget(0, int(larguras.size()), pai);
    t->setObjectName(nome);
    t->setFont(Fonte_Courier(pontos, negrito));
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    // Rows keep exactly `altura` pixels.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(altura);
    t->setShowGrid(false);
    t->setWordWrap(false);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setTabKeyNavigation(false); // Tab leaves the list, as in every other field
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int i = 0;
    // Example {213, 133, 0}: columns 0 and 1 get fixed widths and column 2 stretches. Several
    // zeros would share the remaining width.
    for (int largura : larguras) {
        if (largura > 0)
            t->setColumnWidth(i, largura);
        else
            t->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Stretch);
        ++i;
    }
    return t;
}
