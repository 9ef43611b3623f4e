/*
 * Builds the help panel of the sale screen. The sale keys fill a column on the left; on the right,
 * a painted video tile sits above the cash-session keys; at the bottom, a note on unsent sales
 * sits beside the OK button. Both key lists come from the static Atalhos and Atalhos_Caixa and are
 * laid out by the same grid helper, with wider tiles for the Alt keys. The panel closes through
 * accept, reached from OK, Enter or Return, while other keys go to PainelModal.
 */
#include "Ajuda_Unit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A play button on a screen, for the video tile.
QPixmap figuraVideo() {
    // Drawn in a 72-pixel square on a transparent fill: a white rounded screen, a neck and a base
    // under it, and a play triangle in the same blue as the key tiles.
    QPixmap pm(72, 72);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 10, 64, 46), 8, 8);
    p.drawRect(QRectF(30, 56, 12, 6));
    p.drawRoundedRect(QRectF(20, 62, 32, 5), 2, 2);
    p.setBrush(QColor(0x45, 0xA3, 0xCE));
    const QPointF play[3] = {QPointF(29, 22), QPointF(29, 44), QPointF(48, 33)};
    p.drawPolygon(play, 3);
    return pm;
}

// A grid of keys, each in its blue tile with its caption beside it.
QGridLayout* gradeTeclas(QWidget* pai, const QList<QPair<QString, QString>>& atalhos,
                         int larguraTecla, int espaco, const char* tamanhoTecla) {
    // Each pair becomes one row, with the key in a fixed-size tile at column 0 and its caption at
    // column 1. Object names take the key text, so the F1 row gives "Lab_Tecla_F1" and
    // "Lab_Legenda_F1".
    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(espaco);
    grade->setVerticalSpacing(8);
    int linha = 0;
    for (const auto& [tecla, legenda] : atalhos) {
        auto* t = new QLabel(tecla, pai);
        t->setObjectName(QStringLiteral("Lab_Tecla_") + tecla);
        t->setAlignment(Qt::AlignCenter);
        t->setFixedSize(larguraTecla, 36);
        t->setStyleSheet(QStringLiteral("background: #45A3CE; color: white; border-radius: 6px;"
                                        " font-size: %1; font-weight: bold;")
                             .arg(QLatin1String(tamanhoTecla)));
        auto* l = new QLabel(legenda, pai);
        l->setObjectName(QStringLiteral("Lab_Legenda_") + tecla);
        l->setStyleSheet(QStringLiteral("color: #263238; font-size: 15pt;"));
        l->setMinimumHeight(36);
        grade->addWidget(t, linha, 0);
        grade->addWidget(l, linha, 1);
        ++linha;
    }
    // The stretch on the row after the last one keeps the rows packed at the top when the column
    // is taller than the list.
    grade->setRowStretch(linha, 1);
    return grade;
}

} // namespace

// Eleven entries, shown by the grid in this order.
QList<QPair<QString, QString>> TAjuda::Atalhos() {
    return {
        {QStringLiteral("F1"), QStringLiteral("Tela de Ajuda")},
        {QStringLiteral("F2"), QStringLiteral("Abre Venda")},
        {QStringLiteral("F3"), QStringLiteral("Finaliza Venda / Confirmar")},
        {QStringLiteral("F4"), QStringLiteral("Cancelar Itens da Venda")},
        {QStringLiteral("F5"), QStringLiteral("Atualizar Informações")},
        {QStringLiteral("F6"), QStringLiteral("Cancelar Venda")},
        {QStringLiteral("F7"), QStringLiteral("Calculadora do Windows")},
        {QStringLiteral("F8"), QStringLiteral("Desconto Geral da Venda")},
        {QStringLiteral("F10"), QStringLiteral("Configuração do Aplicativo")},
        {QStringLiteral("F11"), QStringLiteral("Consulta Produtos")},
        {QStringLiteral("F12"), QStringLiteral("Lista de Vendas")},
    };
}

QList<QPair<QString, QString>> TAjuda::Atalhos_Caixa() {
    return {
        {QStringLiteral("Alt+A"), QStringLiteral("Abertura")},
        {QStringLiteral("Alt+S"), QStringLiteral("Sangria")},
        {QStringLiteral("Alt+U"), QStringLiteral("Suprimento")},
        {QStringLiteral("Alt+F"), QStringLiteral("Fechamento")},
    };
}

TAjuda::TAjuda(QWidget* parent)
    : PainelModal(QStringLiteral("Ajuda"), QStringLiteral("Instruções e Vídeos"), QSize(900, 640),
                  parent) {
    Corpo()->setContentsMargins(24, 20, 24, 16);
    Corpo()->setSpacing(12);
    // Only the sale-key grid gets stretch in this row; the side column keeps the width of its
    // items, such as the 220-pixel video tile.
    auto* colunas = new QHBoxLayout;
    colunas->setSpacing(28);
    Corpo()->addLayout(colunas, 1);

    // Sale keys use 64-pixel tiles, 14 pixels between tile and caption, and 15pt key text.
    auto* grade = gradeTeclas(Rct_Painel, Atalhos(), 64, 14, "15pt");
    colunas->addLayout(grade, 1);

    auto* video = new QWidget(Rct_Painel);
    video->setObjectName(QStringLiteral("Rct_VideoAula"));
    // Without WA_StyledBackground a plain QWidget would not paint the background its style sheet
    // sets.
    video->setAttribute(Qt::WA_StyledBackground);
    video->setFixedSize(220, 200);
    video->setStyleSheet(
        QStringLiteral("#Rct_VideoAula { background: #45A3CE; border-radius: 10px; }"));
    auto* videoLayout = new QVBoxLayout(video);
    auto* figura = new QLabel(video);
    figura->setPixmap(figuraVideo());
    figura->setAlignment(Qt::AlignCenter);
    videoLayout->addWidget(figura, 1);
    auto* videoTexto = new QLabel(QStringLiteral("Vídeos Aula"), video);
    videoTexto->setObjectName(QStringLiteral("Lab_VideoAula"));
    videoTexto->setAlignment(Qt::AlignCenter);
    videoTexto->setStyleSheet(
        QStringLiteral("color: white; font-size: 17pt; font-weight: bold; background: none;"));
    videoLayout->addWidget(videoTexto);
    // What goes on without a key: the unsent sales and the switch that stops it.
    auto* fila = new QLabel(
        QStringLiteral("Lista de Vendas (F12): F8 envia a venda em vermelho. As vendas não "
                       "enviadas também sobem sozinhas após o login e depois de cada falha "
                       "(F10: \u201CReenviar sozinho as vendas não enviadas\u201D)."),
        Rct_Painel);
    fila->setObjectName(QStringLiteral("Lab_Ajuda_Fila"));
    fila->setWordWrap(true);
    fila->setStyleSheet(QStringLiteral("color: #263238; font-size: 11pt;"));

    auto* lado = new QVBoxLayout;
    lado->addWidget(video);
    lado->addSpacing(16);
    // The cash session's keys, under the video tile.
    auto* caixa = new QLabel(QStringLiteral("Caixa"), Rct_Painel);
    caixa->setObjectName(QStringLiteral("Lab_Caixa_Titulo"));
    caixa->setStyleSheet(QStringLiteral("color: #263238; font-size: 15pt; font-weight: bold;"));
    lado->addWidget(caixa);
    // Alt keys are longer text than F keys, so they get 76-pixel tiles and 14pt text.
    auto* gradeCaixa = gradeTeclas(Rct_Painel, Atalhos_Caixa(), 76, 10, "14pt");
    lado->addLayout(gradeCaixa);
    lado->addStretch(1);
    colunas->addLayout(lado);

    // The note on the unsent sales runs the panel's width beside OK, under both columns.
    auto* rodape = new QHBoxLayout;
    rodape->setSpacing(24);
    // The note takes the spare width of the footer, leaving OK at its minimum size.
    rodape->addWidget(fila, 1);
    Btn_OK = botao(QStringLiteral("OK"), QStringLiteral("#2E9E4F"), QStringLiteral("Btn_OK"));
    Btn_OK->setMinimumSize(160, 52);
    rodape->addWidget(Btn_OK);
    Corpo()->addLayout(rodape);

    connect(Btn_OK, &QPushButton::clicked, this, &TAjuda::accept);
}

void TAjuda::showEvent(QShowEvent* event) {
    PainelModal::showEvent(event);
    setFocus(); // Enter and Esc close from anywhere
}

void TAjuda::keyPressEvent(QKeyEvent* event) {
    // Enter on the keypad and Return on the main keyboard both close the panel like OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    PainelModal::keyPressEvent(event); // Esc
}
