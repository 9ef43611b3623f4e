/*
 * Runs the sales-list tab: it fills a list model with local and cloud sales, previews the selected
 * row's receipt, and carries out the row actions (reopen, delete, courier, print, upload) from
 * buttons, function keys and clicks. Venda_Lista_Listar is the full rebuild, while
 * Venda_Lista_Locais_Atualizar rereads only the local rows and keeps the cloud rows and the
 * selection. Every preview goes through Venda_Lista_Visualizar, which composes the receipt through
 * Compor_Cupom and then calls Arrumar_Botoes to regrid the buttons whose visibility it changed.
 * m_listando marks changes made by code, so the signals they fire are ignored; m_clicando defers a
 * mouse click's preview to the button's release. Impressao_Nuvem bundles the callbacks through
 * which the printing code reaches the prints laid out by the cloud account.
 */
#include "Lista_Tab_Unit.h"

#include "cloud/Fila_Envio_Core.h"
#include "foundation/DModule_Unit.h"
#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "printing/Impressao_Escolha.h"
#include "printing/Impressao_Web.h"
#include "printing/Print_Options_Unit.h"
#include "sale/Fila_Envio_Unit.h"
#include "sale/Funcionarios_Lista_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Lista_Modelo.h"
#include "sale/Vendas_Tab_Unit.h"
#include "sale/Web_Tab_Unit.h"
#include "widgets/Desenhos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <numeric>
#include <optional>

namespace {

// Every row action shows this message when no row is selected.
const QString SELECIONE = QStringLiteral("Selecione um item na lista!");

} // namespace

// An outer layout on the tab page holds this widget, so the tab fills its page. The order matters:
// Criar_Barra runs before its controls are laid out, and Arrumar_Botoes needs both VertScrollBox1
// and m_botoes to exist.
TLista_Tab::TLista_Tab(TPrincipal& principal, QWidget* tab) : QWidget(tab), m_principal(principal) {
    setObjectName(QStringLiteral("Lista_Tab"));
    auto* fora = new QVBoxLayout(tab);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->addWidget(this);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(24, 16, 24, 16);
    raiz->setSpacing(12);
    Criar_Barra();
    auto* barra = new QHBoxLayout;
    barra->setSpacing(10);
    barra->addWidget(Dt_Venda_Busca);
    barra->addWidget(Edt_Venda_Busca, 1);
    barra->addWidget(Bt_Vendas_List);
    raiz->addLayout(barra);

    auto* corpo = new QHBoxLayout;
    // Kept for resizeEvent, which sets the stretch of item 0 (the list) and item 1 (the preview
    // column).
    m_corpo = corpo;
    corpo->setSpacing(16);
    raiz->addLayout(corpo, 1);

    m_modelo = new VendasListaModel(this);
    Lbx_Vendas_Lista = new QListView(this);
    Lbx_Vendas_Lista->setObjectName(QStringLiteral("Lbx_Vendas_Lista"));
    Lbx_Vendas_Lista->setModel(m_modelo);
    m_delegate = new VendasListaDelegate(Lbx_Vendas_Lista);
    Lbx_Vendas_Lista->setItemDelegate(m_delegate);
    Lbx_Vendas_Lista->setUniformItemSizes(false);
    Lbx_Vendas_Lista->setResizeMode(QListView::Adjust);
    Lbx_Vendas_Lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Lbx_Vendas_Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lbx_Vendas_Lista->setCursor(Qt::PointingHandCursor);
    Lbx_Vendas_Lista->setStyleSheet(
        QStringLiteral("QListView { background: white; border: 1px solid #D0D5D8; }"));
    // The viewport receives the mouse events, so clicks are read in eventFilter. Keyboard moves
    // arrive through currentChanged, connected below.
    Lbx_Vendas_Lista->viewport()->installEventFilter(this);
    connect(Lbx_Vendas_Lista->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Linha_Atual_Mudou(); });
    // The 3:2 stretch holds only until the first resizeEvent replaces it.
    corpo->addWidget(Lbx_Vendas_Lista, 3);
    // Wide enough, at the narrowest, for a row's total, date and time beside its picture.
    Lbx_Vendas_Lista->setMinimumWidth(300);
    // Each picture is a hidden label holding a 30 px pixmap; the delegate draws rows from these
    // labels through Figuras. Kind -1 is the courier group picture.
    auto figura = [this](const char* nome, int tipo) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->setPixmap(Figura_Venda(tipo, 30));
        l->hide();
        return l;
    };
    Img_BtLoad0 = figura("Img_BtLoad0", 0);
    Img_BtLoad1 = figura("Img_BtLoad1", 1);
    Img_BtLoad2 = figura("Img_BtLoad2", 2);
    Img_Entrg_Grupo = figura("Img_Entrg_Grupo", -1);
    m_delegate->Figuras = {Img_BtLoad0, Img_BtLoad1, Img_BtLoad2, Img_Entrg_Grupo};

    auto* direita = new QVBoxLayout;
    direita->setSpacing(10);
    corpo->addLayout(direita, 2);
    Criar_Visualizacao(this);
    direita->addWidget(VertScrollBox1, 1);

    Criar_Botoes();
    direita->addLayout(m_botoes);
    // When the preview changes width, the buttons are rearranged; eventFilter catches its Resize
    // events.
    VertScrollBox1->installEventFilter(this);
    Arrumar_Botoes();

    connect(Bt_Vendas_List, &QPushButton::clicked, this, [this] { Venda_Lista_Listar(); });
    connect(Rct_Bt_EdtVenda, &QPushButton::clicked, this, [this] { Img_Bt_EdtVendaClick(); });
    connect(Rct_Bt_DelVenda, &QPushButton::clicked, this, [this] { Rct_Bt_DelVendaClick(); });
    connect(Rct_Bt_Entregador, &QPushButton::clicked, this, [this] { Rct_Bt_EntregadorClick(); });
    connect(Rct_Bt_PrintVenda, &QPushButton::clicked, this, [this] { Rct_Bt_PrintVendaClick(); });
    connect(Rct_Bt_UpLoad, &QPushButton::clicked, this, [this] { Venda_Lista_UpLoadBt(); });
    // The print button on the card works with no row selected; it then passes an empty optional.
    connect(Circ_Cupom_Print, &QPushButton::clicked, this, [this] {
        std::optional<TLista_Selecao> selecao;
        if (const TLista_Linha* l = Selecionada()) selecao = TLista_Selecao{l->tag, l->detalhe};
        Circ_Cupom_PrintClick(m_principal.DModule(), m_principal.Config, selecao,
                              Impressao_Nuvem());
    });

    // The preview composes the receipt as a print would, without printing it, and shows
    // the file it wrote.
    Compor_Cupom = [this](const TLista_Linha& linha, QStringList& linhas) {
        return Impressao_Previa(m_principal.DModule(), m_principal.Config,
                                {linha.tag, linha.detalhe}, Impressao_Nuvem(), linhas);
    };
}

TLista_Tab::~TLista_Tab() = default;

// Each callback builds its TImpressao_Web only when called. It therefore uses the Config, URL and
// folders as they are at print time, not as they were when this bundle was made.
TImpressao_Nuvem TLista_Tab::Impressao_Nuvem() {
    auto web = [this] {
        TDModule& dm = m_principal.DModule();
        return TImpressao_Web{m_principal.Config, m_principal.WebAPI_URL, dm.Sistema_DirName,
                              dm.Pasta_Empresa(m_principal.Config)};
    };
    TImpressao_Nuvem n;
    n.Imprime_Cupom_NaoFiscal_WEB = [web](qint32 id, bool imprimir) {
        return ::Imprime_Cupom_NaoFiscal_WEB(web(), id, imprimir);
    };
    n.Imprime_Lista_Entrega_WEB = [this, web](qint32 id, bool imprimir) {
        // The delivery list prints for the day in the date control at the moment of printing.
        return ::Imprime_Lista_Entrega_WEB(web(), id, imprimir, Dt_Venda_Busca->date());
    };
    n.Imprime_Relatorio_GerencialWEB = [web](const QDate& dia) {
        ::Imprime_Relatorio_GerencialWEB(web(), dia);
    };
    n.Imprime_Cupom_Pedido001 = [this](qint32 id) { Imprime_Cupom_Pedido001(id); };
    return n;
}

// Builds the order's address for today's date, opens it in the web tab and brings that tab to the
// front.
void TLista_Tab::Imprime_Cupom_Pedido001(qint32 Venda_ID) {
    const QString url =
        Imprime_Cupom_Pedido001_Endereco(m_principal.DModule().FDConnection1,
                                         m_principal.Config.Emp_ID, Venda_ID, QDate::currentDate());
    m_principal.Web().Abrir_URL(QUrl(url));
    m_principal.Mostrar_Aba(m_principal.Tab_WebBrozer);
}

// Returns a pointer into the model's rows. Tem checks the row number, so an index left over from
// an earlier list yields null rather than a row out of range.
const TLista_Linha* TLista_Tab::Selecionada() const {
    const QModelIndex i = Lbx_Vendas_Lista->currentIndex();
    return i.isValid() && m_modelo->Tem(i.row()) ? &m_modelo->Linha(i.row()) : nullptr;
}

void TLista_Tab::Selecionar(int row) {
    Lbx_Vendas_Lista->setCurrentIndex(m_modelo->index(row, 0));
}

void TLista_Tab::Focar_Lista() {
    Lbx_Vendas_Lista->setFocus();
}

// Both setters run under m_listando, so resetting the date does not start a listing.
void TLista_Tab::Reiniciar() {
    m_listando = true;
    Dt_Venda_Busca->setDate(QDate::currentDate());
    Edt_Venda_Busca->setEditText(QString());
    m_listando = false;
}

// The Fim guard clears m_listando when the block ends, even if a call inside throws. Selecionar(0)
// fires currentChanged inside the block, where Linha_Atual_Mudou ignores it; the preview is then
// drawn once, after the block.
void TLista_Tab::Venda_Lista_Listar() {
    TDModule& dm = m_principal.DModule();
    {
        m_listando = true;
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{m_listando};

        // clear() also drops the typed text, so the text is saved first and put back.
        // setCurrentIndex(-1) keeps the first name from replacing it.
        const QString texto = Edt_Venda_Busca->currentText();
        Edt_Venda_Busca->clear();
        Edt_Venda_Busca->addItems(Venda_Lista_Funcionarios(dm.FDConnection1));
        Edt_Venda_Busca->setCurrentIndex(-1);
        Edt_Venda_Busca->setEditText(texto);

        // The old receipt goes away before the slower database and web queries run.
        Lyt_Cupom2->hide();
        Lbx_Vendas_ListCup->clear();
        Lab_Lista_Vazia->show();

        const QDate dia = Dt_Venda_Busca->date();
        // Local rows are read by day only; the search text is passed only to the cloud query
        // below.
        QList<TLista_Linha> linhas =
            Venda_Lista_Locais(dm.FDConnection1, dia, m_principal.Config.conf_Mask_Decimal);
        Fila_Envio_Marcar(dm.FDConnection1, linhas, m_principal.Config.conf_fila_envio);
        try {
            // Rows from the cloud account are appended after the local ones. ConexaoWeb records
            // whether this call succeeded, and the print choice later reads it.
            Venda_Lista_WebAPI(m_principal.Config, m_principal.WebAPI_URL, texto, dia, linhas);
            m_principal.ConexaoWeb = true;
        } catch (const WebAPIError&) {
            // Off-line: the local rows, and the cloud rows read before the failure, stay.
            m_principal.ConexaoWeb = false;
        }
        m_modelo->Definir(std::move(linhas));
        if (m_modelo->rowCount() > 0) Selecionar(0);
    }
    // The row the list selected is the one on screen, and the badge counts what the
    // list now shows as not sent.
    Venda_Lista_Visualizar(Selecionada());
    m_principal.Venda_Alert();
}

// The new local rows come first, followed by the model's current non-local rows unchanged. The
// selection is keyed by kind and tag, copied before Definir replaces the rows. Example: a local
// sale with tag 57 that has since been uploaded no longer appears as a local row, so linha stays
// -1 and its preview is emptied. If nothing was selected, the preview is left alone.
void TLista_Tab::Venda_Lista_Locais_Atualizar() {
    TDModule& dm = m_principal.DModule();
    QList<TLista_Linha> linhas = Venda_Lista_Locais(dm.FDConnection1, Dt_Venda_Busca->date(),
                                                    m_principal.Config.conf_Mask_Decimal);
    Fila_Envio_Marcar(dm.FDConnection1, linhas, m_principal.Config.conf_fila_envio);
    for (const TLista_Linha& l : m_modelo->Linhas())
        if (l.tipo != TLista_Tipo::Local) linhas << l;
    const TLista_Linha* antes = Selecionada();
    const std::optional<std::pair<TLista_Tipo, qint32>> selecao =
        antes ? std::optional(std::pair(antes->tipo, antes->tag)) : std::nullopt;
    int linha = -1;
    for (int i = 0; selecao && i < linhas.size(); ++i)
        if (linhas[i].tipo == selecao->first && linhas[i].tag == selecao->second) linha = i;
    // m_listando silences the currentChanged that Definir and Selecionar may fire, so a preview
    // that is still valid is not composed again.
    m_listando = true;
    m_modelo->Definir(std::move(linhas));
    if (linha >= 0) Selecionar(linha);
    m_listando = false;
    // The receipt shown stays with its row; a row that went up takes its receipt along.
    if (selecao && linha < 0) Venda_Lista_Visualizar(nullptr);
}

// A mouse press makes the view move the current row and set m_clicando first. The preview then
// waits for the release, so one click composes the receipt only once.
void TLista_Tab::Linha_Atual_Mudou() {
    // A click previews on its release (Lbx_Vendas_ListaItemClick), once.
    if (m_listando || m_clicando) return;
    Venda_Lista_Visualizar(Selecionada());
}

void TLista_Tab::Lbx_Vendas_ListaItemClick() {
    Venda_Lista_Visualizar(Selecionada());
}

bool TLista_Tab::Edt_Venda_BuscaKeyUp(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    Venda_Lista_Listar();
    return true;
}

// Reopen and delete are shown for no row, a row with an empty detail, or the detail "Entregador";
// any other detail hides them. Updates are off while the list is refilled, so it is not repainted
// once per line.
void TLista_Tab::Venda_Lista_Visualizar(const TLista_Linha* linha) {
    Rct_Bt_DelVenda->show();
    Rct_Bt_EdtVenda->show();
    if (linha) {
        const QString d = linha->detalhe.trimmed();
        if (!d.isEmpty() && d != QStringLiteral("Entregador")) {
            Rct_Bt_DelVenda->hide();
            Rct_Bt_EdtVenda->hide();
        }
    }
    Lbx_Vendas_ListCup->setUpdatesEnabled(false);
    Lyt_Cupom2->hide();
    VertScrollBox1->show();
    Lbx_Vendas_ListCup->clear();
    Lab_Lista_Vazia->show();
    QStringList linhas;
    bool composto = false;
    // Nothing is composed for a row whose tag is 0 or less, or when no composer is set. Only Error
    // and Abort are caught; any other exception leaves the method.
    if (linha && linha->tag > 0 && Compor_Cupom) {
        try {
            composto = Compor_Cupom(*linha, linhas);
        } catch (const Error&) {
            composto = false; // a preview that fails shows nothing
        } catch (const Abort&) {
            composto = false;
        }
    }
    if (composto) {
        for (int i = 0; i < linhas.size(); ++i) {
            auto* item = new QListWidgetItem(linhas[i], Lbx_Vendas_ListCup);
            item->setFlags(Qt::ItemIsEnabled);
            item->setFont(Lbx_Vendas_ListCup->font());
            item->setSizeHint(QSize(0, 20));
            item->setData(Qt::UserRole, i);
        }
        // Example: a 30-line receipt gives 20·30 + 150 = 750 px. The 20 matches each item's size
        // hint.
        Lyt_Cupom2->setFixedHeight(20 * int(linhas.size()) + 150);
        Lyt_Cupom2->show();
        Lab_Lista_Vazia->hide();
    }
    Lbx_Vendas_ListCup->setUpdatesEnabled(true);
    Arrumar_Botoes();
}

// Runs on every resize of the preview and after every preview. Example: with 5 visible buttons,
// the widest 120 px, spacing 8 and width 400: 5 columns need 632 px, 4 need 504, 3 need 376, which
// fits. That gives (5+2)/3 = 2 rows and then (5+1)/2 = 3 columns. With nothing visible, the row
// count is 0 and one column is kept.
void TLista_Tab::Arrumar_Botoes() {
    const QList<QPushButton*> todos = {Rct_Bt_EdtVenda, Rct_Bt_DelVenda, Rct_Bt_Entregador,
                                       Rct_Bt_PrintVenda, Rct_Bt_UpLoad};
    QList<QPushButton*> visiveis;
    for (QPushButton* b : todos)
        if (!b->isHidden()) visiveis << b;
    const int largura = VertScrollBox1->width();
    const int espaco = m_botoes->horizontalSpacing();
    // The most buttons a row holds with every caption whole: the columns share the width
    // equally, so the widest caption decides.
    int maior = 0;
    for (QPushButton* b : visiveis)
        maior = std::max(maior, b->sizeHint().width());
    auto cabem = [&](int colunas) { return colunas * maior + (colunas - 1) * espaco <= largura; };
    int colunas = std::max<int>(1, visiveis.size());
    while (colunas > 1 && !cabem(colunas))
        --colunas;
    // Rows of equal length: five buttons in two rows go three and two.
    const int linhas = (int(visiveis.size()) + colunas - 1) / std::max(1, colunas);
    if (linhas > 0) colunas = (int(visiveis.size()) + linhas - 1) / linhas;
    const QString arranjo = QStringLiteral("%1/%2").arg(colunas).arg(
        std::accumulate(visiveis.begin(), visiveis.end(), QString(),
                        [](QString a, QPushButton* b) { return a + b->objectName(); }));
    // The key is the column count plus the names of the visible buttons. When it is unchanged, the
    // grid is left as it is, so an ordinary resize does not rebuild it.
    if (arranjo == m_arranjo) return;
    m_arranjo = arranjo;
    for (QPushButton* b : todos)
        m_botoes->removeWidget(b);
    for (int i = 0; i < visiveis.size(); ++i)
        m_botoes->addWidget(visiveis[i], i / colunas, i % colunas);
    // The hidden ones wait in a row of their own, which takes no room.
    int k = 0;
    for (QPushButton* b : todos)
        if (b->isHidden()) m_botoes->addWidget(b, linhas, k++);
}

// The reopened sale is loaded in the sales tab, that tab is brought to the front, and Cupom_Busca
// runs once it is shown.
void TLista_Tab::Img_Bt_EdtVendaClick() {
    const TLista_Linha* l = Selecionada();
    if (!l) {
        MessageBox::ShowMessage(SELECIONE);
        return;
    }
    const QString codigo = Venda_Lista_Codigo_Reabrir(m_principal.DModule().FDConnection1, *l);
    TVendas_Tab& vendas = m_principal.Vendas();
    vendas.Venda_Abre_Doc(codigo);
    m_principal.Mostrar_Aba(m_principal.Tab_Vendas);
    vendas.Cupom_Busca();
}

// Courier headers are ignored without a message. A cloud row counts as status 1 (sent) and is
// refused with the message. A local row is reserved against the upload queue, checked in the
// database, and only then deleted.
void TLista_Tab::Rct_Bt_DelVendaClick() {
    const TLista_Linha* l = Selecionada();
    if (!l) {
        MessageBox::ShowMessage(SELECIONE);
        return;
    }
    // Only this terminal's own rows are deleted: the tag of a cloud row or a header is
    // no local sale id.
    if (l->tipo == TLista_Tipo::Entregador) return;
    // Held from the check to the deletion: the upload queue must not send it meanwhile.
    std::optional<TFila_Reserva> reserva;
    if (l->tipo == TLista_Tipo::Local) reserva.emplace(Fila_Guarda(), l->tag, TFila_Dono::Tela);
    // A reservation that evaluates false means the queue already holds this sale, so the deletion
    // stops.
    if (reserva && !*reserva) {
        MessageBox::ShowMessage(Fila_Envio_Ocupada(QStringLiteral("excluída")));
        return;
    }
    const qint32 status = l->tipo == TLista_Tipo::Local
                              ? Venda_Lista_Status(m_principal.DModule().FDConnection1, l->tag)
                              : 1;
    if (status == 1) {
        MessageBox::ShowMessage(QStringLiteral("Vendas que já foram enviadas para o servidor não "
                                               "podem ser excluídas do terminal!"));
        return;
    }
    // After the deletion the whole list is rebuilt, with the preview emptied and the badge counted
    // again.
    m_principal.Vendas().Venda_Excluir(l->tag);
    Venda_Lista_Listar();
}

// Only cloud rows reach the dialog. A Funcionario_ID of 0 or less (no choice made) skips the
// update, but the list is rebuilt either way.
void TLista_Tab::Rct_Bt_EntregadorClick() {
    const TLista_Linha* l = Selecionada();
    if (!l) {
        MessageBox::ShowMessage(SELECIONE);
        return;
    }
    if (l->tipo == TLista_Tipo::Entregador) return;
    // The cloud account knows its own sale ids only: a sale still here is sent first.
    if (l->tipo == TLista_Tipo::Local) {
        MessageBox::ShowMessage(
            QStringLiteral("Envie a venda para o servidor antes de escolher o entregador."));
        return;
    }
    const qint32 venda_id = l->tag;
    TFuncionarios_Lista lista(m_principal.DModule(), window());
    lista.exec();
    if (lista.Funcionario_ID > 0)
        Entregador_Update_WEB(m_principal.Config, m_principal.WebAPI_URL, venda_id,
                              lista.Funcionario_ID);
    Venda_Lista_Listar();
}

// An empty choice means the options dialog was cancelled. ConexaoWeb, set by the last listing, is
// passed on to the chosen print.
void TLista_Tab::Rct_Bt_PrintVendaClick() {
    const TLista_Linha* l = Selecionada();
    if (!l) {
        MessageBox::ShowMessage(SELECIONE);
        return;
    }
    const TLista_Selecao selecao{l->tag, l->detalhe};
    const std::optional<int> escolha =
        TPrint_Options::Escolher(m_print_options, m_principal.DModule().Sistema_DirName, window());
    if (!escolha) return;
    Imprime_Escolha(*escolha, m_principal.DModule(), m_principal.Config, m_principal.ConexaoWeb,
                    selecao, Dt_Venda_Busca->date(), Impressao_Nuvem());
}

// Only local rows are sent. The web tab is shown whether the send succeeded or was refused.
void TLista_Tab::Venda_Lista_UpLoadBt() {
    const TLista_Linha* l = Selecionada();
    if (!l) {
        MessageBox::ShowMessage(SELECIONE);
        return;
    }
    if (l->tipo != TLista_Tipo::Local) {
        MessageBox::ShowMessage(QStringLiteral("Esta venda já está no servidor."));
        return;
    }
    const TUpload_Resultado r = Venda_Lista_UpLoad(m_principal, l->tag);
    if (r.Enviada) {
        Venda_Lista_Listar();
        // The operator asked: the other unsent sales go up too, in the background.
        m_principal.Fila().Enviar_Agora();
    } else {
        MessageBox::ShowMessage(Venda_Upload_Recusa(r));
    }
    // The reply page, where the operator reads the whole of what the account said.
    m_principal.Mostrar_Aba(m_principal.Tab_WebBrozer);
}

// Every key listed here counts as the tab's own, even when its action does nothing. F4 deletes
// only while the delete button is visible.
bool TLista_Tab::FormKeyUp(int key) {
    switch (key) {
    case Qt::Key_F2:
        Venda_Lista_Listar();
        return true;
    case Qt::Key_F3:
        Img_Bt_EdtVendaClick();
        return true;
    case Qt::Key_F4:
        if (Rct_Bt_DelVenda->isVisible()) Rct_Bt_DelVendaClick();
        return true;
    case Qt::Key_F6:
        Rct_Bt_EntregadorClick();
        return true;
    case Qt::Key_F7:
        Rct_Bt_PrintVendaClick();
        return true;
    case Qt::Key_F8:
        Venda_Lista_UpLoadBt();
        return true;
    default:
        return false;
    }
}

// Example: if 42 "M" measure 420 px, recibo is 475. With 1000 px free and a 300 px list minimum,
// the preview gets stretch 475 and the list 525. With 600 px free, each gets 300.
void TLista_Tab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The preview as wide as a receipt's 41 columns when there is room for it beside the
    // list at its narrowest; the list takes the rest. Stretch, not a minimum: the window
    // can always be made narrower.
    const int recibo =
        QFontMetrics(Lbx_Vendas_ListCup->font()).horizontalAdvance(QString(42, u'M')) + 25 + 30;
    const QMargins m = layout()->contentsMargins();
    const int livre = width() - m.left() - m.right() - m_corpo->spacing();
    const int lista = Lbx_Vendas_Lista->minimumWidth();
    const int previa = std::max(1, std::min(recibo, livre - lista));
    m_corpo->setStretch(0, std::max(1, livre - previa));
    m_corpo->setStretch(1, previa);
}

// Watches three objects: the preview's scroll area (resizes), the search text (key releases) and
// the list's viewport (mouse presses and releases). A release counts only after a press on the
// same viewport.
bool TLista_Tab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == VertScrollBox1 && event->type() == QEvent::Resize) Arrumar_Botoes();
    if (Edt_Venda_Busca && watched == Edt_Venda_Busca->lineEdit() &&
        event->type() == QEvent::KeyRelease &&
        Edt_Venda_BuscaKeyUp(static_cast<QKeyEvent*>(event)->key()))
        return true;
    if (Lbx_Vendas_Lista && watched == Lbx_Vendas_Lista->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) m_clicando = true;
        if (event->type() != QEvent::MouseButtonRelease || !m_clicando)
            return QWidget::eventFilter(watched, event);
        m_clicando = false;
        // A click on the picture of a sale not yet sent uploads it; anywhere else on a
        // row it shows the row's receipt.
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex i = Lbx_Vendas_Lista->indexAt(pos);
        const TLista_Linha* l =
            i.isValid() && m_modelo->Tem(i.row()) ? &m_modelo->Linha(i.row()) : nullptr;
        // The delegate's Geometria gives the picture's rectangle within the row. A release on a
        // local row's picture uploads that sale, and the event is consumed.
        if (l && l->tipo == TLista_Tipo::Local &&
            VendasListaDelegate::Geometria(Lbx_Vendas_Lista->visualRect(i),
                                           Lbx_Vendas_Lista->font(), *l)
                .figura.contains(pos)) {
            Venda_Lista_UpLoadBt();
            return true;
        }
        // A release outside any row leaves the preview as it is.
        if (l) Lbx_Vendas_ListaItemClick();
    }
    return QWidget::eventFilter(watched, event);
}
