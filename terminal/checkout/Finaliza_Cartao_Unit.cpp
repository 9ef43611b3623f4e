/*
 * Builds and runs the card payment page of the checkout. The constructor lays out the entry form
 * and the payment table. The instalment limit follows the chosen form through Cartao_Parcelas_Max.
 * Each add sends a TCartao_Entrada to Cartao_Adicionar against DSet_Cartao, and the table is
 * rebuilt from the data set afterwards. Cartao_List is the only place Total_Cartao is refreshed,
 * so Pg_Cartao_Prepara and Ao_Mostrar compute the remaining amount from its value at the last
 * rebuild. Enter on the add button and Delete on the table are handled in Tecla.
 */
#include "Finaliza_Cartao_Unit.h"

#include "checkout/Finaliza_Pagamentos_Unit.h"
#include "checkout/Finalizacao_Core.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A waste bin, for the delete icon of each card payment.
QIcon Icone_Lixeira() {
    // Draws a 24×24 icon: a lid line, a handle above it, a rounded body and two vertical slats.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cor(0xC6, 0x28, 0x28);
    p.setPen(QPen(cor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(4, 6), QPointF(20, 6));
    p.drawLine(QPointF(9, 6), QPointF(10, 3));
    p.drawLine(QPointF(10, 3), QPointF(14, 3));
    p.drawLine(QPointF(14, 3), QPointF(15, 6));
    p.drawRoundedRect(QRectF(6, 8, 12, 13), 2, 2);
    p.drawLine(QPointF(10, 11), QPointF(10, 18));
    p.drawLine(QPointF(14, 11), QPointF(14, 18));
    return QIcon(pm);
}

// Every cell is centred vertically, and the caller chooses the horizontal alignment.
QTableWidgetItem* celula(const QString& texto, Qt::Alignment alinhamento) {
    auto* i = new QTableWidgetItem(texto);
    i->setTextAlignment(alinhamento | Qt::AlignVCenter);
    return i;
}

} // namespace

TFinaliza_Cartao::TFinaliza_Cartao(TDSet_Cartao& cartoes, const TFinaliza_Pagamentos& pagamentos,
                                   QWidget* parent)
    : TFinaliza_Pagina(QStringLiteral("TbCtrl_Pag_Cartao"), QStringLiteral("Cartão de Crédito"),
                       QStringLiteral("Preencha corretamente os dados necessários."), parent),
      DSet_Cartao(cartoes), m_pagamentos(pagamentos) {
    QFormLayout* f = Formulario();
    Cbx_Cart_Forma = new QComboBox(this);
    Cbx_Cart_Forma->setObjectName(QStringLiteral("Cbx_Cart_Forma"));
    Cbx_Cart_Forma->addItems({QStringLiteral("Crédito"), QStringLiteral("Débito")});
    Spn_Cart_Parcelas = new QSpinBox(this);
    Spn_Cart_Parcelas->setObjectName(QStringLiteral("Spn_Cart_Parcelas"));
    // The initial maximum comes from the form selected first. The connection below keeps the
    // maximum in step, and QSpinBox clamps a larger value down when the maximum falls.
    Spn_Cart_Parcelas->setRange(1, Cartao_Parcelas_Max(Cbx_Cart_Forma->currentText()));
    connect(Cbx_Cart_Forma, &QComboBox::currentTextChanged, this, [this](const QString& forma) {
        Spn_Cart_Parcelas->setMaximum(Cartao_Parcelas_Max(forma));
    });
    Edt_Cart_Valor = Finaliza_Campo(QStringLiteral("Edt_Cart_Valor"), this);
    Edt_Cart_Valor->setAlignment(Qt::AlignCenter);
    Bt_Cart_Adicionar = new QPushButton(QStringLiteral("Adicionar"), this);
    Bt_Cart_Adicionar->setObjectName(QStringLiteral("Bt_Cart_Adicionar"));
    // Not an auto-default button, so Enter elsewhere on the page does not add a payment. Enter on
    // the button itself is handled in Tecla.
    Bt_Cart_Adicionar->setAutoDefault(false);
    Bt_Cart_Adicionar->setStyleSheet(QStringLiteral(
        "QPushButton { background: #1B759E; color: white; font-size: 13pt; font-weight: bold;"
        " border: 2px solid #1B759E; border-radius: 4px; padding: 4px 16px; }"
        "QPushButton:focus { border-color: #FFA000; background: #136489; }"
        "QPushButton:hover { background: #136489; }"));
    connect(Bt_Cart_Adicionar, &QPushButton::clicked, this, [this] { Bt_Cart_AdicionarClick(); });
    Edt_Cart_Prorietario = Finaliza_Campo(QStringLiteral("Edt_Cart_Prorietario"), this);
    Cbx_Cart_Operad = new QComboBox(this);
    Cbx_Cart_Operad->setObjectName(QStringLiteral("Cbx_Cart_Operad"));
    f->addRow(QStringLiteral("Forma:"), Cbx_Cart_Forma);
    f->addRow(QStringLiteral("Parcelas:"), Spn_Cart_Parcelas);
    f->addRow(QStringLiteral("Valor: [R$]"), Edt_Cart_Valor);
    f->addRow(QString(), Bt_Cart_Adicionar);
    f->addRow(QStringLiteral("Nome do Proprietário:"), Edt_Cart_Prorietario);
    f->addRow(QStringLiteral("Operadora:"), Cbx_Cart_Operad);
    // Operator 120, form 50, instalments 50, amount 100 and the icon 36 wide in the screen
    // units of the original, in pixels here for type of the same points.
    Lbx_Cartao =
        Finaliza_Tabela(QStringLiteral("Lbx_Cartao"), this, {160, 67, 67, 133, 48}, 30, 13, true);
    Layout()->addWidget(Lbx_Cartao, 1);
    // These fields are handed to the page base in the order they appear on screen.
    Registrar({Cbx_Cart_Forma, Spn_Cart_Parcelas, Edt_Cart_Valor, Bt_Cart_Adicionar,
               Edt_Cart_Prorietario, Cbx_Cart_Operad, Lbx_Cartao});
}

QWidget* TFinaliza_Cartao::Primeiro_Campo() const {
    return Cbx_Cart_Forma;
}

void TFinaliza_Cartao::Operadoras_Preencher(const QStringList& operadoras) {
    Cbx_Cart_Operad->clear();
    Cbx_Cart_Operad->addItems(operadoras);
}

void TFinaliza_Cartao::Cartao_List() {
    // The selected row is remembered so it can be restored after the table is emptied and
    // refilled.
    const qint32 atual = Lbx_Cartao->currentRow();
    Lbx_Cartao->setRowCount(0);
    for (const TCartao_Linha& l : DSet_Cartao.Linhas()) {
        const TCartao_Textos t = Cartao_Linha_Textos(l);
        const int i = Lbx_Cartao->rowCount();
        Lbx_Cartao->insertRow(i);
        Lbx_Cartao->setItem(i, 0, celula(t.Operadora, Qt::AlignLeft));
        Lbx_Cartao->setItem(i, 1, celula(t.Forma, Qt::AlignHCenter));
        Lbx_Cartao->setItem(i, 2, celula(t.Parcelas, Qt::AlignHCenter));
        Lbx_Cartao->setItem(i, 3, celula(t.Valor, Qt::AlignRight));
        // The payment id is stored in column 0 for the Delete key, and in the icon's "tag"
        // property.
        Lbx_Cartao->item(i, 0)->setData(Qt::UserRole, l.id);
        auto* del = new QToolButton(Lbx_Cartao);
        del->setObjectName(QStringLiteral("Cartao_Del"));
        del->setProperty("tag", l.id);
        del->setIcon(Icone_Lixeira());
        del->setIconSize(QSize(22, 22));
        del->setAutoRaise(true);
        del->setCursor(Qt::PointingHandCursor);
        // The icon never takes focus, so clicking it leaves the keyboard focus on the table.
        del->setFocusPolicy(Qt::NoFocus);
        del->setToolTip(QStringLiteral("Excluir este pagamento [Del]"));
        const qint32 id = l.id;
        connect(del, &QToolButton::clicked, this, [this, id] { Cartao_Del(id); });
        Lbx_Cartao->setCellWidget(i, 4, del);
    }
    // The selection is clamped to the new size. For example, with row 2 of 3 selected and that row
    // deleted, 2 rows remain and qBound(0, 2, 1) selects row 1. With no earlier selection (-1),
    // row 0 is selected.
    if (Lbx_Cartao->rowCount() > 0)
        Lbx_Cartao->selectRow(qBound(0, atual, Lbx_Cartao->rowCount() - 1));
    Total_Cartao = DSet_Cartao.SUM_Valor();
}

// The data set is the source of the table, so the table is rebuilt after every delete.
void TFinaliza_Cartao::Cartao_Del(qint32 id) {
    DSet_Cartao.Delete(id);
    Cartao_List();
}

void TFinaliza_Cartao::Limpar() {
    // Index -1 leaves the operator box empty when no operators have been loaded.
    Cbx_Cart_Operad->setCurrentIndex(Cbx_Cart_Operad->count() > 0 ? 0 : -1);
    Cbx_Cart_Forma->setCurrentIndex(0);
    Edt_Cart_Prorietario->clear();
    Spn_Cart_Parcelas->setValue(1);
}

// Resets the page before filling the amount. The remainder uses Total_Cartao from the last
// Cartao_List call.
void TFinaliza_Cartao::Pg_Cartao_Prepara() {
    Mostrar();
    Limpar();
    Edt_Cart_Valor->setText(
        Cartao_Valor_Restante(StringToFloat(m_pagamentos.Edt_PG_Cartao->text()), Total_Cartao));
}

void TFinaliza_Cartao::Ao_Mostrar() {
    // The list is rebuilt first so that Total_Cartao is current before the remainder is computed.
    Cartao_List();
    // Reached by the arrows to fill in ahead: the amount still to cover.
    if (!(StringToFloat(Edt_Cart_Valor->text()) > 0))
        Edt_Cart_Valor->setText(
            Cartao_Valor_Restante(StringToFloat(m_pagamentos.Edt_PG_Cartao->text()), Total_Cartao));
}

void TFinaliza_Cartao::Bt_Cart_AdicionarClick() {
    TCartao_Entrada e;
    e.Forma = Cbx_Cart_Forma->currentText();
    e.Parcelas = Spn_Cart_Parcelas->value();
    e.Valor = Edt_Cart_Valor->text();
    e.Proprietario = Edt_Cart_Prorietario->text();
    e.Operadora = Cbx_Cart_Operad->currentText();
    // Cartao_Adicionar receives every operator offered, along with the chosen one.
    for (int i = 0; i < Cbx_Cart_Operad->count(); ++i)
        e.Operadoras << Cbx_Cart_Operad->itemText(i);
    e.Edt_PG_Cartao = m_pagamentos.Edt_PG_Cartao->text();
    const TCartao_Resultado r = Cartao_Adicionar(DSet_Cartao, e);
    if (!r.Adicionado) {
        MessageBox::ShowMessage(r.Mensagem);
        // On failure the form keeps what was typed, so the operator can correct it.
        if (r.Mostra_Pagina) Mostrar();
    } else {
        Cartao_List();
        // After the rebuild, the last row of the table is selected.
        Lbx_Cartao->selectRow(Lbx_Cartao->rowCount() - 1);
        // The next payment starts afresh instead of inheriting this one's details.
        Limpar();
        // The value Cartao_Adicionar returns is set after Limpar, which does not touch this field.
        Edt_Cart_Valor->setText(r.Edt_Cart_Valor);
    }
    if (!r.Foco.isEmpty())
        if (auto* f = window()->findChild<QWidget*>(r.Foco)) f->setFocus();
    // Runs only when Cartao_Adicionar asks for it and the owner has set the callback.
    if (r.Finalizar && Finaliza) Finaliza();
}

bool TFinaliza_Cartao::Tecla(QWidget* campo, int key) {
    if (campo == Bt_Cart_Adicionar && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        Bt_Cart_AdicionarClick();
        return true;
    }
    if (campo == Lbx_Cartao && key == Qt::Key_Delete) {
        const int linha = Lbx_Cartao->currentRow();
        // With no row selected nothing is deleted, yet the key is still reported as handled.
        if (linha >= 0) Cartao_Del(Lbx_Cartao->item(linha, 0)->data(Qt::UserRole).toInt());
        return true;
    }
    return false;
}
