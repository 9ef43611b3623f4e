/*
 * Stores and reads the printer profiles in the IMPRESSAO section of confg.ini, one key per field
 * named by the field plus a three-digit profile number, and lists the printer types and ports a
 * settings screen can offer. Perfil_Numero turns a list index into that number, Perfil_Ler and
 * Perfil_Salvar use it as the key suffix, and Impressora_Compoe tells which types get composed
 * prints.
 */
#include "Impressao_Perfil.h"

#include "foundation/Errors.h"
#include "foundation/IniFile.h"

#include <QDir>

namespace {

const QString Secao = QStringLiteral("IMPRESSAO");

// The key is the field name followed by the profile number, e.g. "impress_Salto" and "001" give
// "impress_Salto001".
QString Chave(const char* nome, const QString& NNN) {
    return QLatin1String(nome) + NNN;
}

} // namespace

QString Perfil_Numero(int indice) {
    // The index is one-based and zero-padded to three digits: 0 gives "001", 11 gives "012"; any
    // negative index gives "000".
    return QStringLiteral("%1").arg(indice < 0 ? 0 : indice + 1, 3, 10, QLatin1Char('0'));
}

TPerfil_Impressao Perfil_Ler(const QString& Sistema_DirName, const QString& NNN) {
    // Sistema_DirName is joined without a separator, so it must already end with one.
    const IniFile ini(Sistema_DirName + QStringLiteral("confg.ini"));
    // A default-constructed profile supplies the fallbacks, so a missing key keeps the struct's
    // own default.
    const TPerfil_Impressao d;
    TPerfil_Impressao p;
    p.impress_nome = ini.ReadString(Secao, Chave("impress_nome", NNN), d.impress_nome);
    p.impress_porta = ini.ReadString(Secao, Chave("impress_porta", NNN), d.impress_porta);
    p.impress_Salto = ini.ReadInteger(Secao, Chave("impress_Salto", NNN), d.impress_Salto);
    p.impress_MgEsq = ini.ReadInteger(Secao, Chave("impress_MgEsq", NNN), d.impress_MgEsq);
    p.impress_Colunas = ini.ReadInteger(Secao, Chave("impress_Colunas", NNN), d.impress_Colunas);
    p.impress_Fonte = ini.ReadInteger(Secao, Chave("impress_Fonte", NNN), d.impress_Fonte);
    p.impress_Gaveta = ini.ReadBool(Secao, Chave("impress_Gaveta", NNN), d.impress_Gaveta);
    p.impress_Papel = ini.ReadBool(Secao, Chave("impress_Papel", NNN), d.impress_Papel);
    p.impress_CBarra = ini.ReadBool(Secao, Chave("impress_CBarra", NNN), d.impress_CBarra);
    p.impress_Mensagem = ini.ReadString(Secao, Chave("impress_Mensagem", NNN), d.impress_Mensagem);
    return p;
}

void Perfil_Salvar(const QString& Sistema_DirName, const QString& NNN,
                   const TPerfil_Impressao& perfil) {
    // The type is checked before the folder or the file is touched, so an incomplete profile
    // writes nothing.
    if (perfil.impress_nome.isEmpty())
        throw Error(QStringLiteral("Selecione o tipo de impressora."));
    // The folder is created first so the first save on a fresh install can create confg.ini.
    QDir().mkpath(Sistema_DirName);
    IniFile ini(Sistema_DirName + QStringLiteral("confg.ini"));
    IniFile::Batch lote(ini); // one write of the file for the whole profile
    ini.WriteString(Secao, Chave("impress_nome", NNN), perfil.impress_nome);
    ini.WriteString(Secao, Chave("impress_porta", NNN), perfil.impress_porta);
    ini.WriteInteger(Secao, Chave("impress_Salto", NNN), perfil.impress_Salto);
    ini.WriteInteger(Secao, Chave("impress_MgEsq", NNN), perfil.impress_MgEsq);
    ini.WriteInteger(Secao, Chave("impress_Colunas", NNN), perfil.impress_Colunas);
    ini.WriteInteger(Secao, Chave("impress_Fonte", NNN), perfil.impress_Fonte);
    ini.WriteBool(Secao, Chave("impress_Gaveta", NNN), perfil.impress_Gaveta);
    ini.WriteBool(Secao, Chave("impress_Papel", NNN), perfil.impress_Papel);
    ini.WriteBool(Secao, Chave("impress_CBarra", NNN), perfil.impress_CBarra);
    ini.WriteString(Secao, Chave("impress_Mensagem", NNN), perfil.impress_Mensagem);
    lote.commit();
}

QStringList Impressora_Tipos() {
    // These are the only four types offered; the first in the list is the office printer.
    return {Impressora::Deskjet, Impressora::Matricial, Impressora::Termica,
            Impressora::Bloco_Notas};
}

// For an unlisted type it returns false and leaves portas and rotulo as they were.
bool Impressora_Portas(const QString& tipo, QStringList& portas, QString& rotulo) {
    if (tipo == Impressora::Deskjet || tipo == Impressora::Termica) {
        portas = {QStringLiteral("Visualizar"), QStringLiteral("Imprimir")};
        rotulo = QStringLiteral("Opções:");
    } else if (tipo == Impressora::Matricial) {
        portas = {QStringLiteral("COM1"), QStringLiteral("COM2"),
                  QStringLiteral("COM3"), QStringLiteral("COM4"),
                  QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                  QStringLiteral("LPT3"), QStringLiteral("\\\\127.0.0.1\\Nome_Da_Impressora")};
        rotulo = QStringLiteral("Porta:");
    } else if (tipo == Impressora::Bloco_Notas) {
        portas = {QStringLiteral("Abrir Arquivo")};
        rotulo = QStringLiteral("Opções:");
    } else {
        return false;
    }
    return true;
}

// Types beyond the four offered by Impressora_Tipos also count here, so a profile saved with one
// of them still gets its receipt composed.
bool Impressora_Compoe(const QString& tipo) {
    // The office printer gets the receipt and the report too: the print library lays
    // them out on the default printer.
    return tipo == Impressora::Deskjet || tipo == Impressora::Matricial || tipo == Impressora::Bloco_Notas ||
           tipo == Impressora::Termica || tipo == Impressora::Epson_LX300 ||
           tipo == Impressora::Sweda_SI300S || tipo == Impressora::Bematech_MP4000 ||
           tipo == Impressora::Epson_TMT20 || tipo == Impressora::Bematech_MP2500;
}
