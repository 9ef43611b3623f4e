/*
 * A modal panel holds a stack of two pages, the customer list and the registration form, and hands
 * back the chosen customer through CPF_CNPJ and the shared sale record. Each opening clears the
 * result, shows the list and searches with the box's text. In the search box, pressing Enter goes
 * through Rct_BtVenderClick, which first notes a new text and then, on a second press with the
 * text unchanged, takes the selected row; releasing Enter runs the search. The form reads its
 * state and city lists lazily and runs its field checks when a field loses focus. Saving validates
 * the form, copies it into the sale, and then updates the loaded customer or inserts a new one.
 */
#include "Clientes_Lista_Unit.h"

#include "checkout/Clientes_Lista_Linhas.h"
#include "checkout/Clientes_Nomes_Oferta.h"
#include "widgets/Desenhos.h"

#include "foundation/DModule_Unit.h"
#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "foundation/Settings.h"
#include "sale/Venda_Core.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStringListModel>
#include <QToolButton>

#include <algorithm>

namespace {

const QString Titulo_Lista = QStringLiteral("Lista de Clientes ");
const QString Titulo_Cad = QStringLiteral("Cadastro de Clientes ");

// Selects the entry equal to the text, adding it when the list lacks it.
void escolher(QComboBox* c, const QString& texto) {
    // The match is exact and case-sensitive, so "sp" and "SP" count as different entries.
    int i = c->findText(texto, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0) {
        // Adding the text makes a state or city missing from the lists (for instance one from the
        // postal-code service) still show, and escolhido then treats it as picked.
        c->addItem(texto);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

// The entry picked: the one whose text the box shows exactly; empty when none.
QString escolhido(const QComboBox* c) {
    const QString t = c->currentText();
    // A typed text that matches no entry gives an empty string, and Cliente_Salva then falls back
    // to the company's state and city.
    return c->findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0 ? t : QString();
}

} // namespace

// Both pages are built before the connections, which refer to their widgets. m_nomes stays null
// unless conf_Cliente_Lista is set, and eventFilter checks for that.
TClientes_Lista::TClientes_Lista(db::Connection& conexao, const TSettings& config, TVenda& venda,
                                 QWidget* parent)
    : PainelModal(QStringLiteral("Clientes_Lista"), Titulo_Lista, QSize(1024, 740), parent),
      m_conexao(conexao), m_config(config), m_venda(venda) {
    Cobrir_Pai();
    Rct_Painel->setMaximumWidth(960);
    // The panel stands the screen's height less 100 and slides in from x = -700 in a
    // second.
    if (QScreen* tela = screen()) Rct_Painel->setMaximumHeight(tela->geometry().height() - 100);
    Entrada(1000, [](const QRect& alvo) { return QPoint(-700, alvo.y()); });
    // This may be null when the panel has no such label; Mostrar_Pagina checks before using it.
    m_titulo = Rct_Painel->findChild<QLabel*>(QStringLiteral("Lab_Titulo"));

    auto* icone = new QLabel;
    // The icon is drawn once into a transparent pixmap. The painter is scoped so that it finishes
    // before the pixmap is handed to the label.
    QPixmap pm(36, 36);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        Desenhar_Pessoa(&p, QRectF(0, 0, 36, 36), Qt::white);
    }
    icone->setPixmap(pm);
    Titulo()->insertWidget(0, icone);

    Lab_Subtitulo =
        new QLabel(QStringLiteral("Clientes cadastrado no site e neste terminal"), Rct_Painel);
    Lab_Subtitulo->setObjectName(QStringLiteral("Lab_Subtitulo"));
    Lab_Subtitulo->setStyleSheet(QStringLiteral("color: #455A64; font-size: 13pt;"));
    Corpo()->addWidget(Lab_Subtitulo);

    TabControl1 = new QStackedWidget(Rct_Painel);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    Corpo()->addWidget(TabControl1, 1);

    Criar_Lista();
    Criar_Cadastro();

    connect(SpeedButton2, &QPushButton::clicked, this, &TClientes_Lista::SpeedButton2Click);
    connect(Rct_BtVender, &QPushButton::clicked, this, &TClientes_Lista::Rct_BtVenderClick);
    connect(Rct_BtCancel, &QPushButton::clicked, this, &TClientes_Lista::Rct_BtCancelClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &TClientes_Lista::SpeedButton3Click);
    connect(Image1, &QToolButton::clicked, this, &TClientes_Lista::Image1Click);
    connect(Rec_Bt_Salvar, &QPushButton::clicked, this, &TClientes_Lista::Lab_Bt_SalvarClick);
    connect(Rct_Bt_Voltar, &QPushButton::clicked, this, &TClientes_Lista::Lab_Bt_VoltarClick);
    // Focus goes back to the search box so the arrows and Enter keep passing through its filter.
    connect(Lbx_Cupom, &QListView::clicked, this, [this](const QModelIndex& i) {
        Selecionar_Linha(i.row());
        Edt_Busca->setFocus();
    });
    // Selects the row, then takes the same path as the VENDER button, including its comparison
    // with Temp_Busca.
    connect(Lbx_Cupom, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
        Selecionar_Linha(i.row());
        Rct_BtVenderClick();
    });

    Alerta_Normal();
    if (m_config.conf_Cliente_Lista)
        m_nomes = new TNomes_Oferta(
            m_conexao, Cbx_Client_Nome, [this] { focusNextChild(); }, this);
    // Index -1 leaves the name box empty instead of showing the first entry.
    Cbx_Client_Nome->setCurrentIndex(-1);
    Mostrar_Pagina(Tb_Lista);
}

TClientes_Lista::TClientes_Lista(TDModule& DModule, const TSettings& config, TVenda& venda,
                                 QWidget* parent)
    : TClientes_Lista(DModule.FDConnection1, config, venda, parent) {}

TClientes_Lista::~TClientes_Lista() {
    // Once added to the stack, the stack owns the page. Only a page never shown still needs
    // deleting here.
    if (!Tb_Cad->parent()) delete Tb_Cad;
}

// The states and the country's cities are read when the registration page first needs
// them: most openings only pick a customer from the list, and reading and sorting five
// thousand cities was half of the window's opening.
void TClientes_Lista::Preencher_Listas() {
    // m_listas is never reset, so the lists are read once per window and later openings reuse
    // them.
    if (m_listas) return;
    m_listas = true;
    Cbx_Client_Estado->addItems(Clientes_Estados(m_conexao));
    // A plain list of texts: an item object for each of the country's cities is slow to
    // make at every opening.
    Cbx_Client_Cidade->setModel(
        new QStringListModel(Clientes_Cidades(m_conexao), Cbx_Client_Cidade));
    // The company's state and city start selected, and escolher adds them when the lists lack
    // them.
    if (!m_config.Emp_UF.isEmpty()) escolher(Cbx_Client_Estado, m_config.Emp_UF);
    if (!m_config.Emp_Cidade.isEmpty()) escolher(Cbx_Client_Cidade, m_config.Emp_Cidade);
}

void TClientes_Lista::Mostrar_Pagina(QWidget* pagina) {
    // The lists are filled before the page shows so the combos already hold their entries. The
    // first call also adds the page to the stack.
    if (pagina == Tb_Cad) {
        if (TabControl1->indexOf(Tb_Cad) < 0) TabControl1->addWidget(Tb_Cad);
        Preencher_Listas();
    }
    TabControl1->setCurrentWidget(pagina);
    if (m_titulo) m_titulo->setText(pagina == Tb_Cad ? Titulo_Cad : Titulo_Lista);
    setWindowTitle(pagina == Tb_Cad ? Titulo_Cad : Titulo_Lista);
    (pagina == Tb_Cad ? static_cast<QWidget*>(Edt_Client_CPF) : Edt_Busca)->setFocus();
}

// Each opening starts with no chosen document and no noted search text, so the first Enter only
// notes the text. The box keeps its earlier text, and the search runs on it.
void TClientes_Lista::showEvent(QShowEvent* event) {
    PainelModal::showEvent(event);
    CPF_CNPJ.clear();
    Temp_Busca.clear();
    Mostrar_Pagina(Tb_Lista);
    Cliente_Busca();
    Edt_Busca->end(false);
}

void TClientes_Lista::Cliente_Busca() {
    // Making the first row current lets Enter take a customer without touching the arrows.
    m_modelo->Definir(Clientes_Pesquisar(m_conexao, Edt_Busca->text()));
    if (m_modelo->rowCount() > 0) Lbx_Cupom->setCurrentIndex(m_modelo->index(0));
}

int TClientes_Lista::Linha_Selecionada() const {
    const QModelIndexList sel = Lbx_Cupom->selectionModel()->selectedIndexes();
    // -1 when nothing is selected; Escolher and Mover_Selecao depend on that value.
    return sel.isEmpty() ? -1 : sel.first().row();
}

void TClientes_Lista::Selecionar_Linha(int linha) {
    // An index outside the rows is ignored. The chosen row's document replaces the search text, so
    // the next Enter search finds that customer.
    if (linha < 0 || linha >= m_modelo->rowCount()) return;
    const QModelIndex i = m_modelo->index(linha);
    Lbx_Cupom->setCurrentIndex(i);
    Lbx_Cupom->scrollTo(i);
    Edt_Busca->setText(i.data(TClientes_Modelo::Papel_CPF).toString());
    Edt_Busca->end(false);
}

void TClientes_Lista::Mover_Selecao(int passo) {
    const int n = m_modelo->rowCount();
    if (n == 0) return;
    const int atual = Linha_Selecionada();
    // With no selection the first row is taken. Otherwise the move clamps at the ends: with 5 rows
    // and row 4 selected, Down stays on row 4.
    Selecionar_Linha(atual < 0 ? 0 : std::clamp(atual + passo, 0, n - 1));
}

void TClientes_Lista::Rct_BtVenderClick() {
    // A single result is made current, so Enter can take it even after the selection was lost.
    if (m_modelo->rowCount() == 1) Lbx_Cupom->setCurrentIndex(m_modelo->index(0));
    // A first call with a new text only records it: with "silva" typed and Temp_Busca empty, the
    // first Enter records "silva", and a second Enter with the text unchanged calls Escolher.
    if (Edt_Busca->text() != Temp_Busca) {
        Temp_Busca = Edt_Busca->text();
        return;
    }
    Escolher();
}

void TClientes_Lista::Escolher() {
    const int linha = Linha_Selecionada();
    if (linha < 0) return;
    // CPF_CNPJ is the window's result, read after accept. Without a selected row the window stays
    // open.
    CPF_CNPJ = m_modelo->Linha(linha).cpf_cnpj;
    accept();
}

void TClientes_Lista::Rct_BtCancelClick() {
    // Clearing the result lets the caller see that no customer was chosen.
    CPF_CNPJ.clear();
    PainelModal::reject();
}

void TClientes_Lista::reject() {
    // Escape on the form returns to the list; only on the list does it close the window.
    if (TabControl1->currentWidget() == Tb_Cad)
        Lab_Bt_VoltarClick();
    else
        Rct_BtCancelClick();
}

void TClientes_Lista::SpeedButton2Click() {
    Mostrar_Pagina(Tb_Cad);
}

void TClientes_Lista::SpeedButton3Click() {
    // Only an empty field gets a generated CPF, so a typed document is never overwritten.
    if (Edt_Client_CPF->text().isEmpty()) Edt_Client_CPF->setText(GeraCPF(false));
}

void TClientes_Lista::Image1Click() {
    // Fewer than 8 digits is rejected before any request is made.
    if (SoNumeros(Edt_Client_CEP->text()).size() < 8) {
        MessageBox::ShowMessage(QStringLiteral("O CEP precisa ter 8 dígitos numéricos"));
        return;
    }
    // The lists are filled first so escolher finds the service's state and city among the existing
    // entries. Filled afterwards, they would gain those entries a second time.
    Preencher_Listas();
    Edt_Client_CEP->setText(FormataCEP(Edt_Client_CEP->text()));
    TCEP r;
    // The lookup blocks the event loop for up to 15 seconds, so the wait cursor stands in for
    // feedback.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool achou = CEP_Buscar(Edt_Client_CEP->text(), r);
    QApplication::restoreOverrideCursor();
    if (!achou) {
        MessageBox::ShowMessage(QStringLiteral("CEP não encontrado."));
        return;
    }
    // Upper case matches the form's fields and the list entries, which escolher compares
    // case-sensitively.
    Edt_Client_CEP->setText(r.cep.toUpper());
    Edt_Client_End->setText(r.logradouro.toUpper());
    Edt_Client_Bairro->setText(r.bairro.toUpper());
    Edt_Client_Referencia->setText(r.complemento.toUpper());
    if (!r.uf.isEmpty()) escolher(Cbx_Client_Estado, r.uf.toUpper());
    if (!r.localidade.isEmpty()) escolher(Cbx_Client_Cidade, r.localidade.toUpper());
}

// Returns false only for a duplicate, after clearing and refocusing the field; the save stops on
// that. An invalid document only turns the text red and still returns true.
bool TClientes_Lista::Edt_Client_CPFExit() {
    const QString texto = Edt_Client_CPF->text();
    if (texto.isEmpty()) return true;
    // Only the customer loaded into this form is itself; the sale's customer is not.
    if (Cliente_CPF_Duplicado(m_conexao, texto, m_carregado)) {
        MessageBox::ShowMessage(
            QStringLiteral("Existe outro cadastro com este mesmo CPF ou CNPJ."));
        Edt_Client_CPF->clear();
        Edt_Client_CPF->setFocus();
        return false;
    }
    Edt_Client_CPF->setStyleSheet(
        Cliente_Documento_Valido(texto) ? QString() : QStringLiteral("QLineEdit { color: red; }"));
    return true;
}

void TClientes_Lista::Edt_Client_FoneExit() {
    Edt_Client_Fone->setText(FormataTelefone(Edt_Client_Fone->text()));
}

void TClientes_Lista::Edt_Client_CEPExit() {
    Edt_Client_CEP->setText(FormataCEP(Edt_Client_CEP->text()));
}

void TClientes_Lista::Alerta_Normal() {
    Lab_Client_Title->setText(QStringLiteral("Identificação do Cliente"));
    Lab_Client_Alert->setText(QStringLiteral("Preencha corretamente os dados de Entrega."));
    Lab_Client_Title->setStyleSheet(
        QStringLiteral("QLabel { color: black; font-size: 16pt; font-weight: bold; }"));
    Lab_Client_Alert->setStyleSheet(QStringLiteral("QLabel { color: black; font-size: 13pt; }"));
}

// The customer is looked up by the CPF text, or by the exact name when the CPF is empty. When none
// is found the form stays as it is. A found customer becomes the sale's customer, and m_carregado
// marks the form as an update.
void TClientes_Lista::Abre_Cliente() {
    Preencher_Listas();
    Alerta_Normal();
    Edt_Client_CPF->setStyleSheet(QString());
    try {
        TCliente_Registro r;
        if (!Cliente_Carregar(m_conexao, Edt_Client_CPF->text(), Cbx_Client_Nome->currentText(), r))
            return;
        // Leaving the state or city of a customer already loaded would wipe the edits.
        if (r.id == m_carregado) return;
        m_venda.Venda_Cliente_ID = r.id;
        m_carregado = r.id;
        Edt_Client_CPF->setText(r.cpf_cnpj);
        Cbx_Client_Nome->setEditText(r.nome);
        Edt_Client_End->setText(r.endereco);
        Edt_Client_Bairro->setText(r.bairro);
        Edt_Client_Num->setText(r.numero);
        Edt_Client_CEP->setText(r.cep);
        Edt_Client_Fone->setText(r.fone);
        // The city is added when the list lacks it, but the state is only selected when the list
        // already holds it.
        if (!r.cidade.isEmpty()) escolher(Cbx_Client_Cidade, r.cidade);
        const int uf =
            Cbx_Client_Estado->findText(r.estado, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (uf >= 0) Cbx_Client_Estado->setCurrentIndex(uf);
    } catch (const Error& e) {
        // A failed lookup is reported, and the form and the sale's customer stay as they were.
        MessageBox::ShowMessage(QStringLiteral("[Abre_Cliente] Erro: ") + e.message());
    }
}

TCliente_Form TClientes_Lista::Ler_Form() const {
    TCliente_Form f;
    f.cpf = Edt_Client_CPF->text();
    f.nome = Cbx_Client_Nome->currentText();
    f.cep = Edt_Client_CEP->text();
    f.nascimento = Dt_Client_Nasc->date();
    f.fone = Edt_Client_Fone->text();
    f.endereco = Edt_Client_End->text();
    f.numero = Edt_Client_Num->text();
    f.bairro = Edt_Client_Bairro->text();
    f.estado_digitado = Cbx_Client_Estado->currentText();
    f.cidade_digitada = Cbx_Client_Cidade->currentText();
    // The typed text and the picked entry are both kept: the sale stores the typed text, while the
    // insert uses the picked entry or falls back to the company's.
    f.estado = escolhido(Cbx_Client_Estado);
    f.cidade = escolhido(Cbx_Client_Cidade);
    f.referencia = Edt_Client_Referencia->text();
    return f;
}

QWidget* TClientes_Lista::Campo(Campo_Cliente campo) const {
    // Every enumerator except Nenhum maps to a widget, so a caller that has already ruled out
    // Nenhum always gets a non-null widget.
    switch (campo) {
    case Campo_Cliente::CPF:
        return Edt_Client_CPF;
    case Campo_Cliente::Nome:
        return Cbx_Client_Nome;
    case Campo_Cliente::CEP:
        return Edt_Client_CEP;
    case Campo_Cliente::Estado:
        return Cbx_Client_Estado;
    case Campo_Cliente::Cidade:
        return Cbx_Client_Cidade;
    case Campo_Cliente::Endereco:
        return Edt_Client_End;
    case Campo_Cliente::Bairro:
        return Edt_Client_Bairro;
    case Campo_Cliente::Numero:
        return Edt_Client_Num;
    case Campo_Cliente::Fone:
        return Edt_Client_Fone;
    case Campo_Cliente::Nenhum:
        break;
    }
    return nullptr;
}

void TClientes_Lista::Lab_Bt_SalvarClick() {
    Preencher_Listas();
    // A duplicate CPF stops the save here, before validation, with the field already cleared.
    if (!Edt_Client_CPFExit()) return;
    TCliente_Form f = Ler_Form();
    const TCliente_Validacao v = Cliente_Validar(f);
    // Written back before checking the result, because Cliente_Validar rewrites the CEP and the
    // telephone as formatted and an empty number as "SN", even when it then rejects another field.
    Edt_Client_CEP->setText(f.cep);
    Edt_Client_Num->setText(f.numero);
    Edt_Client_Fone->setText(f.fone);
    if (v.campo != Campo_Cliente::Nenhum) {
        MessageBox::ShowMessage(v.mensagem);
        QWidget* w = Campo(v.campo);
        if (v.esvaziar) {
            // Only one of these casts succeeds for a given field, so the field is cleared in the
            // way that suits its type.
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
            if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(QString());
        }
        w->setFocus();
        return;
    }

    // The sale takes the typed form with no customer id yet; the id is set only after the database
    // write succeeds.
    m_venda.Venda_Cliente_ID = 0;
    m_venda.Venda_Cliente_CPF = f.cpf;
    m_venda.Venda_Cliente_Nome = f.nome;
    m_venda.Venda_Cliente_Endereco = f.endereco;
    m_venda.Venda_Cliente_Bairro = f.bairro;
    m_venda.Venda_Cliente_Numero = f.numero;
    m_venda.Venda_Cliente_Cidade = f.cidade_digitada;
    m_venda.Venda_Cliente_CEP = f.cep;
    m_venda.Venda_Cliente_Fone = f.fone;
    m_venda.Venda_Cliente_Estado = f.estado_digitado;
    m_venda.Venda_Cliente_Nasc = f.nascimento;
    m_venda.Venda_Cliente_Referencia = f.referencia;
    Cliente_Digitado = f;

    Alerta_Normal();
    // Even a form that passed Cliente_Validar meets this last check. Its alert goes into the red
    // label instead of a message box.
    const TCliente_Validacao guarda = Cliente_Salva_Conferir(f);
    if (guarda.campo != Campo_Cliente::Nenhum) {
        Lab_Client_Alert->setText(guarda.mensagem);
        Lab_Client_Alert->setStyleSheet(QStringLiteral("QLabel { color: red; font-size: 13pt; }"));
        Campo(guarda.campo)->setFocus();
        return;
    }
    try {
        // A customer loaded into the form is rewritten, not registered a second time.
        if (m_carregado > 0) {
            Cliente_Atualiza(m_conexao, m_carregado, f, m_config);
            m_venda.Venda_Cliente_ID = m_carregado;
        } else {
            m_venda.Venda_Cliente_ID = Cliente_Salva(m_conexao, f, m_config);
        }
    } catch (const Error&) {
        // A failing insert or update leaves the id at 0, so the window stays open.
        m_venda.Venda_Cliente_ID = 0;
    }
    // The window closes only with a stored customer, passing its CPF as the result.
    if (m_venda.Venda_Cliente_ID > 0) {
        CPF_CNPJ = m_venda.Venda_Cliente_CPF;
        accept();
    }
}

void TClientes_Lista::Lab_Bt_VoltarClick() {
    Mostrar_Pagina(Tb_Lista);
    // The search box is cleared before the search, so the list returns to the first 50 customers.
    Edt_Busca->clear();
    Edt_Busca->setFocus();
    Cliente_Busca();
}

void TClientes_Lista::Saiu_Do_Campo(QObject* campo) {
    // The exit handlers show message boxes and move focus, which fire new FocusOut events.
    // m_saindo keeps those from running the checks again. The checks also do not run off the form
    // or while the window is hidden.
    if (m_saindo || TabControl1->currentWidget() != Tb_Cad || !isVisible()) return;
    m_saindo = true;
    // Nome, Estado and Cidade all try to load a stored customer, so leaving either list after a
    // name can also fill the form.
    if (campo == Edt_Client_CPF)
        Edt_Client_CPFExit();
    else if (campo == Edt_Client_Fone)
        Edt_Client_FoneExit();
    else if (campo == Edt_Client_CEP)
        Edt_Client_CEPExit();
    else if (campo == Cbx_Client_Nome || campo == Cbx_Client_Estado || campo == Cbx_Client_Cidade)
        Abre_Cliente();
    m_saindo = false;
}

bool TClientes_Lista::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to a popup (a combo's list or the name completion) or to another window does
        // not mean the field was left, so no checks run.
        if (razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason)
            Saiu_Do_Campo(watched);
        return PainelModal::eventFilter(watched, event);
    }
    const bool tecla = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!tecla) return PainelModal::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool desce = event->type() == QEvent::KeyPress;

    if (watched == Edt_Busca) {
        if (enter) {
            // Down confirms (or notes the text), up searches: Enter on a new text
            // searches, a second Enter takes the selected customer.
            if (!k->isAutoRepeat()) {
                if (desce)
                    Rct_BtVenderClick();
                else if (isVisible() && TabControl1->currentWidget() == Tb_Lista)
                    Cliente_Busca();
            }
            return true;
        }
        // The arrows move the list's selection while focus stays in the search box.
        if (desce && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            Mover_Selecao(k->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        // Insert opens the form only from the search box, and only on the key press.
        if (desce && k->key() == Qt::Key_Insert) {
            SpeedButton2Click();
            return true;
        }
    } else if (watched == Lbx_Cupom) {
        // Enter on the list chooses at once, without the note-then-confirm step of the search box.
        if (enter) {
            if (desce && !k->isAutoRepeat()) Escolher();
            return true;
        }
    } else if (TabControl1->currentWidget() == Tb_Cad && desce) {
        auto* combo = qobject_cast<QComboBox*>(watched);
        // While a combo's popup is open, Enter is left to the combo to pick the entry.
        if (enter && !(combo && combo->view()->isVisible())) {
            // The offered name is accepted before focus moves on, so the exit check sees the
            // completed name.
            if (watched == Cbx_Client_Nome && m_nomes) m_nomes->Aceitar();
            focusNextChild();
            return true;
        }
        switch (k->key()) {
        case Qt::Key_F2:
            SpeedButton3Click();
            return true;
        case Qt::Key_F3:
            Image1Click();
            return true;
        case Qt::Key_F5:
            Lab_Bt_SalvarClick();
            return true;
        default:
            break;
        }
    }
    return PainelModal::eventFilter(watched, event);
}
