#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <string_view>

// The name indexes of a database being filled whole (a full synchronisation's new one),
// made beside it on a second core instead of after it. The rows' texts are handed over as
// they are read; a thread of its own indexes them into a scratch database file, and at the
// end copies the finished indexes into the database, where Busca_Indices_Completar gives
// them their queues and triggers and puts right any row the table holds otherwise (removed
// or written again by a later statement). What the indexes hold in the end is exactly what
// a fill from the tables gives; the copy only spares the writer the indexing.
class Busca_Construcao {
public:
    // produtos_busca (produto, marca) and clientes_busca (nome, apelido).
    enum Indice { Produtos, Clientes };

    // `arquivo`: the scratch database, made anew and removed at the end.
    explicit Busca_Construcao(const QString& arquivo);
    // Stops the thread (what it was given is dropped) and removes the scratch file.
    ~Busca_Construcao();
    Busca_Construcao(const Busca_Construcao&) = delete;
    Busca_Construcao& operator=(const Busca_Construcao&) = delete;

    // A row written to the index's table: its id and its two texts, UTF-8. From any thread.
    void linha(Indice indice, qint64 id, std::string_view a, std::string_view b);

    // Waits until every row given is indexed, then copies the indexes into the database
    // `banco`, which must have none of them and no transaction open on it. Throws
    // DbError or FileError, leaving `banco` as it was.
    void concluir(const QString& banco);

private:
    struct Estado;
    std::unique_ptr<Estado> m;
};
