/*
 * Provides the fixed-width text helpers the receipts and reports use to lay out columns, and the
 * file encoding on both sides of a print. Width helpers return empty for non-positive counts, so a
 * negative width computed by a caller pads or cuts nothing. Txt_Gravar writes lines in the system
 * code page with CR LF, Txt_Ler reads them back, and Txt_Windows1252 converts them for the
 * printer.
 */
#include "Impressao_Texto.h"

#include "foundation/Errors.h"
#include "platform/Hosts.h"
#include "platform/Platform.h"

#include <QFile>
#include <QStringDecoder>
#include <QUrl>

QString Txt_Brancos(int n) {
    return n > 0 ? QString(n, u' ') : QString();
}

QString Txt_Traco(int n) {
    return n > 0 ? QString(n, u'-') : QString();
}

QString Txt_Corte(const QString& t, int n) {
    return n > 0 ? t.left(n) : QString();
}

QString Txt_Direita(const QString& v, int w) {
    // Pads on the left to w and cuts longer text: "abc" at 5 gives "  abc", "abcdef" at 3 gives
    // "abc".
    return Txt_Brancos(w - int(v.size())) + Txt_Corte(v, w);
}

QString Txt_Esquerda(const QString& v, int w) {
    return Txt_Corte(v, w) + Txt_Brancos(w - int(v.size()));
}

QString Txt_Rotulo(const QString& rotulo, int total, const QString& v) {
    const QString cheio = rotulo + Txt_Brancos(total - int(rotulo.size()));
    // The label is padded to `total`, then cut so label plus value fit in 41 columns; a value
    // never gets cut, only the label.
    return Txt_Corte(cheio, 41 - int(v.size())) + v;
}

int Txt_Centro_Espacos(const QString& t, int largura) {
    const int sobra = largura - int(t.size());
    if (sobra <= 0) return 0;
    // An odd surplus rounds half to even: surplus 5 gives 2 spaces, surplus 7 gives 4.
    const int metade = sobra / 2;
    if (sobra % 2 == 0) return metade;
    // x.5: to the even neighbour.
    return metade % 2 == 0 ? metade : metade + 1;
}

QString Txt_Centro(const QString& t, int largura) {
    return Txt_Brancos(Txt_Centro_Espacos(t, largura)) + t;
}

QString Txt_Site_Fornecedor() {
    const QUrl url(Hosts::Fornecedor());
    // The host alone is shown when the address parses to one; otherwise the whole text is used.
    return url.host().isEmpty() ? Hosts::Fornecedor() : url.host();
}

void Txt_Gravar(const QString& caminho, const QStringList& linhas) {
    QByteArray bytes;
    for (const QString& l : linhas) {
        // Every line, the last included, ends with CR LF, which Txt_Ler removes again on reading.
        bytes += Platform::toSystem8bit(l);
        bytes += "\r\n";
    }
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                            .arg(caminho, f.errorString()));
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw FileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(caminho, f.errorString()));
}

QStringList Txt_Ler(const QByteArray& bytes) {
    QString texto;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringConverter::Utf8);
        texto = utf8.decode(bytes.mid(3));
    } else {
        texto = Platform::fromSystem8bit(bytes);
    }
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF is replaced first, then lone CRs, so "a\r\nb" becomes two lines and not three.
    texto.replace(u'\r', u'\n');
    if (texto.isEmpty()) return {};
    QStringList linhas = texto.split(u'\n');
    // Only one trailing empty line is dropped: "a\nb\n" gives ["a", "b"], while "a\n\n" gives
    // ["a", ""].
    if (linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t CP1252_80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool cp1252(char32_t c, char& byte) {
    // Characters below 0x80 and from 0xA0 to 0xFF map to the same byte; only the range 0x80 to
    // 0x9F needs the table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = char(c);
        return true;
    }
    for (int i = 0; i < 32; ++i)
        if (CP1252_80[i] != 0 && CP1252_80[i] == c) {
            byte = char(0x80 + i);
            return true;
        }
    return false;
}

} // namespace

QByteArray Txt_Windows1252(const QString& texto) {
    QByteArray saida;
    saida.reserve(texto.size());
    for (const char32_t c : texto.toUcs4()) {
        char byte = '?';
        if (!cp1252(c, byte)) {
            // The base letter of a decomposable character, when the code page has it.
            const QString base = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
            // The fallback takes the first character of the canonical decomposition, e.g. "ā"
            // gives "a". A base that is itself a combining mark, or that the code page lacks,
            // becomes "?".
            if (!cp1252(base.at(0).unicode(), byte) || base.at(0).isMark()) byte = '?';
        }
        saida += byte;
    }
    return saida;
}
