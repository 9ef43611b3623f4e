/*
 * One modal panel class serves four cash-session operations, picked by the type string it is built
 * with: opening, withdrawal, addition and closing. The free functions at the end first check that
 * cash control is on and that a session is open or not open. They then build the window on the
 * stack, run it, and hand the keyboard back to the sale tab's search box. On each show the window
 * reads the open session and keeps its id. OK validates the amount and reason through
 * Caixa_Valor_Recusa, Gravar writes the movement or the closing, and Imprimir prints its slip. A
 * print failure does not undo the write, and the window accepts only after a successful write.
 */
#include "Caixa_Unit.h"

#include "foundation/DModule_Unit.h"
#include "foundation/Errors.h"
#include "foundation/MessageBox.h"
#include "foundation/QueloUtil_Unit.h"
#include "sale/Caixa_Comprovante.h"
#include "sale/Caixa_Core.h"
#include "sale/Principal_Unit.h"
#include "sale/Seguranca_Unit.h"
#include "sale/Vendas_Tab_Unit.h"
#include "widgets/Caixa_Valor.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Mask every amount is formatted with: the value field's starting text, the closing confirmation
// and the closing summary.
const QString MASCARA = QStringLiteral("0.00,");

bool eEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Any type other than the three named gets the closing title, and nomeJanela below falls back the
// same way, so title and window name always match.
QString titulo(const QString& tipo) {
    if (tipo == Caixa::Abertura) return QStringLiteral("Abertura de Caixa");
    if (tipo == Caixa::Sangria) return QStringLiteral("Sangria");
    if (tipo == Caixa::Suprimento) return QStringLiteral("Suprimento");
    return QStringLiteral("Fechamento de Caixa");
}

QString nomeJanela(const QString& tipo) {
    if (tipo == Caixa::Abertura) return QStringLiteral("Caixa_Abertura");
    if (tipo == Caixa::Sangria) return QStringLiteral("Caixa_Sangria");
    if (tipo == Caixa::Suprimento) return QStringLiteral("Caixa_Suprimento");
    return QStringLiteral("Caixa_Fechamento");
}

// Pads the session id with zeros to four digits, so 7 becomes "0007". A longer id is not cut, so
// 12345 stays "12345".
QString numero(qint32 id) {
    return QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
}

// The point size is the only thing that varies: 22 for the amount field and 16 for the reason
// field.
QString estiloCaixa(int pontos) {
    return QStringLiteral("QLineEdit { font-size: %1pt; font-weight: bold; color: #1A237E;"
                          " padding: 4px; border: 1px solid #90A4AE; border-radius: 4px; }"
                          "QLineEdit:focus { border: 2px solid #45A3CE; }")
        .arg(pontos);
}

// The window over the main one, and the keyboard back on the search box afterwards.
bool abrir(TPrincipal& principal, const QString& tipo) {
    // The window lives on the stack and is destroyed when abrir returns. exec blocks until accept
    // or reject, and accept happens only after Gravar succeeds, so true means something was
    // written.
    TCaixa janela(principal, tipo, &principal);
    const bool feito = janela.exec() == QDialog::Accepted;
    principal.activateWindow(); // no window manager may do it
    principal.Vendas().Focar_Busca();
    return feito;
}

// Every entry point goes through this check, so with the control off no window opens and the
// message points to the settings.
bool ligado(TPrincipal& principal) {
    if (principal.Config.conf_controle_caixa) return true;
    MessageBox::ShowMessage(QString::fromUtf8(
        "O controle de caixa está desligado. Ligue-o nas Configurações (F10), em \"Controle de "
        "caixa\"."));
    return false;
}

// The callers treat an id above zero as an open session and zero or less as none.
TCaixa_Sessao aberto(TPrincipal& principal) {
    return Caixa_Aberto(principal.DModule().FDConnection1);
}

// The two checks run in order, so with the control off only the settings message appears, never
// the "no open cash" one.
bool exigirAberto(TPrincipal& principal) {
    if (!ligado(principal)) return false;
    if (aberto(principal).id > 0) return true;
    MessageBox::ShowMessage(
        QString::fromUtf8("Nenhum caixa aberto. Abra o caixa com [Alt+A] antes desta operação."));
    return false;
}

} // namespace

// Edt_Caixa_Motivo stays null for opening and closing. Every later use tests it first.
TCaixa::TCaixa(TPrincipal& principal, const QString& tipo, QWidget* parent)
    : PainelModal(nomeJanela(tipo), titulo(tipo), QSize(760, 470), parent), Tipo(tipo),
      m_principal(principal) {
    const bool movimento = tipo == Caixa::Sangria || tipo == Caixa::Suprimento;
    Lab_Caixa_Info = new QLabel(Rct_Painel);
    Lab_Caixa_Info->setObjectName(QStringLiteral("Lab_Caixa_Info"));
    Lab_Caixa_Info->setWordWrap(true);
    Lab_Caixa_Info->setStyleSheet(QStringLiteral("color: #455A64; font-size: 15pt;"));
    Corpo()->addWidget(Lab_Caixa_Info);

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(16);
    grade->setVerticalSpacing(14);
    Edt_Caixa_Valor = new QLineEdit(Rct_Painel);
    Edt_Caixa_Valor->setObjectName(QStringLiteral("Edt_Caixa_Valor"));
    Edt_Caixa_Valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edt_Caixa_Valor->setStyleSheet(estiloCaixa(22));
    // Sixteen characters are enough for any amount the mask produces and stop runaway input.
    Edt_Caixa_Valor->setMaxLength(16);
    Selecionar_Ao_Entrar(Edt_Caixa_Valor);
    // Withdrawal and addition share the generic "Valor" label. The motivo row below is what sets
    // them apart on screen.
    const QString rotulo = tipo == Caixa::Abertura     ? QStringLiteral("Fundo de troco (R$):")
                           : tipo == Caixa::Fechamento ? QStringLiteral("Dinheiro contado (R$):")
                                                       : QStringLiteral("Valor (R$):");
    grade->addWidget(legenda(rotulo), 0, 0);
    grade->addWidget(Edt_Caixa_Valor, 0, 1);
    if (movimento) {
        Edt_Caixa_Motivo = new QLineEdit(Rct_Painel);
        Edt_Caixa_Motivo->setObjectName(QStringLiteral("Edt_Caixa_Motivo"));
        Edt_Caixa_Motivo->setStyleSheet(estiloCaixa(16));
        Edt_Caixa_Motivo->setMaxLength(120);
        grade->addWidget(legenda(QStringLiteral("Motivo:")), 1, 0);
        grade->addWidget(Edt_Caixa_Motivo, 1, 1);
    }
    grade->setColumnStretch(1, 1);
    Corpo()->addLayout(grade);
    Corpo()->addStretch(1);

    auto* botoes = new QHBoxLayout;
    Rct_BtCancel = botao(QStringLiteral("CANCELAR - [Esc]"), QStringLiteral("#D9434A"),
                         QStringLiteral("Rct_BtCancel"));
    Rct_BtOK =
        botao(QStringLiteral("OK - [F3]"), QStringLiteral("#2E8B57"), QStringLiteral("Rct_BtOK"));
    for (QPushButton* b : {Rct_BtCancel, Rct_BtOK})
        b->setMinimumSize(220, 56);
    botoes->addWidget(Rct_BtCancel);
    botoes->addStretch(1);
    botoes->addWidget(Rct_BtOK);
    Corpo()->addLayout(botoes);

    // The list can hold a null reason field (opening and closing), hence the test before
    // installing the filter.
    for (QWidget* w :
         {static_cast<QWidget*>(Edt_Caixa_Valor), static_cast<QWidget*>(Edt_Caixa_Motivo)})
        if (w) w->installEventFilter(this);
    connect(Rct_BtOK, &QPushButton::clicked, this, &TCaixa::Rct_BtOKClick);
    // Cancel just rejects. Nothing has been written at that point, so nothing needs undoing.
    connect(Rct_BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The session is read on every show, so m_caixa_id matches the database when the window appears.
// Gravar later uses this id for closing and movements.
void TCaixa::showEvent(QShowEvent* event) {
    PainelModal::showEvent(event);
    const TCaixa_Sessao s = aberto(m_principal);
    m_caixa_id = s.id;
    // With no open session "desde" is empty. For an opening this is the normal case, because
    // Caixa_Abertura refuses when a session is already open.
    const QString desde =
        s.id > 0 ? QString::fromUtf8("Caixa nº %1, aberto em %2 por %3.")
                       .arg(numero(s.id),
                            s.dt_abertura.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")),
                            s.abertura_usuario)
                 : QString();
    QString info;
    if (Tipo == Caixa::Abertura)
        info = QString::fromUtf8("Conte o dinheiro que fica na gaveta para o troco e informe o "
                                 "valor. Enter confirma.");
    else if (Tipo == Caixa::Sangria)
        info = desde + QString::fromUtf8(" Informe o valor retirado da gaveta e o motivo; a "
                                         "sangria pede a permissão do supervisor.");
    else if (Tipo == Caixa::Suprimento)
        info = desde + QString::fromUtf8(" Informe o valor colocado na gaveta e o motivo.");
    else
        info = desde + QString::fromUtf8(" Conte todo o dinheiro da gaveta e informe o total "
                                         "contado.");
    // trimmed drops the leading space the other texts start with when "desde" is empty.
    Lab_Caixa_Info->setText(info.trimmed());
    // The field is reset to a formatted zero, then focused and fully selected, so the first digit
    // typed replaces it.
    Edt_Caixa_Valor->setText(FormatFloat(MASCARA, 0));
    Edt_Caixa_Valor->setFocus();
    Edt_Caixa_Valor->selectAll();
}

// Only the amount and reason fields are watched. Other keys and all other events go to the base
// class untouched.
bool TCaixa::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return PainelModal::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (!eEnter(key) && key != Qt::Key_Escape && key != Qt::Key_F3)
        return PainelModal::eventFilter(watched, event);
    // Enter, Esc and F3 act on their release, and only when their press came here.
    if (!Soltou(event)) return true;
    if (key == Qt::Key_Escape)
        reject();
    else if (eEnter(key) && watched == Edt_Caixa_Valor && Edt_Caixa_Motivo)
        Edt_Caixa_Motivo->setFocus();
    else
        Rct_BtOKClick();
    return true;
}

// Caixa_Valor_Recusa returns an empty string when the entry is acceptable, or the message to show.
void TCaixa::Rct_BtOKClick() {
    const QString motivo = Edt_Caixa_Motivo ? Edt_Caixa_Motivo->text().trimmed() : QString();
    const QString recusa = Caixa_Valor_Recusa(Tipo, Edt_Caixa_Valor->text(), motivo);
    if (!recusa.isEmpty()) {
        MessageBox::ShowMessage(recusa);
        // Focus goes to the reason only when that field exists, is empty, and the amount is above
        // zero after Caixa_Centavos. The refusal is then taken to be about the missing reason; in
        // every other case it goes back to the amount.
        const bool semMotivo = Edt_Caixa_Motivo && motivo.isEmpty() &&
                               Caixa_Centavos(StringToFloat(Edt_Caixa_Valor->text())) > 0;
        (semMotivo ? Edt_Caixa_Motivo : Edt_Caixa_Valor)->setFocus();
        return;
    }
    // On false the window stays open, with focus already placed by Gravar.
    if (Gravar()) accept();
}

// The amount is passed through Caixa_Centavos before being written. One timestamp, taken once, is
// used for the whole write.
bool TCaixa::Gravar() {
    TDModule& dm = m_principal.DModule();
    db::Connection& c = dm.FDConnection1;
    const TCaixa_Quem quem = Caixa_Quem(m_principal.Config);
    const double valor = Caixa_Centavos(StringToFloat(Edt_Caixa_Valor->text()));
    const QString motivo = Edt_Caixa_Motivo ? Edt_Caixa_Motivo->text().trimmed() : QString();
    const QDateTime agora = QDateTime::currentDateTime();
    try {
        if (Tipo == Caixa::Abertura) {
            const TCaixa_Movimento m = Caixa_Abrir(c, quem, valor, agora);
            // The print runs only after Caixa_Abrir returned. If Caixa_Abrir throws, the catch
            // below reports it and nothing is printed.
            Imprimir([&] { return Caixa_Imprimir_Movimento(dm, m_principal.Config, m); });
            return true;
        }
        if (Tipo == Caixa::Fechamento) {
            // Declining the confirmation returns false before anything is written and leaves the
            // window open on the amount.
            if (!MessageBox::Confirm(QString::fromUtf8("Fechar o caixa com R$ %1 contados?")
                                         .arg(FormatFloat(MASCARA, valor)))) {
                Edt_Caixa_Valor->setFocus();
                return false;
            }
            // Closes the session read in showEvent, using the counted amount. The result carries
            // the expected, counted and difference figures shown below.
            const TCaixa_Fechamento f = Caixa_Fechar(c, m_caixa_id, valor, quem, agora);
            Imprimir([&] { return Caixa_Imprimir_Fechamento(dm, m_principal.Config, f); });
            // Anything within 0.004 of zero counts as no difference. For example, -12.5 shows "-"
            // plus 12.5 formatted and " (falta)", while 0.003 shows no sign and no suffix.
            const QString diferenca = (f.diferenca < -0.004 ? QStringLiteral("-") : QString()) +
                                      FormatFloat(MASCARA, qAbs(f.diferenca));
            MessageBox::ShowMessage(
                QString::fromUtf8("Caixa nº %1 fechado.\n\nEsperado: R$ %2\nContado: R$ %3\n"
                                  "Diferença: R$ %4%5")
                    .arg(numero(f.sessao.id), FormatFloat(MASCARA, f.esperado),
                         FormatFloat(MASCARA, f.contado), diferenca,
                         f.diferenca < -0.004  ? QString::fromUtf8(" (falta)")
                         : f.diferenca > 0.004 ? QString::fromUtf8(" (sobra)")
                                               : QString()));
            return true;
        }
        QString supervisor;
        // Only a withdrawal asks Permissao. It fills "supervisor", which is stored with the
        // movement; an addition stores it empty.
        if (Tipo == Caixa::Sangria &&
            !Permissao(m_principal, Caixa::Permissao_ID, Caixa::Permissao_Tipo, &supervisor)) {
            MessageBox::ShowMessage(QString::fromUtf8("Permissão não concedida para este usuário"));
            Edt_Caixa_Valor->setFocus();
            return false;
        }
        // Withdrawal and addition are written by the same call, told apart by Tipo.
        const TCaixa_Movimento m =
            Caixa_Movimento_Gravar(c, m_caixa_id, Tipo, valor, motivo, supervisor, quem, agora);
        Imprimir([&] { return Caixa_Imprimir_Movimento(dm, m_principal.Config, m); });
        return true;
    } catch (const Error& e) {
        // Nothing was written: the operator may correct and try again, or leave.
        MessageBox::ShowMessage(e.message());
        Edt_Caixa_Valor->setFocus();
        return false;
    }
}

// Only a thrown Error is reported here. The bool the printing call returns does not change
// anything.
void TCaixa::Imprimir(const std::function<bool()>& imprimir) {
    try {
        imprimir();
    } catch (const Error& e) {
        // The movement is written; only its paper is missing.
        MessageBox::ShowMessage(
            QString::fromUtf8("O movimento foi gravado, mas o comprovante não foi impresso:\n\n") +
            e.message());
    }
}

// An already open session is refused with its number, opening time and user, and no window opens.
void Caixa_Abertura(TPrincipal& principal) {
    if (!ligado(principal)) return;
    const TCaixa_Sessao s = aberto(principal);
    if (s.id > 0) {
        MessageBox::ShowMessage(QString::fromUtf8("O caixa nº %1 já está aberto desde %2, por %3.")
                                    .arg(numero(s.id),
                                         s.dt_abertura.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                         s.abertura_usuario));
        return;
    }
    abrir(principal, Caixa::Abertura);
}

void Caixa_Sangria(TPrincipal& principal) {
    if (exigirAberto(principal)) abrir(principal, Caixa::Sangria);
}

void Caixa_Suprimento(TPrincipal& principal) {
    if (exigirAberto(principal)) abrir(principal, Caixa::Suprimento);
}

void Caixa_Fechamento(TPrincipal& principal) {
    if (!exigirAberto(principal)) return;
    // A sale still open (Venda_ID above zero) blocks the closing until it is concluded or
    // cancelled.
    if (principal.Venda.Venda_ID > 0) {
        MessageBox::ShowMessage(QString::fromUtf8(
            "Existe uma venda em aberto. Conclua (F3) ou cancele (F6) a venda antes de fechar o "
            "caixa."));
        return;
    }
    abrir(principal, Caixa::Fechamento);
}

// True without any window when the control is off or a session is already open.
bool Caixa_Garantir_Aberto(TPrincipal& principal) {
    if (!principal.Config.conf_controle_caixa || aberto(principal).id > 0) return true;
    // The session is read again after the window closes, so success needs both an accepted window
    // and an open session actually found in the database.
    return abrir(principal, Caixa::Abertura) && aberto(principal).id > 0;
}
