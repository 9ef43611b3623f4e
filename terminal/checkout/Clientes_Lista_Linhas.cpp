/*
 * The customer list's model answers the view from its stored rows, and the delegate paints each
 * row from the same row, fetched from the model by row number. The display and accessible text are
 * the first line, and two user roles hand the document and id back to the window. The delegate
 * draws three stacked lines: the name (red without credit), the id and document, and the city set
 * to the right, beside a person icon and a selection bar.
 */
#include "Clientes_Lista_Linhas.h"

#include "widgets/Desenhos.h"

#include <QPainter>

#include <algorithm>

QVariant TClientes_Modelo::data(const QModelIndex& indice, int papel) const {
    const TCliente_Linha* linha = Da(indice);
    // With no row behind the index, every role answers an empty variant.
    if (!linha) return {};
    const TCliente_Linha& l = *linha;
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return Clientes_Lista_Linha1(l);
    // The window reads these two roles back; Selecionar_Linha copies the document into the search
    // box.
    case Papel_CPF:
        return l.cpf_cnpj;
    case Papel_ID:
        return l.id;
    default:
        return {};
    }
}

TClientes_Delegate::TClientes_Delegate(const TClientes_Modelo& modelo, QObject* pai)
    : QStyledItemDelegate(pai), m_modelo(modelo), m_nome(Fonte_Courier(14, true)),
      m_linha(Fonte_Courier(13, false)), m_cidade(Fonte_Courier(14, true)) {}

// The height is the three fonts' line heights plus 8, at least 75, plus the 10 of the gap; the
// width 0 leaves the width to the view. With heights 22, 20 and 22: 64 + 8 = 72, raised to 75, and
// 75 + 10 = 85.
QSize TClientes_Delegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    const int texto = QFontMetrics(m_nome).height() + QFontMetrics(m_linha).height() +
                      QFontMetrics(m_cidade).height();
    return QSize(0, std::max(75, texto + 8) + 10);
}

void TClientes_Delegate::paint(QPainter* p, const QStyleOptionViewItem& opcao,
                               const QModelIndex& indice) const {
    const TCliente_Linha& l = m_modelo.Linha(indice.row());
    // The bottom 10 pixels stay unpainted as the gap between rows, matching the 10 that sizeHint
    // adds.
    const QRect r = opcao.rect.adjusted(0, 0, 0, -10);
    const bool selecionado = opcao.state & QStyle::State_Selected;
    p->save();
    p->fillRect(r, selecionado ? QColor(0xD4, 0xEC, 0xF7) : QColor(Qt::white));
    if (selecionado) p->fillRect(QRect(r.left(), r.top(), 6, r.height()), QColor(0x45, 0xA3, 0xCE));
    p->setPen(QColor(0xE0, 0xE4, 0xE6));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    Desenhar_Pessoa(p, QRectF(r.left() + 14, r.center().y() - 18, 36, 36),
                    QColor(0x45, 0xA3, 0xCE));

    const QFontMetrics fn(m_nome), fl(m_linha), fc(m_cidade);
    const int x = r.left() + 64;
    // Clamped at 0 so a very narrow row gives an empty text rectangle instead of a negative width.
    const int largura = std::max(0, r.right() - 12 - x);
    int y = r.top() + 4;
    p->setFont(m_nome);
    p->setPen(Clientes_Lista_Sem_Credito(l) ? QColor(Qt::red) : QColor(Qt::black));
    p->drawText(QRect(x, y, largura, fn.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fn.elidedText(Clientes_Lista_Linha1(l), Qt::ElideRight, largura));
    y += fn.height();
    p->setFont(m_linha);
    p->setPen(Qt::black);
    p->drawText(QRect(x, y, largura, fl.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fl.elidedText(Clientes_Lista_Linha2(l), Qt::ElideRight, largura));
    y += fl.height();
    p->setFont(m_cidade);
    p->drawText(QRect(x, y, largura, fc.height()), Qt::AlignRight | Qt::AlignVCenter,
                fc.elidedText(l.cidade, Qt::ElideRight, largura));
    p->restore();
}
