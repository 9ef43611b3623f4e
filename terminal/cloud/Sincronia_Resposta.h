#pragma once

#include "cloud/JsonLeitor.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <atomic>
#include <memory>
#include <vector>

class QIODevice;

// The catalogue reply, read from the file it was received into. It runs to hundreds of
// megabytes on a large shop: it is never held in memory whole. One pass checks it and
// notes where each element of the root's arrays lies in the file; the sections then read
// and parse a run of elements at a time, and the dump re-reads the file.
class TSincronia_Resposta {
public:
    // Scans the file (UTF-8 JSON). A text that is not JSON leaves valida() false; a file
    // that cannot be read throws FileError. With `crescendo`, the scan follows the file
    // while it is received, until the flag goes false.
    explicit TSincronia_Resposta(const QString& arquivo,
                                 const std::atomic<bool>* crescendo = nullptr);

    bool valida() const { return m_valida; }
    const QString& arquivo() const { return m_arquivo; }

    // The reply re-indented as Json_Indentar lays it out (4 spaces a level, members in
    // their order), a line break after the last line, in the system's 8-bit code page;
    // nothing when the text is not JSON. Streamed: throws FileError when a read or a
    // write fails.
    void Despejar(QIODevice& saida) const;
    // The same in the code page `codigo`.
    void Despejar(QIODevice& saida, QStringConverter::Encoding codigo) const;

    // The root value, with each array of the root's members standing as "[n]" (n: its
    // number for lista()). Throws WebAPIError when the text is not JSON.
    JsonValor raiz() const;

    // One array of the root's members, by key: throws WebAPIError as JsonValor::array
    // does when the key is missing or not an array.
    class Lista {
    public:
        int tamanho() const { return int(m_faixas ? m_faixas->size() : 0); }
        // Elements [de, ate) read from the file and parsed together, as an array (index 0
        // is element `de`). Throws FileError when the file cannot be read.
        JsonValor pedaco(int de, int ate) const;

    private:
        friend class TSincronia_Resposta;
        struct Faixa {
            qint64 inicio, fim;
        };
        QString m_arquivo;
        const std::vector<Faixa>* m_faixas = nullptr;
    };
    Lista lista(const QString& chave) const;

private:
    void varrer(const std::atomic<bool>* crescendo);

    QString m_arquivo;
    bool m_valida = false;
    QString m_erro;
    bool m_objeto = false;
    QByteArray m_esqueleto; // UTF-8
    std::vector<std::vector<Lista::Faixa>> m_arrays;
    mutable std::unique_ptr<JsonDocumento> m_raiz;
};

// The head of a received reply as text (at most `bytes` of it), for the diagnostic text:
// a catalogue's whole reply would not fit on a clipboard.
QString Sincronia_Inicio_Resposta(const QString& arquivo, qint64 bytes = 1 << 20);

// Makes the received body UTF-8 as the envelope decodes a reply: the charset that
// `contentType` names, UTF-8 without one (or for a charset we do not know); sequences
// that are not UTF-8 become U+FFFD. Rewrites the file only when it has to, streamed, and
// says whether it did. Throws FileError.
bool Sincronia_Decodificar(const QString& arquivo, const QString& contentType);
