#include "Sincronia_Resposta.h"

#include "foundation/Errors.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <simdjson.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// Bytes read from the file at a time.
constexpr qint64 BLOCO = qint64(4) << 20;

// The parser's own limit of nesting.
constexpr size_t PROFUNDIDADE_MAXIMA = 1024;

[[noreturn]] void falhaLeitura(const QFile& f) {
    throw FileError(QStringLiteral("Falha ao ler o arquivo \"%1\": %2")
                        .arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
}

inline bool branco(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool digito(char c) {
    return c >= '0' && c <= '9';
}

bool hex4(const char* p, unsigned& valor) {
    valor = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        valor <<= 4;
        if (c >= '0' && c <= '9')
            valor |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            valor |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            valor |= unsigned(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

// The end of a string's plain run: the first quote, backslash or control character.
// Sixteen bytes at a time where the processor allows; the strings are most of a reply.
const char* fimDoTrecho(const char* p, const char* fim) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i aspas = _mm_set1_epi8('"');
    const __m128i barra = _mm_set1_epi8('\\');
    const __m128i limite = _mm_set1_epi8(0x1F);
    const __m128i zero = _mm_setzero_si128();
    while (fim - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i achados =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, aspas), _mm_cmpeq_epi8(v, barra)),
                         _mm_cmpeq_epi8(_mm_subs_epu8(v, limite), zero));
        const unsigned bits = unsigned(_mm_movemask_epi8(achados));
        if (bits) return p + std::countr_zero(bits);
        p += 16;
    }
#endif
    while (p < fim && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
        ++p;
    return p;
}

// A file read forward through a buffer: [p, fim) are the bytes not yet consumed. A
// refill keeps them and drops what lies before p, after `antes` had its look at it.
class Fluxo {
public:
    // `crescendo`: while it is true the file is still being written, and its end is
    // only where the writing has got to.
    explicit Fluxo(const QString& arquivo, const std::atomic<bool>* crescendo = nullptr)
        : m_f(arquivo), m_buf(size_t(BLOCO) + 64), m_crescendo(crescendo) {
        if (!m_f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) falhaLeitura(m_f);
        p = fim = m_buf.data();
    }

    // At least n bytes from p on, unless the file ends first.
    bool garantir(size_t n) {
        if (size_t(fim - p) >= n) return true;
        if (m_acabou) return false;
        if (antes) antes();
        const size_t resto = size_t(fim - p);
        std::memmove(m_buf.data(), p, resto);
        m_base += p - m_buf.data();
        p = m_buf.data();
        fim = p + resto;
        while (!m_acabou && size_t(fim - p) < n) {
            // Read before the look at the writer: what it wrote before it stopped is then
            // all in the file.
            const bool escrevendo = m_crescendo && m_crescendo->load(std::memory_order_acquire);
            const qint64 lidos = m_f.read(const_cast<char*>(fim), BLOCO - qint64(fim - p));
            if (lidos < 0) falhaLeitura(m_f);
            if (lidos == 0) {
                if (!escrevendo)
                    m_acabou = true;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            fim += lidos;
        }
        return size_t(fim - p) >= n;
    }
    bool tem() { return p < fim || garantir(1); }

    qint64 posicao(const char* q) const { return m_base + (q - m_buf.data()); }
    const char* em(qint64 pos) const { return m_buf.data() + (pos - m_base); }

    const char* p;
    const char* fim;
    std::function<void()> antes;

private:
    QFile m_f;
    std::vector<char> m_buf;
    qint64 m_base = 0; // the file's offset of m_buf[0]
    bool m_acabou = false;
    const std::atomic<bool>* m_crescendo;
};

} // namespace

TSincronia_Resposta::TSincronia_Resposta(const QString& arquivo, const std::atomic<bool>* crescendo)
    : m_arquivo(arquivo) {
    varrer(crescendo);
}

// One pass over the file with the rules of strict JSON, the same the parser applies, so
// that a reply that passes here also parses in pieces. It notes where each element of
// the root's arrays starts and ends, and builds the root without those elements.
void TSincronia_Resposta::varrer(const std::atomic<bool>* crescendo) {
    Fluxo s(m_arquivo, crescendo);
    const char*& p = s.p;

    std::vector<char> pilha;
    pilha.reserve(64);
    int arrayRaiz = -1; // the root's array being read
    qint64 inicioElemento = 0;
    qint64 copiado = 0; // the root's text up to here is in m_esqueleto
    // Before the buffer moves on, the root's text read so far goes to the skeleton.
    s.antes = [&] {
        if (!m_objeto || arrayRaiz >= 0) return;
        const qint64 agora = s.posicao(p);
        if (agora > copiado) m_esqueleto.append(s.em(copiado), qsizetype(agora - copiado));
        copiado = agora;
    };

    auto falhar = [&](const char* motivo) {
        m_erro =
            QStringLiteral("%1 na posição %2").arg(QString::fromUtf8(motivo)).arg(s.posicao(p));
        m_arrays.clear();
        m_esqueleto.clear();
    };
    auto pularBrancos = [&] {
        while (s.tem() && branco(*p))
            ++p;
    };
    auto lerString = [&]() -> bool {
        ++p;
        for (;;) {
            p = fimDoTrecho(p, s.fim);
            if (p >= s.fim) {
                if (!s.garantir(1)) return false;
                continue;
            }
            if (static_cast<unsigned char>(*p) < 0x20) return false;
            if (*p == '"') {
                ++p;
                return true;
            }
            if (!s.garantir(2)) return false;
            switch (p[1]) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                p += 2;
                break;
            case 'u': {
                unsigned cp = 0;
                if (!s.garantir(6) || !hex4(p + 2, cp)) return false;
                p += 6;
                if (cp >= 0xD800 && cp < 0xDC00) {
                    unsigned baixo = 0;
                    if (!s.garantir(6) || p[0] != '\\' || p[1] != 'u' || !hex4(p + 2, baixo) ||
                        baixo < 0xDC00 || baixo > 0xDFFF)
                        return false;
                    p += 6;
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return false;
                }
                break;
            }
            default:
                return false;
            }
        }
    };
    auto digitos = [&] {
        while (s.tem() && digito(*p))
            ++p;
    };
    auto lerNumero = [&]() -> bool {
        if (*p == '-') ++p;
        if (!s.tem() || !digito(*p)) return false;
        if (*p == '0')
            ++p;
        else
            digitos();
        if (s.tem() && *p == '.') {
            ++p;
            if (!s.tem() || !digito(*p)) return false;
            digitos();
        }
        if (s.tem() && (*p == 'e' || *p == 'E')) {
            ++p;
            if (s.tem() && (*p == '+' || *p == '-')) ++p;
            if (!s.tem() || !digito(*p)) return false;
            digitos();
        }
        return true;
    };
    auto lerLiteral = [&](std::string_view palavra) -> bool {
        if (!s.garantir(palavra.size()) || std::string_view(p, palavra.size()) != palavra)
            return false;
        p += palavra.size();
        return true;
    };
    // After a value: at the root's array level it was one of its elements.
    auto fimValor = [&] {
        if (arrayRaiz >= 0 && pilha.size() == 2)
            m_arrays[size_t(arrayRaiz)].push_back({inicioElemento, s.posicao(p)});
    };
    // A member's key and its colon.
    auto lerChave = [&]() -> bool {
        pularBrancos();
        if (!s.tem() || *p != '"' || !lerString()) return false;
        pularBrancos();
        if (!s.tem() || *p != ':') return false;
        ++p;
        return true;
    };
    auto fechar = [&] {
        if (arrayRaiz >= 0 && pilha.size() == 2) {
            arrayRaiz = -1;
            copiado = s.posicao(p);
        }
        pilha.pop_back();
        ++p;
        fimValor();
    };

    // A byte-order mark is no part of the text.
    if (s.garantir(3) && std::string_view(p, 3) == "\xEF\xBB\xBF") {
        p += 3;
        copiado = 3;
    }
    pularBrancos();
    if (!s.tem()) return falhar("texto vazio");
    m_objeto = *p == '{';

    bool esperaValor = true;
    for (;;) {
        pularBrancos();
        if (esperaValor) {
            if (!s.tem()) return falhar("fim inesperado");
            if (arrayRaiz >= 0 && pilha.size() == 2) inicioElemento = s.posicao(p);
            const char c = *p;
            if (c == '{' || c == '[') {
                if (pilha.size() >= PROFUNDIDADE_MAXIMA) return falhar("profundidade excessiva");
                if (c == '[' && m_objeto && pilha.size() == 1) {
                    const qint64 agora = s.posicao(p) + 1;
                    m_esqueleto.append(s.em(copiado), qsizetype(agora - copiado));
                    copiado = agora;
                    arrayRaiz = int(m_arrays.size());
                    m_arrays.emplace_back();
                    m_esqueleto += QByteArray::number(arrayRaiz);
                }
                pilha.push_back(c == '{' ? '}' : ']');
                ++p;
                pularBrancos();
                if (s.tem() && *p == pilha.back()) {
                    fechar();
                    esperaValor = false;
                } else if (c == '{' && !lerChave()) {
                    return falhar("chave esperada");
                }
                continue;
            }
            bool ok = false;
            if (c == '"')
                ok = lerString();
            else if (c == '-' || digito(c))
                ok = lerNumero();
            else if (c == 't')
                ok = lerLiteral("true");
            else if (c == 'f')
                ok = lerLiteral("false");
            else if (c == 'n')
                ok = lerLiteral("null");
            if (!ok) return falhar("valor inválido");
            fimValor();
            esperaValor = false;
            continue;
        }
        if (pilha.empty()) {
            if (s.tem()) return falhar("texto após o valor");
            break;
        }
        if (!s.tem()) return falhar("fim inesperado");
        if (*p == ',') {
            ++p;
            if (pilha.back() == '}' && !lerChave()) return falhar("chave esperada");
            esperaValor = true;
        } else if (*p == pilha.back()) {
            fechar();
        } else {
            return falhar("caractere inesperado");
        }
    }

    m_valida = true;
    if (m_objeto) {
        const qint64 agora = s.posicao(p);
        m_esqueleto.append(s.em(copiado), qsizetype(agora - copiado));
    } else {
        // The reply must be an object: any other root reads as a value without keys.
        m_esqueleto = "null";
    }
}

namespace {

// A block of bytes for the dump, written out when full.
class Bloco {
public:
    explicit Bloco(QIODevice& saida) : m_saida(saida), m_bytes(size_t(1) << 20) {}

    char* reservar(size_t n) {
        if (m_usados + n > m_bytes.size()) {
            esvaziar();
            if (n > m_bytes.size()) m_bytes.resize(n);
        }
        return m_bytes.data() + m_usados;
    }
    void avancar(size_t n) { m_usados += n; }
    void um(char c) {
        *reservar(1) = c;
        avancar(1);
    }
    void varios(const char* p, size_t n) {
        std::memcpy(reservar(n), p, n);
        avancar(n);
    }
    void esvaziar() {
        if (m_usados && m_saida.write(m_bytes.data(), qint64(m_usados)) != qint64(m_usados))
            throw FileError(QStringLiteral("Falha ao gravar o arquivo: ") + m_saida.errorString());
        m_usados = 0;
    }

private:
    QIODevice& m_saida;
    std::vector<char> m_bytes;
    size_t m_usados = 0;
};

// Whether the system's code page writes text as UTF-8 does. Qt names that encoding
// "Locale" whatever it is, so it is told by what it makes of accented text.
bool sistemaUtf8() {
    static const bool utf8 = [] {
        const QString prova = QStringLiteral("Ação €");
        return QStringEncoder(QStringConverter::System).encode(prova) == prova.toUtf8();
    }();
    return utf8;
}

// A JSON string (quotes and escapes as they came) in another code page. Most of a
// catalogue's strings are ASCII, the same bytes in any code page the system may have:
// they go out as they are, and only the others are decoded and encoded again.
class Recodificador {
public:
    explicit Recodificador(QStringConverter::Encoding codigo) : m_codificador(codigo) {}

    void escrever(Bloco& bloco, const std::string& cadeia) {
        unsigned char alto = 0;
        for (const char c : cadeia)
            alto |= static_cast<unsigned char>(c);
        if (alto < 0x80) {
            bloco.varios(cadeia.data(), cadeia.size());
            return;
        }
        m_texto.resize(cadeia.size());
        const QChar* fim = m_decodificador.appendToBuffer(m_texto.data(), cadeia);
        const QStringView texto(m_texto.data(), fim);
        char* o = bloco.reservar(size_t(m_codificador.requiredSpace(texto.size())));
        bloco.avancar(size_t(m_codificador.appendToBuffer(o, texto) - o));
    }

private:
    QStringDecoder m_decodificador{QStringConverter::Utf8};
    QStringEncoder m_codificador;
    std::vector<QChar> m_texto;
};

} // namespace

void TSincronia_Resposta::Despejar(QIODevice& saida) const {
    Despejar(saida, sistemaUtf8() ? QStringConverter::Utf8 : QStringConverter::System);
}

void TSincronia_Resposta::Despejar(QIODevice& saida, QStringConverter::Encoding codigo) const {
    if (!m_valida) return;

    Fluxo s(m_arquivo);
    const char*& p = s.p;
    Bloco bloco(saida);
    // In another code page than UTF-8 each string is gathered whole and encoded; in
    // UTF-8 every byte goes out as it came.
    const bool traduzir = codigo != QStringConverter::Utf8;
    Recodificador recodificador(codigo);
    std::string cadeia;
    size_t nivel = 0;
    auto novaLinha = [&] {
        const size_t n = 1 + nivel * 4;
        char* o = bloco.reservar(n);
        o[0] = '\n';
        std::memset(o + 1, ' ', n - 1);
        bloco.avancar(n);
    };
    auto saidaCadeia = [&](const char* de, size_t n) {
        if (traduzir)
            cadeia.append(de, n);
        else
            bloco.varios(de, n);
    };

    if (s.garantir(3) && std::string_view(p, 3) == "\xEF\xBB\xBF") p += 3;
    // The layout of Json_Indentar.
    while (s.tem()) {
        const char c = *p;
        switch (c) {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
            ++p;
            break;
        case '"': {
            cadeia.clear();
            saidaCadeia(p, 1);
            ++p;
            for (;;) {
                const char* q = fimDoTrecho(p, s.fim);
                saidaCadeia(p, size_t(q - p));
                p = q;
                if (p >= s.fim) {
                    if (!s.garantir(1)) break;
                    continue;
                }
                if (*p == '"') break;
                if (*p == '\\') {
                    s.garantir(2); // an escape goes out as it came
                    saidaCadeia(p, 2);
                    p += 2;
                } else {
                    saidaCadeia(p, 1);
                    ++p;
                }
            }
            saidaCadeia(p, 1);
            ++p;
            if (traduzir) recodificador.escrever(bloco, cadeia);
            break;
        }
        case '{':
        case '[': {
            const char fecha = c == '{' ? '}' : ']';
            ++p;
            while (s.tem() && branco(*p))
                ++p;
            bloco.um(c);
            if (s.tem() && *p == fecha) {
                bloco.um(fecha);
                ++p;
            } else {
                ++nivel;
                novaLinha();
            }
            break;
        }
        case '}':
        case ']':
            --nivel;
            novaLinha();
            bloco.um(c);
            ++p;
            break;
        case ',':
            bloco.um(',');
            novaLinha();
            ++p;
            break;
        case ':':
            bloco.varios(": ", 2);
            ++p;
            break;
        default:
            // Numbers and literals: ASCII only, in valid JSON.
            bloco.um(c);
            ++p;
        }
    }
    bloco.um('\n');
    bloco.esvaziar();
}

JsonValor TSincronia_Resposta::raiz() const {
    if (!m_valida)
        throw WebAPIError(QStringLiteral("Resposta inválida: ") + m_erro,
                          Sincronia_Inicio_Resposta(m_arquivo));
    if (!m_raiz) m_raiz = std::make_unique<JsonDocumento>(m_esqueleto);
    return m_raiz->raiz();
}

TSincronia_Resposta::Lista TSincronia_Resposta::lista(const QString& chave) const {
    const JsonValor marca = raiz().array(chave);
    Lista l;
    l.m_arquivo = m_arquivo;
    // The root's arrays stand in it as "[n]"; any other array here is not one of them.
    const int n = marca.tamanho() == 1 ? marca[0].comoTexto().toInt() : -1;
    if (m_objeto && n >= 0 && size_t(n) < m_arrays.size()) l.m_faixas = &m_arrays[size_t(n)];
    return l;
}

JsonValor TSincronia_Resposta::Lista::pedaco(int de, int ate) const {
    const Faixa& primeira = (*m_faixas)[size_t(de)];
    const Faixa& ultima = (*m_faixas)[size_t(ate - 1)];
    const qint64 n = ultima.fim - primeira.inicio;
    QFile f(m_arquivo);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(primeira.inicio)) falhaLeitura(f);
    QByteArray texto;
    texto.reserve(qsizetype(n) + 2 + Json_Folga);
    texto.resize(qsizetype(n) + 2);
    texto[0] = '[';
    if (f.read(texto.data() + 1, n) != n) falhaLeitura(f);
    texto[qsizetype(n) + 1] = ']';
    const JsonDocumento documento(std::move(texto));
    return documento.raiz();
}

QString Sincronia_Inicio_Resposta(const QString& arquivo, qint64 bytes) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QByteArray b = f.read(bytes);
    // Not in the middle of a character.
    if (b.size() == bytes) {
        qsizetype i = b.size();
        while (i > 0 && (static_cast<unsigned char>(b[i - 1]) & 0xC0) == 0x80)
            --i;
        if (i > 0 && static_cast<unsigned char>(b[i - 1]) >= 0xC0) b.truncate(i - 1);
    }
    return QString::fromUtf8(b);
}

namespace {

// The charset that a Content-Type names, lower case; empty without one.
QString charsetDe(const QString& contentType) {
    const QStringList partes = contentType.split(u';');
    for (qsizetype i = 1; i < partes.size(); ++i) {
        const QString p = partes[i].trimmed();
        if (!p.startsWith(u"charset=", Qt::CaseInsensitive)) continue;
        QString charset = p.mid(8).trimmed();
        if (charset.size() >= 2 && charset.startsWith(u'"') && charset.endsWith(u'"'))
            charset = charset.mid(1, charset.size() - 2);
        return charset.trimmed().toLower();
    }
    return QString();
}

// True when the file is valid UTF-8 through and through.
bool utf8Valido(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) falhaLeitura(f);
    std::vector<char> buf(size_t(BLOCO) + 4);
    size_t guardados = 0; // the start of a character cut at the end of the last block
    for (;;) {
        const qint64 lidos = f.read(buf.data() + guardados, BLOCO);
        if (lidos < 0) falhaLeitura(f);
        const size_t n = guardados + size_t(lidos);
        if (lidos == 0) return guardados == 0 || simdjson::validate_utf8(buf.data(), n);
        // Up to the start of the last character, which may go on in the next block.
        size_t corte = n;
        while (corte > 0 && n - corte < 4 &&
               (static_cast<unsigned char>(buf[corte - 1]) & 0xC0) == 0x80)
            --corte;
        if (corte > 0 && static_cast<unsigned char>(buf[corte - 1]) >= 0xC0) --corte;
        if (!simdjson::validate_utf8(buf.data(), corte)) return false;
        guardados = n - corte;
        std::memmove(buf.data(), buf.data() + corte, guardados);
    }
}

// Decodes the file with `decodificador` and writes it back as UTF-8, a block at a time.
void recodificar(const QString& arquivo, QStringDecoder& decodificador) {
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly)) falhaLeitura(entrada);
    QSaveFile saida(arquivo);
    saida.setDirectWriteFallback(false);
    if (!saida.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                            .arg(QDir::toNativeSeparators(arquivo), saida.errorString()));
    QStringEncoder utf8(QStringConverter::Utf8);
    for (;;) {
        const QByteArray bloco = entrada.read(BLOCO);
        if (bloco.isEmpty()) {
            if (entrada.error() != QFileDevice::NoError) falhaLeitura(entrada);
            break;
        }
        const QString texto = decodificador.decode(bloco);
        const QByteArray bytes = utf8.encode(texto);
        if (saida.write(bytes) != bytes.size()) break;
    }
    // What a decoder kept of a character cut at the end is flushed as U+FFFD.
    const QByteArray resto = utf8.encode(decodificador.decode(QByteArray()));
    saida.write(resto);
    entrada.close();
    if (!saida.commit())
        throw FileError(QStringLiteral("Falha ao gravar o arquivo \"%1\": %2")
                            .arg(QDir::toNativeSeparators(arquivo), saida.errorString()));
}

} // namespace

bool Sincronia_Decodificar(const QString& arquivo, const QString& contentType) {
    const QString charset = charsetDe(contentType);
    const bool utf8 = charset.isEmpty() || charset == u"utf-8" || charset == u"utf8";
    if (!utf8) {
        QStringDecoder decodificador(charset.toLatin1().constData());
        // A charset we do not know is most likely a misspelt UTF-8.
        if (decodificador.isValid()) {
            recodificar(arquivo, decodificador);
            return true;
        }
    }
    if (utf8Valido(arquivo)) return false;
    QStringDecoder decodificador(QStringConverter::Utf8);
    recodificar(arquivo, decodificador);
    return true;
}
