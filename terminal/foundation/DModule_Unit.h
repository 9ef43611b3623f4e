#pragma once

#include "Database.h"

#include <QString>

struct TSettings;

// The data module: the one connection of the user-interface thread to the local
// database, the shared query objects, and where the terminal keeps its files.
class TDModule {
public:
    // Sistema_DirName: the program folder (the executable's folder), with or without
    // a trailing separator.
    explicit TDModule(const QString& Sistema_DirName);
    ~TDModule();
    TDModule(const TDModule&) = delete;
    TDModule& operator=(const TDModule&) = delete;

    // Makes sure the program folder exists and can be written to. When it cannot, shows
    // a message naming it (Pasta_Programa_Mensagem) and answers false: the terminal
    // cannot work there, and the program ends.
    bool Pasta_Programa_Verificar();
    QString Pasta_Programa_Mensagem() const;

    // Prepares the program folder, connects to the shipped database and runs a
    // pending upgrade script. A shipped database that is missing, empty or damaged is
    // made anew from the tables the program carries (a damaged one moved aside first).
    void DataModuleCreate();
    // (Re)connects to the file Banco; shows "Erro de conexão com o banco de dados!"
    // when that fails. True when the connection is open afterwards.
    bool Conectar_Banco_Dados(const QString& Banco);
    // Gives the signed-in company its folder and its own copy of the shipped database,
    // and connects to it. A damaged company database is moved aside with the date in its
    // name, a fresh copy takes its place, the unsent sales that can still be read are
    // copied into it, and the operator is told.
    void Criar_Pasta_Empresa(TSettings& settings);

    // Closes the connection and deletes the company's database with its log files, so
    // that the next Criar_Pasta_Empresa makes it anew. Failures to delete are ignored.
    void Excluir_Banco_Empresa(const TSettings& settings);

    // Puts the database `novo` (a full synchronisation's, closed and whole) in the place
    // of the company's and connects to it. The old file stays, and the connection goes
    // back to it, when that cannot be done: false then.
    bool Trocar_Banco_Empresa(const TSettings& settings, const QString& novo);

    // The company folder: the program folder plus the digits of the CNPJ, with a
    // trailing separator (the program folder itself when no company is signed in).
    QString Pasta_Empresa(const TSettings& settings) const;
    // The folder of the exchange files, "C:\Tarvel\" (~/Tarvel/ elsewhere), with a
    // trailing separator: the synchronisation's reply dump and the price-check terminal's
    // file go there. Made at start and before each synchronisation when it is missing, so
    // that a program folder copied to another computer synchronises; false when it
    // cannot be made.
    static QString Pasta_Troca();
    static bool Pasta_Troca_Verificar();
    QString Banco_Padrao() const; // the shipped database

    QString Sistema_DirName;
    db::Connection FDConnection1;
    db::Query FDQuery1{FDConnection1};
    db::Query FDQuery2{FDConnection1};
    db::Query FDQuery3{FDConnection1};
    db::Query FDQuery4{FDConnection1};

private:
    void Atualizar_Banco();
    bool Banco_E_Padrao(const QString& Banco) const;
    void Banco_Padrao_Verificar();
    // The damaged company database moved aside (its new name), or empty.
    QString Banco_Empresa_Afastar(const QString& banco);
    void Banco_Empresa_Recuperar(const QString& danificado, const QString& banco);
};

// Splits an upgrade script into the statements to run: lines gather until a line
// that begins with "#"; blank lines are skipped; lines after the last "#" are dropped.
QStringList Script_Comandos(const QString& script);
// The script's text: UTF-8 (a byte-order mark is skipped) or, when the bytes are not
// valid UTF-8, the Windows code page of the terminals in the field.
QString Script_Texto(const QByteArray& bytes);
