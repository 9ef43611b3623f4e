/*
 * Builds the checkout's customer page: a card with the sale customer's details, a search button,
 * the seller and deliverer boxes, and three credit labels. Img_Busca_ClienteClick opens a fresh
 * TClientes_Lista. Any document it returns goes to Abre_Cliente, which loads the customer into the
 * labels and into m_principal.Venda and then runs Credito_Validar against the payment totals. A
 * failed credit check turns the title and alert red and brings the page forward.
 * Vendedores_Preencher fills both boxes with the same employees, keeping parallel id arrays whose
 * indexes match the box rows.
 */
#include "Finaliza_Cliente_Unit.h"

#include "checkout/Clientes_Lista_Unit.h"
#include "checkout/Credito_Core.h"
#include "checkout/Finaliza_Pagamentos_Unit.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "sale/Principal_Unit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFinaliza_Cliente::TFinaliza_Cliente(TPrincipal& principal, const TFinaliza_Pagamentos& pagamentos,
                                     QWidget* parent)
    : TFinaliza_Pagina(QStringLiteral("TbCtrl_Cliente"), CLIENTE_TITULO, CLIENTE_ALERTA, parent,
                       QStringLiteral("Lab_Client_Title"), QStringLiteral("Lab_Client_Alert")),
      m_principal(principal), m_pagamentos(pagamentos) {
    // These are the base page's title and alert labels, given the object names passed to the base
    // constructor.
    Lab_Client_Title = Lab_Titulo;
    Lab_Client_Alert = Lab_Linha;
    QVBoxLayout* cl = Layout();

    // The customer's card.
    auto* cartao = new QWidget(this);
    cartao->setObjectName(QStringLiteral("Rct_Client_Card"));
    cartao->setAttribute(Qt::WA_StyledBackground);
    cartao->setStyleSheet(QStringLiteral(
        "#Rct_Client_Card { background: #F5F7F8; border: 1px solid #CFD8DC; border-radius: 6px; }"
        "QLabel { color: #263238; }"));
    auto* cv = new QVBoxLayout(cartao);
    cv->setSpacing(2);
    Lab_Client_Nome = Finaliza_Rotulo(QString(), cartao, QStringLiteral("Lab_Client_Nome"));
    Lab_Client_Nome->setStyleSheet(
        QStringLiteral("color: #136489; font-size: 20pt; font-weight: bold;"));
    Lab_Client_CPF = Finaliza_Rotulo(QString(), cartao, QStringLiteral("Lab_Client_CPF"));
    Lab_Client_Nasc = Finaliza_Rotulo(QString(), cartao, QStringLiteral("Lab_Client_Nasc"));
    Lab_Client_End = Finaliza_Rotulo(QString(), cartao, QStringLiteral("Lab_Client_End"));
    Lab_Client_Bairro = Finaliza_Rotulo(QString(), cartao, QStringLiteral("Lab_Client_Bairro"));
    Lab_Client_CEP = Finaliza_Rotulo(QString(), cartao, QStringLiteral("Lab_Client_CEP"));
    for (QLabel* l : {Lab_Client_Nome, Lab_Client_CPF, Lab_Client_Nasc, Lab_Client_End,
                      Lab_Client_Bairro, Lab_Client_CEP})
        cv->addWidget(l);
    cl->addWidget(cartao);

    Img_Busca_Cliente = new QPushButton(QStringLiteral("Buscar Cliente [F11]"), this);
    Img_Busca_Cliente->setObjectName(QStringLiteral("Img_Busca_Cliente"));
    // The button never takes focus, so clicking it does not pull focus away from the form fields.
    Img_Busca_Cliente->setFocusPolicy(Qt::NoFocus);
    Img_Busca_Cliente->setAutoDefault(false);
    Img_Busca_Cliente->setCursor(Qt::PointingHandCursor);
    Img_Busca_Cliente->setStyleSheet(QStringLiteral(
        "QPushButton { background: #FFA500; color: black; font-size: 13pt; border-radius: 6px;"
        " padding: 6px 12px; } QPushButton:hover { background: #136489; color: white; }"));
    connect(Img_Busca_Cliente, &QPushButton::clicked, this, [this] { Img_Busca_ClienteClick(); });
    cl->addWidget(Img_Busca_Cliente, 0, Qt::AlignLeft);

    QFormLayout* fl = Formulario();
    Cbx_Vendedor = new QComboBox(this);
    Cbx_Vendedor->setObjectName(QStringLiteral("Cbx_Vendedor"));
    Cbx_Entregador = new QComboBox(this);
    Cbx_Entregador->setObjectName(QStringLiteral("Cbx_Entregador"));
    fl->addRow(QStringLiteral("Vendedor Comissionado:"), Cbx_Vendedor);
    fl->addRow(QStringLiteral("Entregador:"), Cbx_Entregador);
    Registrar({Cbx_Vendedor, Cbx_Entregador});
    // Both boxes share one handler, which reads both indexes each time either changes.
    connect(Cbx_Vendedor, &QComboBox::currentIndexChanged, this, [this] { Cbx_VendedorChange(); });
    connect(Cbx_Entregador, &QComboBox::currentIndexChanged, this,
            [this] { Cbx_VendedorChange(); });

    auto* cred = new QHBoxLayout;
    cl->addLayout(cred);
    // Adds a caption above an empty bold value label with the given object name, and returns the
    // value label.
    auto caixa = [&](const QString& titulo, const QString& nomeRotulo) {
        auto* v = new QVBoxLayout;
        v->addWidget(Finaliza_Rotulo(titulo, this));
        QLabel* l = Finaliza_Rotulo(QString(), this, nomeRotulo);
        l->setStyleSheet(QStringLiteral("color: black; font-size: 15pt; font-weight: bold;"));
        v->addWidget(l);
        cred->addLayout(v);
        return l;
    };
    Lab_Cred_Limite = caixa(QStringLiteral("Limite de Crédito"), QStringLiteral("Lab_Cred_Limite"));
    Lab_Cred_Situacao = caixa(QStringLiteral("Crédito:"), QStringLiteral("Lab_Cred_Situacao"));
    Lab_Cred_Restante =
        caixa(QStringLiteral("Crédito Restante"), QStringLiteral("Lab_Cred_Restante"));
    cl->addStretch(1);
}

QWidget* TFinaliza_Cliente::Primeiro_Campo() const {
    return Cbx_Vendedor;
}

bool TFinaliza_Cliente::Enter_Finaliza(QWidget* campo) const {
    return campo == Cbx_Entregador;
}

// Red marks a refused sale; otherwise both labels return to the normal dark colour.
void TFinaliza_Cliente::Cliente_Cores(bool vermelho) {
    const QString cor = vermelho ? QStringLiteral("#C62828") : QStringLiteral("#263238");
    Lab_Client_Title->setStyleSheet(
        QStringLiteral("color: %1; font-size: 18pt; font-weight: bold;").arg(cor));
    Lab_Client_Alert->setStyleSheet(QStringLiteral("color: %1;").arg(cor));
}

void TFinaliza_Cliente::Abre_Cliente(const QString& cpf) {
    // The title, alert and colours from any earlier customer or refusal are reset before loading.
    Lab_Client_Title->setText(CLIENTE_TITULO);
    Lab_Client_Alert->setText(CLIENTE_ALERTA);
    Cliente_Cores(false);
    try {
        const TCliente_Venda r =
            ::Abre_Cliente(m_principal.DModule().FDConnection1, cpf, QDate::currentDate());
        Lab_Client_Nome->setText(r.Lab_Client_Nome);
        Lab_Client_CPF->setText(r.Lab_Client_CPF);
        Lab_Client_Nasc->setText(r.Lab_Client_Nasc);
        Lab_Client_End->setText(r.Lab_Client_End);
        Lab_Client_Bairro->setText(r.Lab_Client_Bairro);
        Lab_Client_CEP->setText(r.Lab_Client_CEP);
        TVenda& v = m_principal.Venda;
        v.Venda_Cliente_ID = r.id;
        v.Venda_Cliente_CPF = r.CPF;
        v.Venda_Cliente_Nome = r.Nome;
        v.Venda_Cliente_Endereco = r.Endereco;
        v.Venda_Cliente_Numero = r.Numero;
        v.Venda_Cliente_Bairro = r.Bairro;
        v.Venda_Cliente_Cidade = r.Cidade;
        v.Venda_Cliente_Estado = r.Estado;
        v.Venda_Cliente_CEP = r.CEP;
        v.Venda_Cliente_Fone = r.Fone;
        v.Venda_Cliente_Nasc = r.Nasc;
        v.Venda_Cliente_Referencia = r.Referencia;
    } catch (const Error& e) {
        // The labels and the sale keep their earlier values, and no credit check is made.
        MessageBox::ShowMessage(QStringLiteral("[Abre_Cliente] Erro: ") + e.message());
        return;
    }
    // The check uses the CPF just stored in the sale, taken from the loaded record.
    Credito_Validar(m_principal.Venda.Venda_Cliente_CPF);
}

bool TFinaliza_Cliente::Credito_Validar(const QString& ClieCPF) {
    const TFinaliza_Calc v = m_pagamentos.Valores();
    TCredito_Resultado r;
    try {
        // The amounts come from the payment page as it stands when the check is made.
        r = ::Credito_Validar(m_principal.DModule().FDConnection1, ClieCPF, v.R, v.C);
    } catch (const Error& e) {
        // A check that cannot be made does not approve the sale.
        MessageBox::ShowMessage(e.message());
        return false;
    }
    Lab_Client_Title->setText(r.Titulo);
    Lab_Client_Alert->setText(r.Alerta);
    // The credit labels change only when a lookup was made; otherwise they keep earlier values.
    if (r.Consultado) {
        Lab_Cred_Limite->setText(r.Lab_Cred_Limite);
        Lab_Cred_Situacao->setText(r.Lab_Cred_Situacao);
        Lab_Cred_Restante->setText(r.Lab_Cred_Restante);
    }
    Cliente_Cores(!r.Aprovado);
    // A refusal brings this page forward so the operator sees the red message.
    if (!r.Aprovado) Mostrar();
    return r.Aprovado;
}

void TFinaliza_Cliente::Cbx_VendedorChange() {
    const int v = Cbx_Vendedor->currentIndex();
    // Index -1 (nothing chosen) or an index past the array leaves the stored id unchanged. For the
    // deliverer, index 0 is "SEM ENTREGA" and maps to id 0.
    if (v >= 0 && v < Vendedor_ID_Array.size()) Vendedor_ID = Vendedor_ID_Array[v];
    const int e = Cbx_Entregador->currentIndex();
    if (e >= 0 && e < Entregador_ID_Array.size())
        m_principal.Venda.Entregador_ID = Entregador_ID_Array[e];
}

void TFinaliza_Cliente::Img_Busca_ClienteClick() {
    // A new list window is made on every search, and the one from the previous search is destroyed
    // first.
    delete Clientes_Lista;
    Clientes_Lista =
        new TClientes_Lista(m_principal.DModule(), m_principal.Config, m_principal.Venda, window());
    Clientes_Lista->exec();
    // Closed without a choice: the sale keeps its customer.
    const QString doc = Clientes_Lista->CPF_CNPJ.trimmed();
    if (!doc.isEmpty()) {
        TVenda& v = m_principal.Venda;
        v.Venda_Cliente_CPF = doc;
        // The birth date and the reference typed when registering are kept with the sale
        // only: the registry has no place for them.
        const TCliente_Form& f = Clientes_Lista->Cliente_Digitado;
        // Computed before Abre_Cliente, to tell whether the returned document is the customer just
        // typed into the registration form. Both sides go through SoNumeros before comparing.
        const bool registrado = !f.cpf.isEmpty() && SoNumeros(f.cpf) == SoNumeros(doc);
        // Must run before the typed values are copied, because it overwrites every customer field
        // of the sale from the database.
        Abre_Cliente(doc);
        // The typed reference and birth date fill only what the database record left empty.
        if (registrado && v.Venda_Cliente_Referencia.isEmpty())
            v.Venda_Cliente_Referencia = f.referencia;
        if (registrado && f.nascimento.isValid() && !v.Venda_Cliente_Nasc.isValid()) {
            v.Venda_Cliente_Nasc = f.nascimento;
            Lab_Client_Nasc->setText(QStringLiteral("Nasc:") +
                                     f.nascimento.toString(QStringLiteral("dd/MM/yyyy")));
        }
        // Returns the checkout window to the front after the modal list closes.
        window()->raise();
        window()->activateWindow();
    }
    Cbx_Entregador->setFocus();
}

void TFinaliza_Cliente::Vendedores_Preencher() {
    const TSettings& cfg = m_principal.Config;
    // Blocked so the clears and fills do not run Cbx_VendedorChange on half-built arrays. Neither
    // does the final selection, so the stored ids are not updated here.
    const QSignalBlocker b1(Cbx_Vendedor), b2(Cbx_Entregador);
    Cbx_Vendedor->clear();
    Cbx_Entregador->clear();
    Vendedor_ID_Array.clear();
    // Slot 0 holds the "SEM ENTREGA" row, so deliverer index n maps to the (n-1)th employee.
    Entregador_ID_Array = {0};
    Cbx_Entregador->addItem(QStringLiteral("SEM ENTREGA"));
    int vendedor = -1, entregador = -1;
    // The lists have room for 999 employees besides "SEM ENTREGA".
    const QList<TFuncionario> lista =
        Vendedores_Lista(m_principal.DModule().FDConnection1).mid(0, 999);
    for (const TFuncionario& f : lista) {
        Vendedor_ID_Array << f.id;
        Entregador_ID_Array << f.id;
        Cbx_Vendedor->addItem(f.nome);
        Cbx_Entregador->addItem(f.nome);
        // A later match overrides an earlier one, so the last employee matching by id or name is
        // selected.
        if (f.id == cfg.Funcionario_ID || f.nome == cfg.Vendedor_Nome)
            vendedor = Cbx_Vendedor->count() - 1;
        if (f.id == m_principal.Venda.Entregador_ID || f.nome == cfg.Vendedor_Nome)
            entregador = Cbx_Entregador->count() - 1;
    }
    // A set Vendedor_Nome_Old overrides the match. When no item has that text, findText gives -1
    // and no seller is selected.
    if (!cfg.Vendedor_Nome_Old.isEmpty()) vendedor = Cbx_Vendedor->findText(cfg.Vendedor_Nome_Old);
    Cbx_Vendedor->setCurrentIndex(vendedor);
    // With no matching deliverer, "SEM ENTREGA" is selected.
    Cbx_Entregador->setCurrentIndex(entregador < 0 ? 0 : entregador);
}
