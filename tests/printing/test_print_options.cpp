// The print-options screen: the choice of print by keys and buttons, the profiles of the
// settings tab, the slide-in over the backdrop.

#include "printing/Impressao_Perfil.h"
#include "printing/Print_Options_Unit.h"

#include "foundation/IniFile.h"
#include "foundation/MessageBox.h"
#include "widgets/Switch.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// The screen sits over a white 1280×720 backdrop, with its own temporary directory holding
// confg.ini. Members are built in declaration order (dir, fundo, then w), so the directory and the
// parent exist before the screen's constructor uses them.
class Tela {
public:
    Tela() : w(dir.path(), &fundo) {
        // Shown messages are cleared when a screen is built and when it is destroyed, so each
        // screen counts only its own.
        MessageBox::clearShown();
        fundo.setStyleSheet(QStringLiteral("background: white;"));
        fundo.resize(1280, 720);
        fundo.show();
        w.show();
        // Making the screen the active window lets the key clicks sent to the focus widget reach
        // it.
        QApplication::setActiveWindow(&w);
    }
    ~Tela() { MessageBox::clearShown(); }

    void escolher(int linha) {
        // A negative row leaves the list with nothing selected, for the cases that press Enter
        // without a choice.
        if (linha >= 0) w.Lbx_Options->setCurrentRow(linha);
    }
    void tecla(int key) {
        // The key goes to the widget with the focus, or to the screen itself when nothing has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                        Qt::Key(key));
    }
    // This is true while the settings tab is showing; F2 opens that tab, and pressing it again
    // there saves and goes back.
    bool naConfig() const { return w.TbCtrl_Print->currentWidget() == w.Tab_Config; }
    // The raw text is read so that exact key names and CRLF line ends can be checked.
    QString ini() const { return QString::fromUtf8(dir.read("confg.ini")); }

    TestDir dir;
    QWidget fundo;
    TPrint_Options w;
};

TEST(PrintOptions, ChoiceByKeysAndButtons) {
    // Each case gives a starting row (-1 for none), an action, the ResultPrint expected (nullopt
    // when cancelled) and the dialog result.
    const struct {
        const char* nome;
        int linha;
        std::function<void(Tela&)> acao;
        std::optional<int> escolha;
        int resultado;
    } cases[] = {
        {"Esc cancels", 0, [](Tela& t) { t.tecla(Qt::Key_Escape); }, std::nullopt,
         QDialog::Rejected},
        {"CANCELAR", 2, [](Tela& t) { QTest::mouseClick(t.w.Rct_BtCancel, Qt::LeftButton); },
         std::nullopt, QDialog::Rejected},
        // The list shows its first entry as current when it takes the focus: Enter prints it.
        {"Enter with nothing selected", -1, [](Tela& t) { t.tecla(Qt::Key_Return); }, 0,
         QDialog::Accepted},
        {"Enter on the purchase order", 1, [](Tela& t) { t.tecla(Qt::Key_Enter); }, 1,
         QDialog::Accepted},
        {"IMPRIMIR on the report", 2,
         [](Tela& t) { QTest::mouseClick(t.w.Rct_BtOk, Qt::LeftButton); }, 2, QDialog::Accepted},
        {"clicking the receipt's picture, then Enter", -1,
         [](Tela& t) {
             QListWidget* l = t.w.Lbx_Options;
             // The click lands at the centre of the first item's rectangle inside the viewport, as
             // a user's would, rather than setting the row directly.
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                               l->visualItemRect(l->item(0)).center());
             t.tecla(Qt::Key_Return);
         },
         0, QDialog::Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        // A fresh screen per case keeps one case's closed dialog from affecting the next.
        Tela t;
        t.escolher(c.linha);
        c.acao(t);
        EXPECT_EQ(t.w.ResultPrint, c.escolha);
        // Every action, cancel or print, closes the screen.
        EXPECT_FALSE(t.w.isVisible());
        EXPECT_EQ(t.w.result(), c.resultado);
    }
}

TEST(PrintOptions, SalesListOpensANewScreenEachTime) {
    TestDir dir;
    QWidget janela;
    janela.resize(1024, 700);
    janela.show();
    // Escolher takes this pointer by reference and puts a new screen in it.
    std::unique_ptr<TPrint_Options> tela = std::make_unique<TPrint_Options>(dir.path(), &janela);
    // A QPointer becomes null when its widget is deleted, so anterior shows whether Escolher
    // destroyed the old screen instead of reusing it.
    QPointer<TPrint_Options> anterior = tela.get();
    // Escolher runs a modal loop. This zero-delay timer fires inside it, finds the new modal
    // screen, picks row 2 and presses Return. If no such screen is found it does nothing, so the
    // check on the result fails instead of crashing.
    QTimer::singleShot(0, [] {
        auto* w = dynamic_cast<TPrint_Options*>(QApplication::activeModalWidget());
        if (!w) return;
        w->Lbx_Options->setCurrentRow(2);
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(TPrint_Options::Escolher(tela, dir.path(), &janela), std::optional<int>(2));
    // Escolher destroyed the old screen, and tela now holds the new one, already hidden.
    EXPECT_TRUE(anterior.isNull());
    ASSERT_TRUE(tela);
    EXPECT_FALSE(tela->isVisible());
}

TEST(PrintOptions, NeverSavedProfileOpensWithDefaults) {
    Tela t;
    t.escolher(0);
    // F2 on row 0 opens the settings of a profile that was never saved, so every field shows its
    // default.
    t.tecla(Qt::Key_F2);
    ASSERT_TRUE(t.naConfig());
    EXPECT_EQ(t.w.Cbx_Impress_Nome->currentText(), Impressora::Bloco_Notas);
    EXPECT_EQ(t.w.Cbx_Impress_Porta->currentText(), QStringLiteral("ARQUIVO"));
    // ARQUIVO is not among this type's ports: it shows as text with no current index, and the list
    // holds one entry.
    EXPECT_EQ(t.w.Cbx_Impress_Porta->currentIndex(), -1); // not in the type's list
    EXPECT_EQ(t.w.Cbx_Impress_Porta->count(), 1);
    // The label reads "Opções:" for this type; Matricial shows "Porta:" further down.
    EXPECT_EQ(t.w.Lab_Impress_Porta->text(), QStringLiteral("Opções:"));
    EXPECT_EQ(t.w.Spn_Impress_Linha->value(), 3);
    EXPECT_EQ(t.w.Spn_Impress_MgEsq->value(), 3);
    EXPECT_EQ(t.w.Spn_Impress_Colunas->value(), 80);
    EXPECT_EQ(t.w.Spn_Impress_Fonte->value(), 0);
    EXPECT_FALSE(t.w.Swth_Impess_Gaveta->isChecked());
    EXPECT_FALSE(t.w.Swth_Impess_Papel->isChecked());
    EXPECT_FALSE(t.w.Swth_Impess_CBarra->isChecked());
    EXPECT_EQ(t.w.Mem_Mensagem->toPlainText(),
              QStringLiteral("OBRIGADO PELA PREFERENCIA. VOLTE SEMPRE!"));
    // VOLTAR writes nothing.
    QTest::mouseClick(t.w.Rectangle4, Qt::LeftButton);
    // The screen is back on the list and no settings file was created.
    EXPECT_FALSE(t.naConfig());
    EXPECT_FALSE(t.dir.exists("confg.ini"));
}

TEST(PrintOptions, SavingStoresWhatTheScreenShows) {
    Tela t;
    // An existing section is written first; saving must keep it intact at the start of the file.
    t.dir.write("confg.ini", "[conf]\r\nprod_qtd=1\r\n");
    // Row 2 edits profile 003, the one read back below.
    t.escolher(2);
    t.tecla(Qt::Key_F2);
    ASSERT_TRUE(t.naConfig());
    t.w.Cbx_Impress_Nome->setCurrentText(Impressora::Matricial);
    t.w.Cbx_Impress_Porta->setFocus();
    // Selecting the current text first makes the typed port replace it. The port typed is not in
    // the type's list.
    t.w.Cbx_Impress_Porta->lineEdit()->selectAll();
    QTest::keyClicks(t.w.Cbx_Impress_Porta, QStringLiteral("\\\\127.0.0.1\\Termica_Caixa2"));
    t.w.Spn_Impress_Linha->setValue(-1);
    t.w.Spn_Impress_MgEsq->setValue(2);
    t.w.Spn_Impress_Colunas->setValue(48);
    t.w.Spn_Impress_Fonte->setValue(9);
    // Clicks flip the switches from their default off; Papel is not clicked and stays false.
    QTest::mouseClick(t.w.Swth_Impess_Gaveta, Qt::LeftButton);
    QTest::mouseClick(t.w.Swth_Impess_CBarra, Qt::LeftButton);
    t.w.Mem_Mensagem->setPlainText(QStringLiteral("VOLTE SEMPRE\nBOAS COMPRAS"));
    // The second F2 saves and leaves the settings tab.
    t.tecla(Qt::Key_F2);
    EXPECT_FALSE(t.naConfig());

    const TPerfil_Impressao p = Perfil_Ler(t.dir.path(), QStringLiteral("003"));
    EXPECT_EQ(p.impress_nome, Impressora::Matricial);
    EXPECT_EQ(p.impress_porta, QStringLiteral("\\\\127.0.0.1\\Termica_Caixa2"));
    EXPECT_EQ(p.impress_Salto, -1);
    EXPECT_EQ(p.impress_MgEsq, 2);
    EXPECT_EQ(p.impress_Colunas, 48);
    EXPECT_EQ(p.impress_Fonte, 9);
    EXPECT_TRUE(p.impress_Gaveta);
    EXPECT_FALSE(p.impress_Papel);
    EXPECT_TRUE(p.impress_CBarra);
    // The settings file keeps a value on one line: the line break becomes a blank.
    EXPECT_EQ(p.impress_Mensagem, QStringLiteral("VOLTE SEMPRE BOAS COMPRAS"));
    // The screen's key names, read back without regard to case; other sections untouched.
    const QString ini = t.ini();
    EXPECT_TRUE(ini.startsWith(QStringLiteral("[conf]\r\nprod_qtd=1\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nimpress_Salto003=-1\r\n")));
    // Booleans are stored as 1 or 0, with Gaveta written just before Papel.
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nimpress_Gaveta003=1\r\nimpress_Papel003=0\r\n")));
    // The read uses a lowercase section name and an uppercase key. The default of 3 would come
    // back if the key were not found, so -1 shows the match ignores case.
    EXPECT_EQ(IniFile(t.dir.file("confg.ini"))
                  .ReadInteger(QStringLiteral("impressao"), QStringLiteral("IMPRESS_SALTO003"), 3),
              -1);
    // The other profiles stay as they were.
    EXPECT_FALSE(ini.contains(QStringLiteral("001=")));

    // Opened again, the screen shows what was stored.
    t.tecla(Qt::Key_F2);
    EXPECT_EQ(t.w.Cbx_Impress_Porta->currentText(),
              QStringLiteral("\\\\127.0.0.1\\Termica_Caixa2"));
    // The label follows the stored type: Matricial gives "Porta:".
    EXPECT_EQ(t.w.Lab_Impress_Porta->text(), QStringLiteral("Porta:"));
    EXPECT_EQ(t.w.Spn_Impress_Linha->value(), -1);
    EXPECT_TRUE(t.w.Swth_Impess_Gaveta->isChecked());
}

TEST(PrintOptions, ChangingTheTypeKeepsOnlyAPortItOffers) {
    // Each case has a saved type and port, the type chosen next, then the port index, port text
    // and label expected afterwards.
    const struct {
        QString de, porta, para;
        int indice;
        QString texto, rotulo;
    } cases[] = {
        {Impressora::Termica, QStringLiteral("Visualizar"), Impressora::Matricial, -1, QString(),
         QStringLiteral("Porta:")},
        {Impressora::Deskjet, QStringLiteral("Imprimir"), Impressora::Termica, 1,
         QStringLiteral("Imprimir"), QStringLiteral("Opções:")},
        {Impressora::Matricial, QStringLiteral("COM3"), Impressora::Bloco_Notas, -1, QString(),
         QStringLiteral("Opções:")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.para.toStdString());
        Tela t;
        TPerfil_Impressao p;
        p.impress_nome = c.de;
        p.impress_porta = c.porta;
        // Profile 001 is saved directly before the screen opens its settings.
        Perfil_Salvar(t.dir.path(), QStringLiteral("001"), p);
        t.escolher(0);
        // Here the settings open through Rectangle2; the saved port must show before the type
        // changes.
        QTest::mouseClick(t.w.Rectangle2, Qt::LeftButton);
        ASSERT_EQ(t.w.Cbx_Impress_Porta->currentText(), c.porta);
        // For example, Visualizar is not offered by Matricial, so the port is cleared to index -1.
        // Imprimir is offered by Termica at index 1, so it is kept. COM3 is not offered by
        // Bloco_Notas and is cleared.
        t.w.Cbx_Impress_Nome->setCurrentText(c.para);
        EXPECT_EQ(t.w.Cbx_Impress_Porta->currentIndex(), c.indice);
        EXPECT_EQ(t.w.Cbx_Impress_Porta->currentText(), c.texto);
        EXPECT_EQ(t.w.Lab_Impress_Porta->text(), c.rotulo);
    }
}

TEST(PrintOptions, TypeOnlyAnEditedFileHoldsIsRefused) {
    Tela t;
    // The type stored for profile 001 is not one the screen lists.
    t.dir.write("confg.ini", "[IMPRESSAO]\r\nimpress_nome001=Epson TM-T20\r\n");
    t.escolher(0);
    t.tecla(Qt::Key_F2);
    // The settings are refused: the screen stays on the list, one message quotes the stored name,
    // and the file is left byte for byte as it was.
    EXPECT_FALSE(t.naConfig());
    EXPECT_EQ(MessageBox::shown(),
              QStringList{QStringLiteral("Tipo de impressora não reconhecido: \"Epson TM-T20\".")});
    EXPECT_EQ(t.ini(), QStringLiteral("[IMPRESSAO]\r\nimpress_nome001=Epson TM-T20\r\n"));
}

TEST(PrintOptions, NoEntrySelectedEditsProfile000) {
    Tela t;
    // With no entry selected, F2 edits profile 000, and saving writes its default type under 000
    // and nothing under 001.
    t.tecla(Qt::Key_F2);
    ASSERT_TRUE(t.naConfig());
    t.tecla(Qt::Key_F2);
    EXPECT_TRUE(t.ini().contains(QStringLiteral("impress_nome000=Bloco de Notas [.txt]")));
    EXPECT_FALSE(t.ini().contains(QStringLiteral("001=")));
}

TEST(PrintOptions, SettingsFileThatCannotBeWritten) {
    Tela t;
    t.dir.write("confg.ini", "[conf]\r\n");
    t.escolher(1);
    t.tecla(Qt::Key_F2);
    // The lock comes after the settings have opened, so reading works and only the save fails; the
    // test is skipped where a file cannot be made read-only.
    ReadOnly trava(t.dir.file("confg.ini"));
    if (!trava.ok()) GTEST_SKIP() << "this machine cannot make a file read-only";
    // Rectangle3 triggers the save that fails here.
    QTest::mouseClick(t.w.Rectangle3, Qt::LeftButton);
    // The operator reads what to do, then the settings file's own text.
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown().constFirst().startsWith(
        QString::fromUtf8("Não foi possível gravar o arquivo de configurações.")));
    EXPECT_TRUE(MessageBox::shown().constFirst().endsWith(QStringLiteral("Unable to write to ") +
                                                          t.dir.file("confg.ini")));
    // After the failed save the screen stays on the settings tab.
    EXPECT_TRUE(t.naConfig());
}

TEST(PrintOptions, ReportPageShownWhenThere) {
    for (bool existe : {false, true}) {
        TestDir dir;
        if (existe)
            dir.write("Relatorio.html", "<html><body><h1>Vendas de hoje</h1></body></html>");
        // The screen is built without a parent and reads the directory at construction.
        TPrint_Options w(dir.path());
        w.show();
        // The browser shows only when Relatorio.html exists, and then it shows the page's text.
        EXPECT_EQ(w.WBrowser_Print->isVisible(), existe);
        if (existe) {
            EXPECT_TRUE(w.WBrowser_Print->toPlainText().contains(QStringLiteral("Vendas de hoje")));
        }
    }
}

TEST(PrintOptions, ButtonColoursUnderTheMouse) {
    Tela t;
    // Each button has the style expected under the mouse and the style expected outside it.
    const struct {
        QPushButton* botao;
        const char *sob, *fora;
    } cases[] = {
        {t.w.Rct_BtOk, "background: #6495ED; color: black;", "background: #3797C3; color: white;"},
        {t.w.Rct_BtCancel, "background: #808080; color: white;",
         "background: #D3D3D3; color: #708090;"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.botao->styleSheet().contains(QLatin1String(c.fora)));
        // Synthetic Enter and Leave events are used so the check does not depend on where the
        // pointer is.
        QEvent entra(QEvent::Enter);
        QApplication::sendEvent(c.botao, &entra);
        EXPECT_TRUE(c.botao->styleSheet().contains(QLatin1String(c.sob)));
        QEvent sai(QEvent::Leave);
        QApplication::sendEvent(c.botao, &sai);
        EXPECT_TRUE(c.botao->styleSheet().contains(QLatin1String(c.fora)));
    }
}

TEST(PrintOptions, CardSlidesInOverTheBackdrop) {
    Tela t;
    // The screen covers the backdrop exactly.
    EXPECT_EQ(t.w.geometry(), t.fundo.geometry());
    const QPoint fim = t.w.Posicao_Final();
    // The card ends up centred: a card W wide lands at x = (1280 − W) / 2.
    EXPECT_EQ(fim,
              QPoint((1280 - t.w.Lyt_Cupom->width()) / 2, (720 - t.w.Lyt_Cupom->height()) / 2));
    // Half a second parked beyond the right edge, then a second's slide.
    QTest::qWait(300);
    // At 300 ms the card is still parked, at x = 1280 + 800 on its final row.
    EXPECT_EQ(t.w.Lyt_Cupom->pos(), QPoint(1280 + 800, fim.y()));
    // The test waits up to three seconds for the slide to end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t.w.Deslizando(); }, 3000));
    EXPECT_EQ(t.w.Lyt_Cupom->pos(), fim);

    // The white window underneath darkened by A5000000.
    const QColor fora = t.w.grab().toImage().pixelColor(5, 5);
    EXPECT_NEAR(fora.red(), 90, 3);
    EXPECT_NEAR(fora.green(), 90, 3);
    EXPECT_NEAR(fora.blue(), 90, 3);
}

} // namespace
