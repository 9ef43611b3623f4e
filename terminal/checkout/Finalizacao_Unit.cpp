#include "Finalizacao_Unit.h"

#include "checkout/Credito_Core.h"
#include "checkout/Finaliza_Cartao_Unit.h"
#include "checkout/Finaliza_Cheque_Unit.h"
#include "checkout/Finaliza_Cliente_Unit.h"
#include "checkout/Finaliza_Pagamentos_Unit.h"
#include "checkout/Finaliza_Plano_Unit.h"
#include "checkout/Pix_Core.h"
#include "checkout/Pix_Pagina_Unit.h"
#include "cloud/Fila_Envio_Core.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Tab_Unit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool eEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

const char* const Estilo_Seta =
    "QPushButton { background: #ECEFF1; color: #263238; font-size: 13pt; font-weight: bold;"
    " border: 1px solid #90A4AE; border-radius: 5px; padding: 4px 12px; }"
    "QPushButton:hover { background: #CFD8DC; }"
    "QPushButton:disabled { color: #78909C; background: #F5F7F8; border-color: #CFD8DC; }";

} // namespace

TFinalizacao::TFinalizacao(TPrincipal& principal, QWidget* parent)
    : PainelModal(QStringLiteral("Finalizacao"), QStringLiteral("Finalizar Venda"),
                  QSize(1120, 760), parent),
      DSet_Cartao(principal.DSet_Cartao), m_principal(principal) {
    // The panel slides in from just off the left edge, 0.2 s.
    Entrada(200, [](const QRect& alvo) { return QPoint(-(alvo.width() + 10), alvo.y()); });

    auto* linha = new QHBoxLayout;
    linha->setSpacing(24);
    Corpo()->addLayout(linha, 1);
    auto* esquerda = new QVBoxLayout;
    linha->addLayout(esquerda, 3);
    auto* direita = new QVBoxLayout;
    linha->addLayout(direita, 2);

    Lbx_PG_Formas = new TFinaliza_Pagamentos(Rct_Painel);
    Criar_Paginas();
    esquerda->addWidget(TbCtrl_Pagamento, 1);
    Criar_Navegacao(Rct_Painel);
    auto* setas = new QHBoxLayout;
    setas->addWidget(SpeedButton1);
    setas->addWidget(Lab_Pagina, 1);
    setas->addWidget(SpeedButton2);
    esquerda->addLayout(setas);

    direita->addWidget(Lbx_PG_Formas);
    direita->addStretch(1);
    auto* dica = new QLabel(QStringLiteral("[F3] Finaliza ou [Esc] Retorna"), Rct_Painel);
    dica->setStyleSheet(QStringLiteral("color: #37474F; font-size: 13pt;"));
    dica->setAlignment(Qt::AlignCenter);
    direita->addWidget(dica);
    Rct_BtFinalizar = botao(QStringLiteral("Finalizar - [F3]"), QStringLiteral("#1B759E"),
                            QStringLiteral("Rct_BtFinalizar"));
    Rct_BtFinalizar->setStyleSheet(
        QStringLiteral("QPushButton { background: #1B759E; color: white; border: none;"
                       " border-radius: 6px; }"
                       "QPushButton:hover { background: #136489; }"
                       "QPushButton:pressed { background: #0F5070; }"));
    Rct_BtFinalizar->setMinimumHeight(56);
    connect(Rct_BtFinalizar, &QPushButton::clicked, this, [this] { Finaliza(); });
    direita->addWidget(Rct_BtFinalizar);

    // Every field's keys come here first.
    for (QLineEdit* e : Lbx_PG_Formas->Campos())
        e->installEventFilter(this);
    for (TFinaliza_Pagina* p : m_paginas)
        for (QWidget* w : p->Campos())
            w->installEventFilter(this);
    TbCtrl_Pag_Cartao->Finaliza = [this] { Finaliza(); };

    // Opening: the customer, the amounts already recorded, the lists and the rows shown.
    TVenda& v = m_principal.Venda;
    const QString total = m_principal.Vendas().Lab_Cupom_Total->text();
    Lbx_PG_Formas->Lab_Cupom_Total->setText(total);
    TbCtrl_Cliente->Mostrar();
    TbCtrl_Cliente->Cliente_Cores(false);
    TbCtrl_Cliente->Abre_Cliente(v.Venda_Cliente_CPF);
    Lbx_PG_Formas->Preencher(v, m_principal.Config, total);
    TbCtrl_Pag_Cartao->Cartao_List(); // card payments entered at an earlier checkout
    Venda_Finaliza_Calc();
    Listas_Preencher();
}

void TFinalizacao::Criar_Paginas() {
    TbCtrl_Pagamento = new QStackedWidget(Rct_Painel);
    TbCtrl_Pagamento->setObjectName(QStringLiteral("TbCtrl_Pagamento"));
    TbCtrl_Cliente = new TFinaliza_Cliente(m_principal, *Lbx_PG_Formas, TbCtrl_Pagamento);
    TbCtrl_Pag_Cartao = new TFinaliza_Cartao(DSet_Cartao, *Lbx_PG_Formas, TbCtrl_Pagamento);
    TbCtrl_Pag_Cheque = new TFinaliza_Cheque(TbCtrl_Pagamento);
    TbCtrl_Pag_Restante = new TFinaliza_Plano(m_principal, *Lbx_PG_Formas, TbCtrl_Pagamento);
    TbCtrl_Pag_Pix = new TPix_Pagina(TbCtrl_Pagamento);
    m_paginas = {TbCtrl_Cliente, TbCtrl_Pag_Cartao, TbCtrl_Pag_Cheque, TbCtrl_Pag_Restante,
                 TbCtrl_Pag_Pix};
    for (TFinaliza_Pagina* p : m_paginas)
        TbCtrl_Pagamento->addWidget(p);
    connect(TbCtrl_Pagamento, &QStackedWidget::currentChanged, this, [this] {
        Navegacao_Atualizar();
        if (isVisible()) Foco_Guardar();
    });
}

void TFinalizacao::Criar_Navegacao(QWidget* pai) {
    auto acao = [&](const char* nome, TFinaliza_Pagina* pagina) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, [this, pagina] { Pagina_Ir(pagina); });
        addAction(a);
        m_acoes << a;
        return a;
    };
    TabAction_Clientes = acao("TabAction_Clientes", TbCtrl_Cliente);
    TabAction_PgCart = acao("TabAction_PgCart", TbCtrl_Pag_Cartao);
    TabAction_PgCheq = acao("TabAction_PgCheq", TbCtrl_Pag_Cheque);
    TabAction_PgRest = acao("TabAction_PgRest", TbCtrl_Pag_Restante);
    TabAction_PgPix = acao("TabAction_PgPix", TbCtrl_Pag_Pix);

    auto seta = [&](const QString& texto, const QString& nome, const QString& dica, int passo) {
        auto* b = new QPushButton(texto, pai);
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setFocusPolicy(Qt::NoFocus); // the keys are PgUp and PgDn, from any field
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QString::fromLatin1(Estilo_Seta));
        connect(b, &QPushButton::clicked, this, [this, passo] { Pagina_Passo(passo); });
        return b;
    };
    SpeedButton1 = seta(QStringLiteral("◀  [PgUp]"), QStringLiteral("SpeedButton1"),
                        QStringLiteral("Página anterior"), -1);
    SpeedButton2 = seta(QStringLiteral("[PgDn]  ▶"), QStringLiteral("SpeedButton2"),
                        QStringLiteral("Próxima página"), 1);
    Lab_Pagina = new QLabel(pai);
    Lab_Pagina->setObjectName(QStringLiteral("Lab_Pagina"));
    Lab_Pagina->setAlignment(Qt::AlignCenter);
    Lab_Pagina->setStyleSheet(QStringLiteral("color: #37474F; font-size: 12pt;"));
    Navegacao_Atualizar();
}

void TFinalizacao::Foco_Guardar() {
    // A page hidden with the focus in it hands it to whatever comes next in the chain,
    // often a control that no key of the checkout reaches: the keys must keep working.
    QWidget* foco = focusWidget();
    TFinaliza_Pagina* pagina = m_paginas.value(TbCtrl_Pagamento->currentIndex());
    if (!pagina) return;
    const bool roteado =
        foco && foco->isVisible() &&
        (Lbx_PG_Formas->Campos().contains(foco) || pagina->Campos().contains(foco));
    if (roteado) return;
    if (QWidget* c = pagina->Primeiro_Campo())
        c->setFocus();
    else
        Lbx_PG_Formas->Edt_PG_PIX->setFocus(); // the PIX page has no field of its own
}

void TFinalizacao::Navegacao_Atualizar() {
    if (!SpeedButton1) return;
    const int i = TbCtrl_Pagamento->currentIndex();
    const int n = TbCtrl_Pagamento->count();
    SpeedButton1->setEnabled(i > 0);
    SpeedButton2->setEnabled(i < n - 1);
    static const char* const nomes[] = {"Cliente", "Cartão", "Cheque", "Parcelamento", "PIX"};
    Lab_Pagina->setText(QStringLiteral("%1 (%2 de %3)")
                            .arg(QString::fromUtf8(nomes[qBound(0, i, 4)]))
                            .arg(i + 1)
                            .arg(n));
}

void TFinalizacao::Listas_Preencher() {
    db::Connection& c = m_principal.DModule().FDConnection1;
    try {
        TbCtrl_Pag_Cartao->Operadoras_Preencher(Operadoras_Lista(c));
        TbCtrl_Pag_Restante->Planos_Preencher(Planos_Lista(c));
        TbCtrl_Cliente->Vendedores_Preencher();
    } catch (const Error& e) {
        MessageBox::ShowMessage(e.message());
    }
    TbCtrl_Cliente->Cbx_VendedorChange();
}

void TFinalizacao::showEvent(QShowEvent* event) {
    PainelModal::showEvent(event);
    if (m_preparado) return;
    m_preparado = true;
    Lbx_PG_Formas->Edt_PG_Dinheiro->setFocus();
    Lbx_PG_Formas->Edt_PG_Dinheiro->selectAll();
}

void TFinalizacao::Venda_Finaliza_Calc() {
    Lbx_PG_Formas->Venda_Finaliza_Calc();
    const TFinaliza_Calc v = Lbx_PG_Formas->Valores();
    TbCtrl_Pag_Pix->Situacao(m_principal.Venda.Venda_COD, v.P);
    // A schedule on the screen follows the credit it divides.
    if (TbCtrl_Pag_Restante->Mostrada()) TbCtrl_Pag_Restante->Mostrar();
}

TFinaliza_Pagina* TFinalizacao::Pagina(Finaliza_Pagina pagina) const {
    switch (pagina) {
    case Finaliza_Pagina::Cliente:
        return TbCtrl_Cliente;
    case Finaliza_Pagina::Cartao:
        return TbCtrl_Pag_Cartao;
    case Finaliza_Pagina::Cheque:
        return TbCtrl_Pag_Cheque;
    case Finaliza_Pagina::Restante:
        return TbCtrl_Pag_Restante;
    case Finaliza_Pagina::Pix:
        return TbCtrl_Pag_Pix;
    }
    return TbCtrl_Cliente;
}

void TFinalizacao::Mostrar_Pagina(Finaliza_Pagina pagina) {
    Pagina(pagina)->Mostrar();
}

Finaliza_Pagina TFinalizacao::Pagina_Atual() const {
    QWidget* p = TbCtrl_Pagamento->currentWidget();
    if (p == TbCtrl_Pag_Cartao) return Finaliza_Pagina::Cartao;
    if (p == TbCtrl_Pag_Cheque) return Finaliza_Pagina::Cheque;
    if (p == TbCtrl_Pag_Restante) return Finaliza_Pagina::Restante;
    if (p == TbCtrl_Pag_Pix) return Finaliza_Pagina::Pix;
    return Finaliza_Pagina::Cliente;
}

TFinaliza_Pagina* TFinalizacao::Pagina_De(QWidget* campo) const {
    for (TFinaliza_Pagina* p : m_paginas)
        if (p->isAncestorOf(campo)) return p;
    return nullptr;
}

void TFinalizacao::Pagina_Ir(TFinaliza_Pagina* pagina) {
    QWidget* foco = focusWidget();
    const bool nosPagamentos = foco && Lbx_PG_Formas->isAncestorOf(foco);
    pagina->Mostrar();
    if (nosPagamentos) return;
    if (QWidget* c = pagina->Primeiro_Campo())
        c->setFocus();
    else
        Lbx_PG_Formas->Edt_PG_PIX->setFocus(); // the PIX page has no field of its own
}

void TFinalizacao::Pagina_Passo(int passo) {
    const int i = TbCtrl_Pagamento->currentIndex() + passo;
    if (i >= 0 && i < m_acoes.size()) m_acoes[i]->trigger();
}

void TFinalizacao::Focar_Pagina() {
    if (QWidget* c = Pagina(Pagina_Atual())->Primeiro_Campo()) c->setFocus();
}

bool TFinalizacao::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    auto* e = qobject_cast<QLineEdit*>(watched);
    const bool pagamento = e && Lbx_PG_Formas->Campos().contains(e);
    if (event->type() == QEvent::FocusIn && pagamento) {
        // Not when the focus only passed through on its way to a page's field.
        QTimer::singleShot(0, e, [e] {
            if (e->hasFocus()) e->selectAll();
        });
        return PainelModal::eventFilter(watched, event);
    }
    // A selection left behind would look like the focus.
    if (event->type() == QEvent::FocusOut && pagamento) e->deselect();
    // Lists, counts and dates keep the style's own frame and arrows; the focus shows in
    // their colours instead.
    if ((qobject_cast<QComboBox*>(watched) || qobject_cast<QAbstractSpinBox*>(watched)) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        auto* c = static_cast<QWidget*>(watched);
        QPalette p = QApplication::palette(c);
        if (event->type() == QEvent::FocusIn) {
            p.setColor(QPalette::Button, QColor(0xFF, 0xE0, 0x82));
            p.setColor(QPalette::Base, QColor(0xFF, 0xF8, 0xE1));
        }
        c->setPalette(p);
    }
    // A list that gets the focus shows which row the keys act on.
    if (auto* t = qobject_cast<QTableWidget*>(watched);
        t && event->type() == QEvent::FocusIn && t->rowCount() > 0 &&
        t->selectionModel()->selectedRows().isEmpty())
        t->selectRow(qMax(0, t->currentRow()));
    if (event->type() != QEvent::KeyPress || !w) return PainelModal::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The customer search, from every field, as its caption promises.
    if (key == Qt::Key_F11 || key == Qt::Key_Insert) {
        TbCtrl_Cliente->Img_Busca_ClienteClick();
        return true;
    }
    // The arrows under the pages, from every field.
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        Pagina_Passo(key == Qt::Key_PageUp ? -1 : 1);
        return true;
    }
    if (pagamento ? Tecla_Pagamento(e, key) : Tecla_Pagina(w, key)) return true;
    return PainelModal::eventFilter(watched, event);
}

bool TFinalizacao::Tecla_Pagamento(QLineEdit* campo, int key) {
    if (eEnter(key) || key == Qt::Key_Tab) {
        if (campo == Lbx_PG_Formas->Ultimo_Campo()) {
            Venda_Finaliza_Calc();
            Focar_Pagina();
        } else {
            if (QLineEdit* proximo = Lbx_PG_Formas->Proximo_Campo(campo)) proximo->setFocus();
            Venda_Finaliza_Calc();
        }
        Venda_Finaliza_Calc();
        TbCtrl_Cliente->Credito_Validar(m_principal.Venda.Venda_Cliente_CPF);
        return true;
    }
    if (key == Qt::Key_F3) {
        Finaliza();
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

bool TFinalizacao::Tecla_Pagina(QWidget* campo, int key) {
    TFinaliza_Pagina* pagina = Pagina_De(campo);
    if (!pagina) return false;
    if (key == Qt::Key_F3) {
        Finaliza();
        return true;
    }
    if (pagina->Tecla(campo, key)) return true;
    if (eEnter(key)) {
        auto* combo = qobject_cast<QComboBox*>(campo);
        if (combo && combo->view()->isVisible()) return false;
        if (pagina->Enter_Finaliza(campo)) {
            Finaliza();
            if (!isVisible() || result() == QDialog::Accepted) return true;
        }
        focusNextChild();
        if (auto* e = qobject_cast<QLineEdit*>(campo))
            e->setText(RemoveAcentos(e->text()).toUpper());
        return true;
    }
    if (key == Qt::Key_Escape) {
        QWidget* primeiro = Pagina(Pagina_Atual())->Primeiro_Campo();
        if (campo == primeiro || !primeiro)
            Lbx_PG_Formas->Edt_PG_Dinheiro->setFocus();
        else
            primeiro->setFocus();
        return true;
    }
    return false;
}

void TFinalizacao::Finaliza() {
    // What the fields hold now, whichever key the operator pressed last.
    Venda_Finaliza_Calc();
    TSettings& cfg = m_principal.Config;
    TVenda& venda = m_principal.Venda;
    TFinaliza_Cliente& cliente = *TbCtrl_Cliente;
    // Step 2 comes before the checks: the seller is remembered even when they refuse.
    if (cliente.Cbx_Vendedor->currentIndex() >= 0)
        cfg.Vendedor_Nome_Old = cliente.Cbx_Vendedor->currentText();

    const TFinaliza_Calc v = Lbx_PG_Formas->Valores();
    TFinaliza_Estado estado;
    estado.Vendedor_Selecionado = cliente.Cbx_Vendedor->currentIndex() >= 0;
    if (estado.Vendedor_Selecionado)
        estado.Credito_Aprovado = cliente.Credito_Validar(venda.Venda_Cliente_CPF);
    estado.pix_ok = Pix_Pago(TbCtrl_Pag_Pix->pix, venda.Venda_COD, v.P);
    estado.Plano_ID = venda.Plano_ID;
    estado.Venda_Cliente_ID = venda.Venda_Cliente_ID;
    estado.Pagina_Atual = Pagina_Atual();
    estado.Cheque = TbCtrl_Pag_Cheque->Dados();

    const TFinaliza_Passo p = Finaliza_Validar(Lbx_PG_Formas->Textos(), estado, DSet_Cartao);
    if (p.Recusa == Finaliza_Recusa::Nenhuma) {
        Venda_Finaliza_Cupom();
        return;
    }
    if (p.Recusa == Finaliza_Recusa::Pix) {
        // The charge for the customer to pay; the operator finalises again once paid.
        TbCtrl_Pag_Pix->Mostrar();
        TbCtrl_Pag_Pix->PIX_webAPI(m_principal, Lbx_PG_Formas->Edt_PG_PIX->text());
        return;
    }
    if (p.Recusa == Finaliza_Recusa::Cartao_Vazio) TbCtrl_Pag_Cartao->Pg_Cartao_Prepara();
    if (p.Recusa == Finaliza_Recusa::Plano)
        TbCtrl_Pag_Restante->Aviso(p.Mensagem); // in place, without a box
    else if (!p.Mensagem.isEmpty())
        MessageBox::ShowMessage(p.Mensagem);
    if (p.Mostra_Pagina) Mostrar_Pagina(p.Pagina);
    if (!p.Foco.isEmpty())
        if (auto* f = findChild<QWidget*>(p.Foco)) f->setFocus();
}

bool TFinalizacao::Venda_Finaliza_Cupom() {
    TVenda& v = m_principal.Venda;
    const qint32 id = v.Venda_ID; // clearing the screen forgets it
    // From its save to the end of its own upload the sale is the window's: the upload
    // queue never takes it in between.
    const TFila_Reserva reserva(Fila_Guarda(), id, TFila_Dono::Tela);
    if (!reserva) {
        MessageBox::ShowMessage(Fila_Envio_Ocupada(QStringLiteral("finalizada")));
        return false;
    }
    const TFinaliza_Campos campos = Lbx_PG_Formas->Textos();
    QLineEdit* dinheiro = Lbx_PG_Formas->Edt_PG_Dinheiro;

    // A change larger than the sale is most often a cash amount typed wrong.
    const QString pergunta = Troco_Confirmacao(campos);
    if (!pergunta.isEmpty() && !MessageBox::Confirm(pergunta)) {
        dinheiro->setFocus();
        dinheiro->selectAll();
        return false;
    }
    // PIX is saved only as far as a paid charge covers it (with a plan, the Part's way:
    // no charge is asked).
    const double pix = StringToFloat(campos.Edt_PG_PIX);
    if (pix > 0 && v.Plano_ID <= 0) {
        const QString recusa = Pix_Recusa_Gravar(TbCtrl_Pag_Pix->pix, v.Venda_COD, pix);
        if (!recusa.isEmpty()) {
            MessageBox::ShowMessage(recusa);
            TbCtrl_Pag_Pix->Mostrar();
            return false;
        }
    }

    v.Plano_Dt_Primeira = TbCtrl_Pag_Restante->Dt_Plano_Primeira->date();
    try {
        Venda_Finaliza_Grava(m_principal.DModule().FDConnection1, v, campos,
                             TbCtrl_Cliente->Vendedor_ID, v.Entregador_ID,
                             TbCtrl_Pag_Cheque->Dados(), DSet_Cartao, QDate::currentDate(),
                             m_principal.Config.conf_controle_caixa);
    } catch (const DbError& e) {
        // Nothing was written: the operator may try again or return to the sale.
        MessageBox::ShowMessage(
            QString::fromUtf8("A venda não foi concluída e continua aberta.\n\n") +
            Mensagem_Erro(e));
        return false;
    }
    const double troco = StringToFloat(Lbx_PG_Formas->Edt_PG_Troco->text());
    try {
        m_principal.Vendas().Venda_Limpar();
        m_principal.Vendas().Cupom_Busca();
        // The change stays in sight while the operator counts it out.
        m_principal.Vendas().Troco_Mostrar(troco);
    } catch (const Error&) {
        // The sale is concluded; a screen that did not clear is cleared by the next sale.
    }
    try {
        m_principal.IniFile_Salva();
    } catch (const Error& e) {
        MessageBox::ShowMessage(e.message());
    }
    accept();

    // The sale is saved whatever happens below; a failed upload has said why and ends
    // the action, so nothing is printed for a sale the account has not taken. The badge
    // counts the unsent sales either way.
    const TSettings& conf = m_principal.Config;
    const TPrincipal::Ganchos& g = m_principal.Ganchos_;
    if (conf.conf_enviar_venda && g.Venda_Enviar && !g.Venda_Enviar(id)) {
        m_principal.Venda_Alert();
        return true;
    }
    if (conf.conf_imprimir_venda && g.Venda_Imprimir) g.Venda_Imprimir(id);
    if (conf.conf_imprimir_pedido && g.Venda_Pedido) g.Venda_Pedido(id);
    m_principal.Venda_Alert();
    return true;
}
