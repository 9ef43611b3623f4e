/*
 * Gives each test a temporary program folder with a company subfolder, a writable copy of the
 * shipped database that the data module is connected to, and settings filled with company and
 * terminal data. Construction also pins the print clock and swaps the external print channels for
 * lambdas that append to editor and termica. Destruction puts back the channels saved in
 * m_anteriores, clears the clock and clears the shown-message record, so the global state is
 * restored after every test. Tests seed rows with sql, store a printer profile with perfil, and
 * read the composed receipt with preImpressao.
 */
#pragma once

// A program folder with a signed-in company for the print tests: its database (the
// shipped schema, empty), the company's data, a fixed clock, and the print library and
// text editor replaced by recorders.

#include "foundation/DModule_Unit.h"
#include "foundation/Database.h"
#include "foundation/MessageBox.h"
#include "foundation/Settings.h"
#include "printing/Cupom_NaoFiscal.h"
#include "printing/Impressao_Canais.h"
#include "printing/Impressao_Perfil.h"

#include "support/TestDir.h"

#include <QDir>
#include <QFile>

#include <functional>

// One record per call of the replaced print-library channel. linhas is read at the moment of the
// call, so a later write to the same path does not change what the test sees.
struct Chamada_Termica {
    QString arquivo, qrcode;
    bool visualizar = false;
    QStringList linhas; // what the file held at the call
};

class Loja {
public:
    // pasta() spells these same digits without punctuation, so a change here must be made there
    // too.
    static constexpr const char* CNPJ = "11.222.333/0001-81";

    // dm takes dir.path() in its initializer, which works only because dir is declared before dm
    // and is therefore built first.
    Loja() : dm(dir.path()) {
        // Starts every test with an empty record, so the message counts that tests compare begin
        // at zero.
        MessageBox::clearShown();
        QFile::copy(QStringLiteral(ONDAVIA_PROGRAM_DIR "/dbase.s3db"), dir.file("dbase.s3db"));
        // Makes the copy readable and writable by its owner, whatever mode it was copied with.
        QFile::setPermissions(dir.file("dbase.s3db"), QFile::ReadOwner | QFile::WriteOwner);
        cfg.Emp_Nome = QStringLiteral("Mercadinho São José");
        cfg.Emp_Endereco = QStringLiteral("Rua das Flores");
        cfg.Emp_Numero = QStringLiteral("120");
        cfg.Emp_Bairro = QStringLiteral("Centro");
        cfg.Emp_Cidade = QStringLiteral("Campinas");
        cfg.Emp_UF = QStringLiteral("SP");
        cfg.Emp_Fone = QStringLiteral("(19) 3232-1000");
        cfg.Emp_CNPJ = QString::fromLatin1(CNPJ);
        cfg.conf_Terminal_Tipo = QStringLiteral("Caixa");
        cfg.conf_Terminal_Num = 2;
        // The company folder gets its own copy, and that copy is the one connected. The copy in
        // the program folder stays unused by the data module.
        QDir().mkpath(pasta());
        QFile::copy(dir.file("dbase.s3db"), pasta() + "dbase.s3db");
        dm.Conectar_Banco_Dados(pasta() + "dbase.s3db");

        // Composed headers carry the print time, so a fixed clock keeps output comparable line for
        // line with the golden files.
        Impressao_Definir_Relogio([] { return QDateTime(QDate(2024, 5, 17), QTime(14, 3, 9)); });
        // The current channels are saved before they are overwritten; the destructor assigns them
        // back.
        m_anteriores = Canais_Externos();
        Canais_Externos().Editor = [this](const QString& arquivo) {
            editor << arquivo;
            return true;
        };
        // Leaves the reason argument untouched and always reports success, so the print flow
        // continues as if the library had printed.
        Canais_Externos().Mini_Termica = [this](const QString& a, const QString& q, bool v,
                                                QString&) {
            termica.append({a, q, v, linhasDe(a)});
            return true;
        };
    }
    ~Loja() {
        Canais_Externos() = m_anteriores;
        Impressao_Definir_Relogio({});
        MessageBox::clearShown();
    }

    // Ends with a slash, so callers append file names directly.
    QString pasta() const { return dir.path() + "11222333000181/"; }

    // The profile is saved under the program folder, not the company folder. ajuste runs after the
    // type and port are set, so it can also override them.
    void perfil(const char* nnn, const QString& tipo, const QString& porta,
                const std::function<void(TPerfil_Impressao&)>& ajuste = {}) {
        TPerfil_Impressao p;
        p.impress_nome = tipo;
        p.impress_porta = porta;
        if (ajuste) ajuste(p);
        Perfil_Salvar(dir.path(), QString::fromLatin1(nnn), p);
    }

    void sql(const QString& comando) { dm.FDConnection1.exec(comando); }

    // A print file's lines, split at CR LF.
    static QStringList linhasDe(const QString& arquivo) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList l = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        // Drops only the empty piece left by the final CR LF. For example, "A\r\n\r\n" splits into
        // ["A","",""] and returns ["A",""], so feed lines are kept.
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // Reads the receipt from the program folder root, not from the company folder.
    QStringList preImpressao() const { return linhasDe(dir.file("PreImpressao.txt")); }

    TestDir dir;
    TDModule dm;
    TSettings cfg;
    QStringList editor;
    QList<Chamada_Termica> termica;

private:
    TCanais_Externos m_anteriores;
};

// The golden file's lines (UTF-8, LF or CR LF).
inline QStringList Golden(const char* nome) {
    QFile f(QStringLiteral(ONDAVIA_SOURCE_DIR "/tests/printing/golden/") + QLatin1String(nome));
    // A missing golden file yields a one-line sentinel, so the comparison fails with a readable
    // line instead of matching empty output.
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing golden file>")};
    QString texto = QString::fromUtf8(f.readAll());
    // Converting CR LF to LF first lets either line ending split the same way.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList l = texto.split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}
