#pragma once

#include "checkout/Clientes_Core.h"
#include "widgets/Lista_Modelo.h"

#include <QFont>
#include <QStyledItemDelegate>

// The customer list's rows: each customer found, with its document and id for the window
// to read back.
class TClientes_Modelo : public TLista_Modelo<TCliente_Linha> {
public:
    enum Papel { Papel_CPF = Qt::UserRole, Papel_ID };

    using TLista_Modelo::TLista_Modelo;

    QVariant data(const QModelIndex& indice, int papel) const override;
};

// A row 75 high with a margin of 10: the icon, the name, the id and document, the city.
class TClientes_Delegate : public QStyledItemDelegate {
public:
    TClientes_Delegate(const TClientes_Modelo& modelo, QObject* pai);

    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao,
               const QModelIndex& indice) const override;

private:
    const TClientes_Modelo& m_modelo;
    QFont m_nome, m_linha, m_cidade;
};
