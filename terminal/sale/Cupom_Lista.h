#pragma once

#include "sale/Produto_Core.h"
#include "widgets/Lista_Modelo.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>

// The sale's item list as a model: rows are painted by CupomDelegate, so a list of a
// thousand items costs no more than one of ten.
class CupomModel : public TLista_Modelo<TItemCupom> {
public:
    enum Roles { ItemIdRole = Qt::UserRole + 1, AcimaEstoqueRole, Linha2Role, ValorRole };

    using TLista_Modelo::TLista_Modelo;

    void Definir(QList<TItemCupom> itens, const QString& mascara);
    void Acrescentar(TItemCupom item, const QString& mascara);
    void Limpar();

    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString m_mascara;
};

// One item row: the cart (or alert) icon, the name in bold Courier New, the barcode,
// quantity, price and discount line (red above stock), and the line total on the right.
class CupomDelegate : public QStyledItemDelegate {
public:
    explicit CupomDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int ALTURA = 58;

private:
    const QPixmap& Icone(bool alerta, qreal escala) const;

    QFont m_negrito; // the name and the line total
    QFont m_linha;   // barcode, quantity, price and discount
    QFontMetrics m_metricaNegrito;
    mutable QPixmap m_icones[2]; // the cart, the alert
};

// The sale's item list: one column of rows of one height. A table places its rows by
// their heights alone, where a list view lays out every row again at each row entered
// (on a sale of a thousand items, more than the rest of the scan's work on the list).
// A row entered still has the table paint all its rows anew, so the scroll to that row
// does not first move the rows' old pixels up: work thrown away.
class CupomView : public QTableView {
public:
    explicit CupomView(QWidget* parent = nullptr);
    void doItemsLayout() override;

    // The last row made current and selected, and scrolled into view.
    void Selecionar_Ultima();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;

private:
    bool m_pintarTudo = false; // the whole list is to be painted
    // The viewport's size and the rows at the table's last own update of the geometries.
    QSize m_tamanho;
    int m_linhas = -1;
};
