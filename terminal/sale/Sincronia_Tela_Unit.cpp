/*
 * Runs the synchronisation screens of the main window: a drop-down with three entries (simple run,
 * full run, app update) worked by arrows, Enter and Esc, and the screen side of a background
 * Tarvel_Sincronia_Donwload worker. The run entries check connection, credentials and open work,
 * then Iniciar builds the parameters and starts the worker with this object as its screen. The
 * worker reports back through Iniciar_Sincronia, Update_Title, Update_Progress, Diagnostico and
 * finally FinalizaSincronia. A full run writes into a new database held in m_completa.
 * Trocar_Banco swaps it in on success, and a failure discards it.
 */
#include "Sincronia_Tela_Unit.h"

#include "cloud/Sincronia_Completa.h"
#include "foundation/DModule_Unit.h"
#include "foundation/MessageBox.h"
#include "platform/Platform.h"
#include "sale/Fila_Envio_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Tab_Unit.h"
#include "widgets/CircleButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVariantAnimation>

namespace {
// These are the panel's y positions. Aberto counts any y below the parked value as open, including
// positions reached mid-animation.
constexpr int TOPO_ESTACIONADO = -190;
constexpr int TOPO_ABERTO = 59;
// A full run uses this fixed early moment as its last-synchronised date, so the account sends
// everything.
const QDateTime PRIMEIRA_SINCRONIA(QDate(1982, 3, 15), QTime(0, 0));
const QColor DOURADO(0xFF, 0xD7, 0x00);
const QColor VERDE_LIMA(0x32, 0xCD, 0x32);
// Falhou writes this text into the search box. eventFilter compares against the same text to
// select it on the next typed key.
const char* const ERRO_INESPERADO = "Erro Inesperado!";
const char* const DADOS_MANTIDOS = "Os dados da empresa foram mantidos como estavam.";
} // namespace

TImagem_Update::TImagem_Update(QWidget* botao) : QWidget(botao) {
    setObjectName(QStringLiteral("Img_Update"));
    // The widget lets mouse clicks through to the button underneath. Its geometry is set once from
    // the button's rect here, so it does not follow later resizes of the button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(botao->rect());
}

void TImagem_Update::setOpacity(qreal o) {
    m_opacidade = o;
    update();
}

void TImagem_Update::setRotationAngle(qreal graus) {
    m_rotacao = graus;
    update();
}

// Starting creates one animation from 0 to 360 degrees over 1200 ms that loops forever (loop count
// -1). Girar(true) while already turning does nothing. Girar(false) stops the animation and
// schedules its deletion, and Girando reports only whether the animation exists.
void TImagem_Update::Girar(bool ligado) {
    if (ligado && !m_giro) {
        m_giro = new QVariantAnimation(this);
        m_giro->setStartValue(0.0);
        m_giro->setEndValue(360.0);
        m_giro->setDuration(1200);
        m_giro->setLoopCount(-1);
        connect(m_giro, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { setRotationAngle(v.toReal()); });
        m_giro->start();
    } else if (!ligado && m_giro) {
        m_giro->stop();
        m_giro->deleteLater();
        m_giro = nullptr;
    }
}

bool TImagem_Update::Girando() const {
    return m_giro != nullptr;
}

void TImagem_Update::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacidade);
    p.translate(rect().center());
    p.rotate(m_rotacao);
    QFont f = font();
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    // The parent is taken to be the CircleButton passed at construction. The pen uses the default
    // colour on a white fill and white on any other fill, so the glyph always contrasts.
    const auto* botao = static_cast<CircleButton*>(parentWidget());
    p.setPen(botao->fillColor() == QColor(Qt::white) ? CircleButton::corPadrao()
                                                     : QColor(Qt::white));
    // The 40 by 40 box is centred on the origin, which the translate above moved to the widget's
    // centre, so the glyph turns about its middle.
    p.drawText(QRectF(-20, -20, 40, 40), Qt::AlignCenter, QStringLiteral("⟳"));
}

TSincronia_Tela::TSincronia_Tela(TPrincipal& principal)
    : QObject(&principal), m_principal(principal) {
    setObjectName(QStringLiteral("Sincronia_Tela"));
    // Filtering the three entries gives them arrow, Enter and Esc handling in eventFilter.
    for (QPushButton* b : Entradas())
        b->installEventFilter(this);
    Img_Update = new TImagem_Update(m_principal.Circ_Update);
    // The failure text stays in the search box until the operator types: the first key
    // replaces it, whatever moved the cursor since.
    m_principal.Vendas().Edt_Prod_Busca->installEventFilter(this);
    // Key presses can reach either the combo or its inner line edit, so both are filtered.
    m_principal.Vendas().Edt_Prod_Busca->lineEdit()->installEventFilter(this);
    connect(m_principal.findChild<QPushButton*>(QStringLiteral("Img_Update_Simples")),
            &QPushButton::clicked, this, [this] { Img_Update_Simples(); });
    connect(m_principal.findChild<QPushButton*>(QStringLiteral("Img_Update_Completa")),
            &QPushButton::clicked, this, [this] { Img_Update_Completa(); });
    connect(m_principal.findChild<QPushButton*>(QStringLiteral("Rct_Update_App")),
            &QPushButton::clicked, this, [this] {
                // The panel is parked first, then the update hook runs only if one is set.
                Estacionar();
                if (m_principal.Ganchos_.Atualizar_App) m_principal.Ganchos_.Atualizar_App();
            });
}

// The entries are looked up by object name on every call. Their order is the navigation cycle, and
// the first one gets focus when the panel opens.
QList<QPushButton*> TSincronia_Tela::Entradas() const {
    return {m_principal.findChild<QPushButton*>(QStringLiteral("Img_Update_Simples")),
            m_principal.findChild<QPushButton*>(QStringLiteral("Img_Update_Completa")),
            m_principal.findChild<QPushButton*>(QStringLiteral("Rct_Update_App"))};
}

bool TSincronia_Tela::Aberto() const {
    return m_principal.Rct_Update->y() > TOPO_ESTACIONADO;
}

void TSincronia_Tela::Img_UpdateClick() {
    QWidget* painel = m_principal.Rct_Update;
    // Each opening starts from the parked position at the window's current width. Raising the
    // panel, then the title, then the panel again leaves the panel above the title bar and the
    // title above everything else.
    painel->setGeometry(0, TOPO_ESTACIONADO, m_principal.width(), painel->height());
    painel->raise();
    m_principal.Rct_Title->raise();
    painel->raise();
    // The animation is a child of the panel and deletes itself when done, which is how Estacionar
    // finds and stops it.
    auto* anim = new QPropertyAnimation(painel, "pos", painel);
    anim->setDuration(200);
    anim->setStartValue(QPoint(0, TOPO_ESTACIONADO));
    anim->setEndValue(QPoint(0, TOPO_ABERTO));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    painel->move(0, TOPO_ABERTO); // open at once for the keys; the animation only shows it
    Entradas().first()->setFocus();
}

void TSincronia_Tela::Estacionar() {
    for (auto* anim : m_principal.Rct_Update->findChildren<QPropertyAnimation*>())
        anim->stop();
    m_principal.Rct_Update->move(0, TOPO_ESTACIONADO);
    // Focus returns to the product search only when the sales tab is the current one.
    if (m_principal.Aba_Atual() == m_principal.Tab_Vendas) m_principal.Vendas().Focar_Busca();
}

bool TSincronia_Tela::eventFilter(QObject* watched, QEvent* event) {
    // Key releases and all other events pass through untouched.
    if (event->type() != QEvent::KeyPress) return false;
    if (QComboBox* caixa = m_principal.Vendas().Edt_Prod_Busca;
        watched == caixa || watched == caixa->lineEdit()) {
        QLineEdit* busca = caixa->lineEdit();
        // Selecting on a key that produces text makes that character replace the error text, while
        // keys like the arrows leave it in place. The event is never consumed.
        if (busca->text() == QLatin1String(ERRO_INESPERADO) &&
            !static_cast<QKeyEvent*>(event)->text().isEmpty())
            busca->selectAll();
        return false;
    }
    const QList<QPushButton*> entradas = Entradas();
    // The pointer is only compared, so a watched object that is not one of the entries gives -1
    // and the event passes on.
    const int atual = entradas.indexOf(static_cast<QPushButton*>(watched));
    if (atual < 0) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // The index wraps around: with three entries, Left from index 0 gives (0+3-1)%3 = 2, and
        // Right from index 2 gives 0.
        entradas[(atual + entradas.size() - 1) % entradas.size()]->setFocus();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        entradas[(atual + 1) % entradas.size()]->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter clicks the focused entry, which runs the handler connected in the constructor.
        entradas[atual]->click();
        return true;
    case Qt::Key_Escape:
        Estacionar();
        return true;
    default:
        return false;
    }
}

void TSincronia_Tela::Img_Update_Simples() {
    TPrincipal& p = m_principal;
    // Offline, the panel just closes. With the stored password or name blank, the panel closes and
    // the main window's Img_CloseClick runs.
    if (!p.ConexaoWeb) {
        Estacionar();
        return;
    }
    if (p.Config.Usuario_Password.trimmed().isEmpty() ||
        p.Config.Usuario_Nome.trimmed().isEmpty()) {
        Estacionar();
        p.Img_CloseClick();
        return;
    }
    // If a worker is already running, the click only parks the panel.
    if (!Tarvel_Sincronia_Donwload::Ativa()) Iniciar(false);
    Estacionar();
}

void TSincronia_Tela::Iniciar(bool completa) {
    TPrincipal& p = m_principal;
    // The status text is set and the window repainted at once, so it shows before the worker
    // starts.
    p.Vendas().Edt_Prod_Busca->setEditText(QStringLiteral("Iniciando Sincronia..."));
    p.Sincronia_Animacao(true);
    p.repaint();

    TSincronia_Parametros param;
    param.Config = p.Config;
    param.WebAPI_URL = p.WebAPI_URL;
    const QString banco = p.DModule().Pasta_Empresa(p.Config) + QStringLiteral("dbase.s3db");
    // A full run writes into the new database that Img_Update_Completa prepared. A simple run
    // writes into the company's current dbase.s3db.
    param.Banco = completa ? m_completa.novo : banco;
    param.Completa = completa;
    // The new database holds nothing: the account sends everything.
    if (completa) param.Config.Dt_Sinc_Update = PRIMEIRA_SINCRONIA;
    // The exchange folder, made again if it went missing since the start.
    TDModule::Pasta_Troca_Verificar();
    param.ArquivoJSON = TDModule::Pasta_Troca() + QStringLiteral("JSONText.txt");
    param.ArquivoLog = Platform::appDataDir() + QStringLiteral("LogError.txt");
    // The worker is a child of this object and gets *this as the screen its callbacks report to.
    auto* worker = new Tarvel_Sincronia_Donwload(param, *this, this);
    worker->Usuario_Email = p.Config.Usuario_Email;
    worker->Usuario_Senha = p.Config.Usuario_Password;
    worker->start();
    // Terminal_GerarArquivo always gets the current database path, even for a full run.
    Terminal_GerarArquivo(p.Config, banco);
}

void TSincronia_Tela::Img_Update_Completa() {
    TPrincipal& p = m_principal;
    Estacionar();
    if (Tarvel_Sincronia_Donwload::Ativa()) return; // one run at a time
    // The checks run in order: a run in progress, an open sale, offline, missing credentials, then
    // unsent recent sales. Each refusal leaves the data as it was.
    if (p.Venda.Venda_ID > 0) {
        MessageBox::ShowMessage(QString::fromUtf8(
            "Existe uma venda em aberto: a sincronia completa não foi iniciada.\n\n"
            "Finalize [F3] ou cancele [F6] a venda e tente novamente."));
        return;
    }
    if (!p.ConexaoWeb) {
        MessageBox::ShowMessage(
            QString::fromUtf8(
                "Sem conexão com o sistema web: a sincronia completa não foi iniciada. ") +
            QString::fromUtf8(DADOS_MANTIDOS) +
            QString::fromUtf8("\n\nVerifique a internet, entre novamente no sistema e tente "
                              "outra vez."));
        return;
    }
    if (p.Config.Usuario_Password.trimmed().isEmpty() ||
        p.Config.Usuario_Nome.trimmed().isEmpty()) {
        p.Img_CloseClick();
        return;
    }
    db::Connection& c = p.DModule().FDConnection1;
    // The window is 15 days back from today. For example, on the 20th, any sale dated from the 5th
    // on with venda_status of 0 or less asks for confirmation.
    const QDate desde = QDate::currentDate().addDays(-15);
    if (VendaDB::NaoEnviadas_Desde(c, desde) &&
        !MessageBox::Confirm(QString::fromUtf8(
            "Existem venda não enviadas no últimos 15 dias. Esta vendas serão perdidas. \n\n"
            "Deseja Realmente EXCLUIR esta venda?"))) {
        Estacionar();
        return;
    }
    const QString novo = Sincronia_Banco_Novo(p.DModule().Pasta_Empresa(p.Config));
    try {
        QDir().mkpath(p.DModule().Pasta_Empresa(p.Config));
        Sincronia_Preparar_Novo(p.DModule().Banco_Padrao(), novo);
        // The last sale id is taken before the run, for Trocar_Banco to decide which sales carry
        // over.
        m_completa.ultimaVenda = Sincronia_Ultima_Venda(c);
    } catch (const Error& e) {
        Sincronia_Descartar_Novo(novo);
        MessageBox::ShowMessage(QString::fromUtf8("A sincronia completa não foi iniciada: ") +
                                e.message() + QStringLiteral("\n\n") +
                                QString::fromUtf8(DADOS_MANTIDOS));
        return;
    }
    // ativa and novo are set only after preparation succeeds. They must be set before Iniciar,
    // which reads m_completa.novo as the target database.
    m_completa.ativa = true;
    m_completa.novo = novo;
    Iniciar(true);
    Estacionar();
}

void TSincronia_Tela::Alert_Exe_Update(const QDateTime& data) {
    // Acts only when the given date is strictly later than the stored Dt_Exe_Update. An equal or
    // earlier date changes nothing.
    if (!(m_principal.Config.Dt_Exe_Update < data)) return;
    m_principal.Sincronia_Animacao(true);
    if (auto* app = m_principal.findChild<QPushButton*>(QStringLiteral("Rct_Update_App")))
        app->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid #FF0000; }"));
}

void TSincronia_Tela::Iniciar_Sincronia() {
    TVendas_Tab& v = m_principal.Vendas();
    m_principal.Circ_Update->show();
    // The run's own animation is its turning picture on a gold button; the reminder's
    // blinking would paint over the gold.
    m_principal.Sincronia_Animacao(false);
    Img_Update->Girar(true);
    m_principal.Circ_Update->setFillColor(DOURADO);
    v.Mostrar_Memo(true);
    v.Mem_Update->clear();
    v.Lab_Cupom_Title->setText(QStringLiteral("Atualizando..."));
}

void TSincronia_Tela::Update_Title(const QString& Retorno_Titulo, const QString& Retorno_Mensag) {
    TVendas_Tab& v = m_principal.Vendas();
    v.Edt_Prod_Busca->setEditText(Retorno_Titulo);
    v.Mostrar_Memo(true);
    v.Mem_Update->appendPlainText(Retorno_Mensag);
}

void TSincronia_Tela::Update_Progress(const QString& Retorno_Titulo) {
    m_principal.Vendas().Edt_Prod_Busca->setEditText(Retorno_Titulo);
    // Girar(true) does nothing when the picture is already turning, so each progress call only
    // makes sure it is.
    Img_Update->Girar(true);
}

void TSincronia_Tela::Falhou(const QString& mensagem) {
    TPrincipal& p = m_principal;
    TVendas_Tab& v = p.Vendas();
    // The list comes back, and the old date of the last synchronisation stays, so the
    // next run asks again.
    v.Mostrar_Memo(false);
    // The title shows "Produtos" when a sale is open and "Caixa Livre" otherwise.
    v.Lab_Cupom_Title->setText(p.Venda.Venda_ID > 0 ? QStringLiteral("Produtos")
                                                    : QStringLiteral("Caixa Livre"));
    p.Circ_Update->setFillColor(CircleButton::corPadrao());
    if (!mensagem.isEmpty()) MessageBox::ShowMessage(mensagem);
    // Selected, so that the next scan replaces it.
    v.Edt_Prod_Busca->setEditText(QLatin1String(ERRO_INESPERADO));
    if (p.Aba_Atual() == p.Tab_Vendas) v.Edt_Prod_Busca->setFocus();
    // The text is selected even when another tab has focus.
    v.Edt_Prod_Busca->lineEdit()->selectAll();
}

bool TSincronia_Tela::Trocar_Banco() {
    TPrincipal& p = m_principal;
    TDModule& dm = p.DModule();
    const QString novo = m_completa.novo;
    QString guardadas;
    QString erro;
    // The price-check file may still be reading the old database, and the upload queue
    // writing to it: neither touches it again until the new one is in place.
    Terminal_Arquivo_Aguardar();
    // The pause lasts until this method returns, so it covers both the success and the error
    // paths.
    const TFila_Envio::Pausa pausa(p.Fila().Fila());
    try {
        guardadas =
            Sincronia_Guardar_NaoEnviadas(dm.FDConnection1, dm.Pasta_Empresa(p.Config),
                                          m_completa.ultimaVenda, QDateTime::currentDateTime());
        Sincronia_Levar_Vendas(dm.FDConnection1, novo, m_completa.ultimaVenda);
        // A refusal to swap is routed into the same error path as an exception.
        if (!dm.Trocar_Banco_Empresa(p.Config, novo))
            erro = QString::fromUtf8("o banco de dados novo não pôde substituir o anterior.");
    } catch (const Error& e) {
        erro = e.message();
    }
    if (!erro.isEmpty()) {
        // On any error the new file is removed and Falhou shows why. The caller then skips every
        // success step.
        Sincronia_Descartar_Novo(novo);
        Falhou(QString::fromUtf8("A sincronia completa não foi concluída: ") + erro +
               QStringLiteral("\n\n") + QString::fromUtf8(DADOS_MANTIDOS));
        return false;
    }
    if (!guardadas.isEmpty())
        MessageBox::ShowMessage(
            QString::fromUtf8("Sincronia completa concluída. As vendas não enviadas foram "
                              "guardadas no arquivo:\n\n") +
            QDir::toNativeSeparators(guardadas));
    return true;
}

void TSincronia_Tela::FinalizaSincronia(bool Ok, const QDateTime& Exe_Update) {
    TPrincipal& p = m_principal;
    TVendas_Tab& v = p.Vendas();
    // The picture is stopped and reset to full opacity and zero angle whatever the outcome.
    Img_Update->Girar(false);
    Img_Update->setOpacity(1);
    Img_Update->setRotationAngle(0);
    const bool completa = m_completa.ativa;
    // The full-run flag is cleared first, so the next run starts with no leftover full-run state,
    // even after a failure.
    m_completa.ativa = false;
    if (Ok) m_erro.clear();
    if (!Ok) {
        if (completa) Sincronia_Descartar_Novo(m_completa.novo);
        // m_erro is cleared only on success. After a failure it is shown in parentheses: for
        // example, "timeout" gives "A sincronia não foi concluída (timeout). ...".
        const QString motivo = m_erro.isEmpty() ? QString() : QStringLiteral(" (") + m_erro + u')';
        Falhou(completa
                   ? QString::fromUtf8("A sincronia completa não foi concluída") + motivo +
                         QStringLiteral(". ") + QString::fromUtf8(DADOS_MANTIDOS) +
                         QString::fromUtf8("\n\nVerifique a internet e o espaço em disco e "
                                           "tente novamente.")
                   : QString::fromUtf8("A sincronia não foi concluída") + motivo +
                         QString::fromUtf8(". O que já foi recebido está gravado e a próxima "
                                           "sincronia busca o restante.\n\nVerifique a internet "
                                           "e o espaço em disco e tente novamente."));
        return;
    }
    // A full run whose swap failed has already shown its message, and the stored date stays as it
    // was.
    if (completa && !Trocar_Banco()) return;
    p.Circ_Update->show();
    p.Sincronia_Animacao(false);
    p.Circ_Update->setFillColor(VERDE_LIMA);
    v.Mostrar_Memo(false);
    v.Limpar_Busca();
    v.Lab_Cupom_Title->setText(QStringLiteral("Produtos"));
    QDir().mkpath(p.DModule().Sistema_DirName);
    const QDateTime agora = QDateTime::currentDateTime();
    // The moment of this run is saved for the user's e-mail in a settings file in Sistema_DirName,
    // whose folder is created first.
    SettingsFile(p.DModule().Sistema_DirName).Gravar_Dt_Sinc_Update(p.Config.Usuario_Email, agora);
    // The next run of this session asks only for what changed since this one.
    p.Config.Dt_Sinc_Update = agora;
    Alert_Exe_Update(Exe_Update);
    // The sales dropped by a full run no longer count as unsent.
    if (completa) p.Venda_Alert();
    // The names of the new catalogue go into the search box's list at once.
    p.Inicia_TelaVenda(true);
}

void TSincronia_Tela::Diagnostico(const QString& texto) {
    Platform::setClipboardText(texto);
    // The failure's own message, for the operator's.
    const QString marca = QStringLiteral(" ErroMessage= ");
    // The whole text goes to the clipboard. m_erro keeps at most 300 characters after the last
    // marker, and is empty when there is no marker. For example, "... ErroMessage= disk full"
    // gives "disk full".
    const qsizetype i = texto.lastIndexOf(marca);
    m_erro = i < 0 ? QString() : texto.mid(i + marca.size()).left(300);
}
