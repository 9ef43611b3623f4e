/*
 * Builds the cheque page: a form with the bank customer, CPF, bank, cheque number, branch, account
 * and clearing date. Primeiro_Campo gives the field where entry starts, and Enter_Finaliza makes
 * Enter on the last field, the date, finish the sale. Dados reads the fields as they stand into a
 * TCheque without checking them.
 */
#include "Finaliza_Cheque_Unit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TFinaliza_Cheque::TFinaliza_Cheque(QWidget* parent)
    : TFinaliza_Pagina(QStringLiteral("TbCtrl_Pag_Cheque"), QStringLiteral("Pagamento em Cheque"),
                       QStringLiteral("Preencha corretamente os dados necessários."), parent) {
    QFormLayout* f = Formulario();
    Edt_Cheq_Cliente = Finaliza_Campo(QStringLiteral("Edt_Cheq_Cliente"), this);
    Edt_Cheq_CPF = Finaliza_Campo(QStringLiteral("Edt_Cheq_CPF"), this);
    Cbx_Cheq_Banco = new QComboBox(this);
    Cbx_Cheq_Banco->setObjectName(QStringLiteral("Cbx_Cheq_Banco"));
    // The banks are a fixed list. Other banks cannot be chosen, because the box is not made
    // editable here.
    Cbx_Cheq_Banco->addItems(
        {QStringLiteral("BANCO DO BRASIL"), QStringLiteral("BANCO DO NORDESTE"),
         QStringLiteral("BANCO HSBC"), QStringLiteral("BANCO REAL"), QStringLiteral("BBV"),
         QStringLiteral("BRADESCO"), QStringLiteral("CAIXA ECONÔMICA"), QStringLiteral("ITAU"),
         QStringLiteral("SANTANDER"), QStringLiteral("UNIBANCO")});
    // No bank until the operator picks one: finalising asks for it.
    Cbx_Cheq_Banco->setCurrentIndex(-1);
    Edt_Cheq_Numero = Finaliza_Campo(QStringLiteral("Edt_Cheq_Numero"), this);
    Edt_Cheq_Agencia = Finaliza_Campo(QStringLiteral("Edt_Cheq_Agencia"), this);
    Edt_Cheq_Conta = Finaliza_Campo(QStringLiteral("Edt_Cheq_Conta"), this);
    Dt_Cheq_DtComp = new QDateEdit(QDate::currentDate(), this);
    Dt_Cheq_DtComp->setObjectName(QStringLiteral("Dt_Cheq_DtComp"));
    // Day, month and year, matching the dd/MM/yyyy shown elsewhere in the checkout.
    Dt_Cheq_DtComp->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    f->addRow(QStringLiteral("Nome do Cliente do Banco:"), Edt_Cheq_Cliente);
    f->addRow(QStringLiteral("CPF do Cliente:"), Edt_Cheq_CPF);
    f->addRow(QStringLiteral("Banco:"), Cbx_Cheq_Banco);
    f->addRow(QStringLiteral("Número do Cheque:"), Edt_Cheq_Numero);
    f->addRow(QStringLiteral("Agência:"), Edt_Cheq_Agencia);
    f->addRow(QStringLiteral("Conta:"), Edt_Cheq_Conta);
    f->addRow(QStringLiteral("Dt. Compensação"), Dt_Cheq_DtComp);
    Layout()->addStretch(1);
    // These fields are handed to the page base in screen order, with the date last.
    Registrar({Edt_Cheq_Cliente, Edt_Cheq_CPF, Cbx_Cheq_Banco, Edt_Cheq_Numero, Edt_Cheq_Agencia,
               Edt_Cheq_Conta, Dt_Cheq_DtComp});
}

QWidget* TFinaliza_Cheque::Primeiro_Campo() const {
    return Edt_Cheq_Cliente;
}

bool TFinaliza_Cheque::Enter_Finaliza(QWidget* campo) const {
    // Only Enter on the clearing date, the last field, finishes the sale from this page.
    return campo == Dt_Cheq_DtComp;
}

TCheque TFinaliza_Cheque::Dados() const {
    // Fills the TCheque in field order. The bank is an empty string while no bank is selected.
    return {Edt_Cheq_Cliente->text(), Edt_Cheq_CPF->text(),     Cbx_Cheq_Banco->currentText(),
            Edt_Cheq_Numero->text(),  Edt_Cheq_Agencia->text(), Edt_Cheq_Conta->text(),
            Dt_Cheq_DtComp->date()};
}
