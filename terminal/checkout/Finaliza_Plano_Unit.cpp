/*
 * The instalment page: a plan list, the instalment count, the first due date and the schedule
 * table. The constructor seeds count and date from principal.Venda. Choosing a plan runs
 * Plano_Escolhido, which loads it from the database, applies it to the sale and sets the controls.
 * Edits of date or count are written back to Venda and rebuild the table through Plano_List. The
 * schedule's amount is the credit text of the payment rows, so Ao_Mostrar rebuilds the table when
 * a plan is named.
 */
#include "Finaliza_Plano_Unit.h"

#include "checkout/Finaliza_Pagamentos_Unit.h"
#include "checkout/Finalizacao_Core.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "sale/Principal_Unit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString LINHA = QStringLiteral("Preencha corretamente os dados necessários.");

} // namespace

TFinaliza_Plano::TFinaliza_Plano(TPrincipal& principal, const TFinaliza_Pagamentos& pagamentos,
                                 QWidget* parent)
    : TFinaliza_Pagina(QStringLiteral("TbCtrl_Pag_Restante"), QStringLiteral("Parcelamento"), LINHA,
                       parent, QStringLiteral("Lab_Pag_Titulo"),
                       QStringLiteral("Lab_Rest_MsgErro")),
      m_principal(principal), m_pagamentos(pagamentos) {
    // The line under the title doubles as the error line, named Lab_Rest_MsgErro through the
    // constructor's argument.
    Lab_Rest_MsgErro = Lab_Linha;
    const TVenda& v = principal.Venda;
    QFormLayout* f = Formulario();
    Cbx_Rest_Plano = new QComboBox(this);
    Cbx_Rest_Plano->setObjectName(QStringLiteral("Cbx_Rest_Plano"));
    Spn_Rest_Parcela = new QSpinBox(this);
    Spn_Rest_Parcela->setObjectName(QStringLiteral("Spn_Rest_Parcela"));
    Spn_Rest_Parcela->setRange(0, 999);
    Spn_Rest_Parcela->setValue(v.Plano_Parcelas);
    // A plan of the list fixes its count; a name no longer found leaves it to the operator.
    Spn_Rest_Parcela->setEnabled(!v.Plano_Nome.isEmpty() && v.Plano_ID <= 0);
    Dt_Plano_Primeira = new QDateEdit(
        v.Plano_Dt_Primeira.isValid() ? v.Plano_Dt_Primeira : QDate::currentDate(), this);
    Dt_Plano_Primeira->setObjectName(QStringLiteral("Dt_Plano_Primeira"));
    Dt_Plano_Primeira->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    f->addRow(QStringLiteral("Plano de Pag:"), Cbx_Rest_Plano);
    f->addRow(QStringLiteral("Parcelas:"), Spn_Rest_Parcela);
    f->addRow(QStringLiteral("Primeira Parcela:"), Dt_Plano_Primeira);
    // Instalment 160 and date 100 wide in the screen units of the original, in pixels here
    // for type of the same points; the amount right-aligned in the rest.
    Lbx_Rest_Plano =
        Finaliza_Tabela(QStringLiteral("Lbx_Rest_Plano"), this, {213, 133, 0}, 40, 14, false);
    Layout()->addWidget(Lbx_Rest_Plano, 1);
    Registrar({Cbx_Rest_Plano, Spn_Rest_Parcela, Dt_Plano_Primeira, Lbx_Rest_Plano});

    // activated fires only on the operator's choice, not on setCurrentIndex, so Planos_Preencher
    // never reloads a plan.
    connect(Cbx_Rest_Plano, &QComboBox::activated, this, [this] { Plano_Escolhido(); });
    connect(Dt_Plano_Primeira, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        m_principal.Venda.Plano_Dt_Primeira = d;
        Plano_List();
    });
    connect(Spn_Rest_Parcela, &QSpinBox::valueChanged, this, [this](int n) {
        m_principal.Venda.Plano_Parcelas = n;
        Plano_List();
    });
}

QWidget* TFinaliza_Plano::Primeiro_Campo() const {
    return Cbx_Rest_Plano;
}

bool TFinaliza_Plano::Enter_Finaliza(QWidget* campo) const {
    // Enter on the plan list finalises only while the chosen plan leaves the date disabled.
    return campo == Cbx_Rest_Plano && !Dt_Plano_Primeira->isEnabled();
}

void TFinaliza_Plano::Ao_Mostrar() {
    // The credit may have changed since the plan was chosen.
    if (!m_principal.Venda.Plano_Nome.isEmpty()) Plano_List();
}

void TFinaliza_Plano::Planos_Preencher(const QStringList& planos) {
    // Blocked so that refilling the list emits no change signals; findText gives -1 for a name not
    // in the list, which leaves nothing selected.
    const QSignalBlocker b(Cbx_Rest_Plano);
    Cbx_Rest_Plano->clear();
    Cbx_Rest_Plano->addItems(planos);
    Cbx_Rest_Plano->setCurrentIndex(Cbx_Rest_Plano->findText(m_principal.Venda.Plano_Nome));
}

void TFinaliza_Plano::Aviso(const QString& texto) {
    Lab_Rest_MsgErro->setText(texto);
    // Red and bold until Plano_Escolhido puts LINHA back with the default style.
    Lab_Rest_MsgErro->setStyleSheet(QStringLiteral("color: #C62828; font-weight: bold;"));
}

void TFinaliza_Plano::Plano_List() {
    const TVenda& v = m_principal.Venda;
    // Cleared first, so each rebuild replaces the rows rather than appending to them.
    Lbx_Rest_Plano->setRowCount(0);
    const QList<TPlano_Linha> linhas =
        ::Plano_List(v.Plano_Dt_Primeira, Spn_Rest_Parcela->value(),
                     StringToFloat(m_pagamentos.Edt_PG_Restante->text()), v.Plano_Periodicidade);
    for (const TPlano_Linha& l : linhas) {
        const int i = Lbx_Rest_Plano->rowCount();
        Lbx_Rest_Plano->insertRow(i);
        const QString textos[] = {l.Parcela, l.Dia, l.Valor};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            // The amount column is right-aligned, the instalment and date columns left-aligned.
            item->setTextAlignment((c == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            Lbx_Rest_Plano->setItem(i, c, item);
        }
    }
}

void TFinaliza_Plano::Plano_Escolhido() {
    try {
        // The plan is looked up by the text now selected, with 0 and today's date as its other
        // arguments.
        const TPlano p = Plano_Abre(m_principal.DModule().FDConnection1,
                                    Cbx_Rest_Plano->currentText(), 0, QDate::currentDate());
        Plano_Aplica(m_principal.Venda, p);
        Dt_Plano_Primeira->setEnabled(p.Data_Habilitada);
        Lab_Rest_MsgErro->setText(LINHA);
        Lab_Rest_MsgErro->setStyleSheet(QString());
        // With both blocked, setting count and date does not run the connected lambdas, which
        // would each rebuild the table; it is built once below.
        const QSignalBlocker b1(Dt_Plano_Primeira), b2(Spn_Rest_Parcela);
        Spn_Rest_Parcela->setValue(p.Plano_Parcelas);
        Spn_Rest_Parcela->setEnabled(p.Parcelas_Habilitada);
        Dt_Plano_Primeira->setDate(p.Plano_Dt_Primeira);
        Plano_List();
    } catch (const Error& e) {
        MessageBox::ShowMessage(QStringLiteral("[Plano_Abre] Erro: ") + e.message());
    }
}
